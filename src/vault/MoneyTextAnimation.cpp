#include "vault/MoneyTextAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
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
    // One fade for the whole growth, not one per step of it, so the amount is removed once.
    if (auto* text = gameObject().GetComponent<engine::ui::Text>())
        engine::tween::Fade(*text, 0.0f, kSeconds).OnComplete(remove);
    else
        engine::tween::DelayedCall(kSeconds, remove, this);
}

}  // namespace Game::Controllers
