#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "Raster.h"

namespace art {

/// Text as signed-distance shapes, so numerals get the same outlines and shadows as any shape.
class Font {
public:
    /// Loads the first font file that exists; Valid() is false when none does.
    explicit Font(const std::vector<std::string>& candidates);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool Valid() const { return _valid; }
    /// Text of cap height `size` centred on `center`; `tracking` adds space between letters.
    Shape Text(const std::string& text, vec2 center, float size, float tracking = 0.0f) const;
    /// Width of the text at that cap height.
    float Measure(const std::string& text, float size, float tracking = 0.0f) const;

private:
    struct Glyph {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        float advance = 0.0f;
        std::vector<float> sd;  // distance in reference pixels, negative inside
    };
    const Glyph& Get(char c) const;

    bool _valid = false;
    std::vector<unsigned char> _data;
    void* _info = nullptr;
    float _scale = 1.0f;
    float _capHeight = 1.0f;
    mutable std::vector<Glyph> _glyphs;
    mutable std::vector<bool> _have;
    mutable std::mutex _lock;
};

/// The shared font for numerals and labels.
const Font& DefaultFont();

}  // namespace art
