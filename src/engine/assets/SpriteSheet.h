#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

/// A sprite sheet as the asset generator writes it: "<path>.png" plus "<path>.json" listing each
/// sprite's rectangle (origin bottom-left), pivot and nine-slice border.
class SpriteSheet {
public:
    /// Loads the sheet at a resource path such as "sheets/ui" (found through Assets). Empty, with
    /// a logged error, when the table or the image is missing or malformed.
    static std::vector<Sprite> Load(const std::string& path);
};

}  // namespace engine
