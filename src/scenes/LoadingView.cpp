#include "scenes/LoadingView.h"

#include <string>

#include "engine/core/Tween.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "scenes/StartupClock.h"
#include "scenes/TavoSceneManager.h"
#include "ui/widgets/TavoSlider.h"

namespace Game::Views {

void LoadingView::Start() {
    SceneUtils::StartupClock::BeginFixedWait(kDelay + kFillDuration);
    if (_slider) _slider->SetValue(0.0f);
    engine::Tween fill = engine::tween::Float(
        0.0f, 1.0f, kFillDuration, [this](float v) { Show(v); }, this);
    fill.SetDelay(kDelay).OnComplete([this] {
        _barFull = true;
        SceneUtils::StartupClock::EndFixedWait();
        SceneUtils::TavoSceneManager::LoadScene(SceneUtils::TavoScene::Game);
    });
    SceneUtils::StartupClock::WaitEndsWith(fill);
    // The bar's frames also compile the game's shader variants, so its first frame compiles none.
    if (engine::RenderSystem* render = engine::RenderSystem::current()) render->WarmUpPipelines();
    // Before the bar starts to fill, so the frames this takes show nothing moving.
    StartCoroutine(LoadWhileWaiting());
}

engine::Routine LoadingView::LoadWhileWaiting() {
    for (size_t i = 0; i < WhileWaiting.size(); ++i) {
        if (i > 0) co_await engine::NextFrame{};
        if (!WhileWaiting[i]) continue;
        while (!WhileWaiting[i]()) co_await engine::NextFrame{};
    }
    // The game scene is built while the bar fills, a part a frame, and shown when it is full. A bar
    // that filled first (frames stalled that long) has asked for the scene itself.
    if (!_barFull) SceneUtils::TavoSceneManager::Prepare(SceneUtils::TavoScene::Game);
}

void LoadingView::Show(float value) {
    if (_slider) _slider->SetValue(value);
    if (_loadingValueText) _loadingValueText->text = std::to_string(static_cast<int>(value * 100.0f)) + "%";
}

}  // namespace Game::Views
