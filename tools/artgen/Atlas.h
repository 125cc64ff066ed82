#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Raster.h"

namespace art {

/// One sprite before packing; pivot is normalised, border is left, bottom, right, top in pixels.
struct SpriteArt {
    std::string name;
    Image image;
    vec2 pivot{0.5f};
    vec4 border{0.0f};
};

struct PackedSprite {
    const SpriteArt* art;
    int x, y;  // top-left in the sheet image
};

struct Sheet {
    std::string name;  // file stem under sheets/
    int width = 0, height = 0;
    std::vector<PackedSprite> sprites;
};

/// Shelf packing, tallest first; the sheet is the narrowest power-of-two square-ish size that fits.
Sheet Pack(const std::string& name, const std::vector<SpriteArt>& sprites, int maxSize = 2048);
/// Writes <dir>/<name>.png and <dir>/<name>.json (rectangles with origin at the bottom-left).
bool WriteSheet(const Sheet& sheet, const std::string& dir);

bool WritePng(const Image& image, const std::string& path);
bool WriteText(const std::string& path, const std::string& text);

/// Runs the tasks on a few threads; each task must only touch its own output.
void RunParallel(const std::vector<std::function<void()>>& tasks);

}  // namespace art
