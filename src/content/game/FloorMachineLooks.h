#pragma once
#include <string>

#include <glm/glm.hpp>

#include "content/game/SceneParts.h"
#include "engine/core/Transform.h"
#include "model/LevelStates.h"

namespace engine::ui {
class Text;
}

/// What the cutter, separation and counting machines' builders share: their panels and hints.
namespace Game::Content::Floor {

/// A full-screen panel on its own canvas that the level shows only in `state`.
engine::Transform* StatePanel(const std::string& name, System::LevelStates state);
/// A bold label with a darker copy under it; the copy follows what the game writes in.
engine::ui::Text* ShadowText(engine::Transform* parent, const std::string& text, int size, glm::vec4 color,
                             glm::vec2 anchor, glm::vec2 pos);
/// The hint pill near the bottom of the screen, gently pulsing.
void HintPill(engine::Transform* panel, const std::string& text);
/// A soft shadow on the floor under a machine.
void Shadow(engine::Transform* parent, glm::vec3 pos, float w, float d, float alpha);

}  // namespace Game::Content::Floor
