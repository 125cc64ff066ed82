#pragma once
#include "content/game/SceneParts.h"

namespace Game::Content {
/// The separation desk with its bad bin and good tray, the swipe hints, and its camera pose.
void BuildSeparate(SceneParts& s);
}  // namespace Game::Content
