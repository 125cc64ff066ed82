#pragma once
#include "content/game/SceneParts.h"

namespace Game::Content {
/// The counting machine with its two trays, display, smoke and value labels, and its camera pose.
void BuildCounter(SceneParts& s);
}  // namespace Game::Content
