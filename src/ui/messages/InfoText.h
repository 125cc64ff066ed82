#pragma once
#include "engine/core/Component.h"
#include "engine/core/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Game::UI {

/// The one-line message that slides up, holds and fades: no video, no connection, no money.
/// One overlay for the whole run.
class InfoText : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.UI.InfoText";

    enum class Type : int { NoRewarded = 0, CheckConnection = 1, InsufficientFunds = 2, NoReward = 3 };
    static const char* TextOf(Type type);

    static constexpr float kSlideDuration = 0.4f;
    static constexpr float kHoldDuration = 0.5f;
    /// A message of its own (a file's path) stays long enough to be read.
    static constexpr float kLongHoldDuration = 4.0f;
    static constexpr float kFadeDuration = 0.4f;
    static constexpr float kStartY = -100.0f;

    /// The run's overlay (null until one is installed, and again once it is destroyed).
    static InfoText* Instance() { return _instance.Get(); }

    engine::Ref<engine::ui::Text> _text;
    engine::Ref<engine::ui::RectTransform> _textRect;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;

    void OnInstaller();
    /// The same message while it is still on screen is not restarted; another one replaces it.
    void Show(Type type);
    /// A message of the game's own wording, held kLongHoldDuration.
    void ShowMessage(const std::string& text);

private:
    void Play(const std::string& text, float hold);

    static inline engine::Ref<InfoText> _instance;
    engine::Sequence _anim;
    std::string _prevText;
};

}  // namespace Game::UI
