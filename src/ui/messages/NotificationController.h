#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Game::UI {

/// Floats a short text panel from a start point up to a fade-out point.
class NotificationController : public engine::Component {
public:
    static constexpr float kMoveDuration = 1.2f;

    /// Its parent is the panel (an image with a horizontal layout group).
    engine::Ref<engine::ui::Text> _infoNotificationText;
    engine::Ref<engine::ui::RectTransform> _initialPos;
    engine::Ref<engine::ui::RectTransform> _fadeOutPoint;

    void ShowNotification(const std::string& msg);
    /// Starts above the screen position of a world point (seen by the main camera).
    void ShowNotification(const std::string& msg, const glm::vec3& startPosition);

private:
    void Animate(const std::string& msg, const glm::vec3& start, const glm::vec3& target);

    engine::Sequence _sequence;
};

}  // namespace Game::UI
