#pragma once

namespace Game::Content {

struct SceneParts;

/// The gift screen: the gift box with its lid, the pillow, the six gift models, the open, claim
/// and lose-it buttons, the controller with the gift list, and the camera's pose for it.
void BuildGift(SceneParts& s);

}  // namespace Game::Content
