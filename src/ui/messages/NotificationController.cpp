/*
 * Moves a text panel between two anchor points while fading it out. Both ShowNotification
 * overloads only work out the start and target and leave the rest to Animate, which restarts the
 * one shared sequence, so a new message replaces the running one. The panel is never deactivated
 * here; it ends at the target, transparent.
 */
#include "ui/messages/NotificationController.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiTweens.h"

namespace Game::UI {

void NotificationController::ShowNotification(const std::string& msg) {
    if (!_initialPos || !_fadeOutPoint) return;
    Animate(msg, _initialPos->transform().position(), _fadeOutPoint->transform().position());
}

void NotificationController::ShowNotification(const std::string& msg, const glm::vec3& startPosition) {
    if (!_initialPos || !_fadeOutPoint) return;
    engine::Camera* camera = engine::Camera::main();
    // With no camera to project the point, the message starts from the fixed anchor instead.
    if (!camera) return ShowNotification(msg);
    // Only x follows the world point. Height and depth come from the anchors, and the same x is
    // used at both ends, so the panel does not drift sideways.
    const float x = camera->WorldToScreenPoint(startPosition).x;
    const glm::vec3 a = _initialPos->transform().position();
    const glm::vec3 b = _fadeOutPoint->transform().position();
    Animate(msg, {x, a.y, a.z}, {x, b.y, b.z});
}

void NotificationController::Animate(const std::string& msg, const glm::vec3& start,
                                     const glm::vec3& target) {
    engine::ui::Text* text = _infoNotificationText.Get();
    if (!text || !text->transform().parent()) return;
    engine::Transform& panel = *text->transform().parent();
    _sequence.Kill();
    panel.SetPosition(start);
    text->text = msg;
    // The previous run faded the text to 0, so it would stay invisible without this reset.
    text->SetAlpha(1.0f);
    // Re-run the panel's layout so it hugs the new text before it moves.
    if (auto* layout = panel.gameObject().GetComponent<engine::ui::HorizontalLayoutGroup>()) {
        layout->SetEnabled(false);
        layout->SetEnabled(true);
    }
    _sequence = engine::tween::NewSequence(this);
    auto* image = panel.gameObject().GetComponent<engine::ui::Image>();
    // The image fades to 0.8 by 0.5 s and back to 0 by 1.0 s, together with the text. The move
    // takes 1.2 s, so its last 0.2 s is unseen.
    if (image) _sequence.Join(engine::tween::Fade(*image, 0.8f, 0.5f));
    _sequence.Join(engine::tween::Move(panel, target, kMoveDuration));
    _sequence.Join(engine::tween::Fade(*text, 0.0f, 1.0f));
    if (image) _sequence.Insert(0.5f, engine::tween::Fade(*image, 0.0f, 0.5f));
}

}  // namespace Game::UI
