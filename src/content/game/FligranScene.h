#pragma once

namespace Game::Content {

struct SceneParts;

/// The watermark machine: its model on the floor, the puzzle panel (the picture to match, the
/// rows' area, the hint and the success stamp), the row and piece templates, and the controller
/// with its scene references.
void BuildFligran(SceneParts& s);

}  // namespace Game::Content
