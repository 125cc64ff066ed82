#include "vault/MoneyTextAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace Game::Controllers {

void MoneyTextAnimation::Start() {
    engine::Transform& t = transform();
    engine::tween::Scale(t, t.localScale().x * kGrowth, kSeconds);
    engine::Ref<engine::GameObject> self = &gameObject();
    auto remove = [self] {
        if (self) engine::Destroy(self.Get());
    };
    // One fade, not one per step of the growth, so the amount is removed once. It stays whole
    // for the first part of its life, long enough to be read.
    const float hold = kSeconds - kFadeSeconds;
    if (auto* group = gameObject().GetComponent<engine::ui::CanvasGroup>())
        engine::tween::Fade(*group, 0.0f, kFadeSeconds).SetDelay(hold).OnComplete(remove);
    else if (auto* text = gameObject().GetComponent<engine::ui::Text>())
        engine::tween::Fade(*text, 0.0f, kFadeSeconds).SetDelay(hold).OnComplete(remove);
    else
        engine::tween::DelayedCall(kSeconds, remove, this);
}

}  // namespace Game::Controllers
