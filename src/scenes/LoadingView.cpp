#include "scenes/LoadingView.h"

#include <string>

#include "engine/core/Tween.h"
#include "engine/ui/Text.h"
#include "scenes/StartupClock.h"
#include "scenes/TavoSceneManager.h"
#include "ui/widgets/TavoSlider.h"

namespace Game::Views {

void LoadingView::Start() {
    SceneUtils::StartupClock::BeginFixedWait(kDelay + kFillDuration);
    if (_slider) _slider->SetValue(0.0f);
    // Before the bar starts to fill, so the frame this takes shows nothing moving.
    if (WhileWaiting) WhileWaiting();
    // The game scene is built while the bar fills, a part a frame, and shown when it is full.
    SceneUtils::TavoSceneManager::Prepare(SceneUtils::TavoScene::Game);
    engine::tween::Float(
        0.0f, 1.0f, kFillDuration, [this](float v) { Show(v); }, this)
        .SetDelay(kDelay)
        .OnComplete([] {
            SceneUtils::StartupClock::EndFixedWait();
            SceneUtils::TavoSceneManager::LoadScene(SceneUtils::TavoScene::Game);
        });
}

void LoadingView::Show(float value) {
    if (_slider) _slider->SetValue(value);
    if (_loadingValueText) _loadingValueText->text = std::to_string(static_cast<int>(value * 100.0f)) + "%";
}

}  // namespace Game::Views
