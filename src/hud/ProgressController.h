#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Animator.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace Game::UI::ColorState {

/// The two marks on the colour machine's fill bar: one at 80 %, one at 100 %.
class ProgressController : public engine::Component {
public:
    engine::Ref<engine::ui::Image> CurrentCheckImage;
    engine::Ref<engine::ui::Image> MaxCheckImage;
    engine::Ref<engine::Animator> CurrentCheckAnimator;
    engine::Ref<engine::Animator> MaxCheckAnimator;
    std::shared_ptr<engine::Sprite> CheckClosedSprite;
    std::shared_ptr<engine::Sprite> CheckOpenedSprite;
};

}  // namespace Game::UI::ColorState
