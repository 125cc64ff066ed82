/*
 * Plays the splash and moves on to the next scene. The logo's scaling, its fades and a delayed
 * call all start together; only the delayed call changes the scene, so a missing logo or image
 * does not hold start-up back.
 */
#include "scenes/SplashLogoPopup.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "scenes/StartupClock.h"

namespace Game::UI::Popup {

void SplashLogoPopup::Start() {
    SceneUtils::StartupClock::BeginFixedWait(kDuration);
    if (!_logo) {
        LogSystem::LogManager::LogWarning(this, "No logo to animate");
    } else {
        engine::tween::Scale(*_logo, _logo->localScale() * 1.05f, kDuration);
        if (!_logoImage) _logoImage = _logo->gameObject().GetComponent<engine::ui::Image>();
    }
    // The three fades last 0.4 + 1.0 + 1.0 = 2.4 seconds, which equals kDuration; change one and
    // the other must follow.
    if (engine::ui::Image* image = _logoImage.Get()) {
        image->color.a = 0.0f;
        // The middle fade goes to full opacity again: it only holds the logo visible.
        engine::tween::NewSequence(image)
            .Append(engine::tween::Fade(*image, 1.0f, 0.4f))
            .Append(engine::tween::Fade(*image, 1.0f, 1.0f))
            .Append(engine::tween::Fade(*image, 0.0f, 1.0f));
    }
    SceneUtils::StartupClock::WaitEndsWith(engine::tween::DelayedCall(
        kDuration,
        [next = NextBuildIndex] {
            // Closes the wait before the load, so loading time counts as start-up cost.
            SceneUtils::StartupClock::EndFixedWait();
            engine::Runtime::Get().scenes().LoadScene(next);
        },
        this));
}

}  // namespace Game::UI::Popup
