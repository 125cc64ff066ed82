#pragma once
#include "content/game/SceneParts.h"

namespace Game::Content {
/// The guillotine with its intake table and money box, its hint, and its camera pose.
void BuildCutter(SceneParts& s);
}  // namespace Game::Content
