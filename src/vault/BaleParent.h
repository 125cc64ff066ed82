#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace Game::GameObjects {

/// The price tag above a sort-ATM bale. Its value label lives on the screen canvas, so it is
/// destroyed with the tag.
class BaleParent : public engine::Component {
public:
    int BaleValue = 0;
    engine::Ref<engine::ui::Text> ValueText;
    /// The label's own object when it is not under the tag (destroyed with the tag).
    engine::Ref<engine::GameObject> Label;

    void SetValue(int value) {
        BaleValue = value;
        if (ValueText) ValueText->text = std::to_string(value);
    }
    void OnDestroy() override {
        if (Label) engine::Destroy(Label.Get());
    }
};

/// The money value of one bale of a sort-ATM attempt.
struct AtmBaleObject {
    int Value = 0;
};

}  // namespace Game::GameObjects
