#include "vault/MoneyTextAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace Game::Controllers {

void MoneyTextAnimation::Start() {
    if (_started) return;  // a replay before the first start has already begun
    _started = true;
    _firstScale = transform().localScale();
    if (auto* group = gameObject().GetComponent<engine::ui::CanvasGroup>())
        _firstAlpha = group->alpha;
    else if (auto* text = gameObject().GetComponent<engine::ui::Text>())
        _firstAlpha = text->color.a;
    Play();
}

void MoneyTextAnimation::Replay() {
    if (!_started) {
        Start();
        return;
    }
    engine::tween::Kill(&transform());
    engine::tween::Kill(this);
    transform().SetLocalScale(_firstScale);
    if (auto* group = gameObject().GetComponent<engine::ui::CanvasGroup>()) {
        engine::tween::Kill(group);
        group->alpha = _firstAlpha;
    } else if (auto* text = gameObject().GetComponent<engine::ui::Text>()) {
        engine::tween::Kill(text);
        text->color.a = _firstAlpha;
    }
    Play();
}

void MoneyTextAnimation::Play() {
    _playing = true;
    engine::Transform& t = transform();
    engine::tween::Scale(t, t.localScale().x * kGrowth, kSeconds);
    engine::Ref<MoneyTextAnimation> self = this;
    auto done = [self] {
        if (self) self->Done();
    };
    // One fade, not one per step of the growth, so the amount is removed once. It stays whole
    // for the first part of its life, long enough to be read.
    const float hold = kSeconds - kFadeSeconds;
    if (auto* group = gameObject().GetComponent<engine::ui::CanvasGroup>())
        engine::tween::Fade(*group, 0.0f, kFadeSeconds).SetDelay(hold).OnComplete(done);
    else if (auto* text = gameObject().GetComponent<engine::ui::Text>())
        engine::tween::Fade(*text, 0.0f, kFadeSeconds).SetDelay(hold).OnComplete(done);
    else
        engine::tween::DelayedCall(kSeconds, done, this);
}

void MoneyTextAnimation::Done() {
    _playing = false;
    if (KeepWhenDone)
        gameObject().SetActive(false);
    else
        engine::Destroy(&gameObject());
}

}  // namespace Game::Controllers
