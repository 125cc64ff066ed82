#pragma once
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

/// Places laid-out text in a rectangle and appends its glyph quads. `pixelScale` is screen
/// pixels per unit, so glyphs rasterise at the size they appear. Returns false without a font.
bool BuildTextMesh(Font* font, const TextLayout& layout, float fontSize, const Rect& rect,
                   TextAnchor alignment, const glm::vec4& color, float pixelScale, bool truncate,
                   UiMesh& mesh);

/// A label drawn with a system font (UTF-8 text).
class Text : public Graphic, public ILayoutElement {
public:
    std::string text;
    /// Em size in reference units.
    int fontSize = 36;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    /// Shrinks (or grows) the size within [min, max] to the largest that fits the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    /// Null: the system face for fontStyle.
    Font* font = nullptr;

    /// Width of the text on one line (newlines still break).
    float preferredWidth() const override;
    /// Height of the text wrapped at the current rectangle width.
    float preferredHeight() const override;
    /// Size actually drawn (differs from fontSize with best fit).
    int cachedFontSize() const;
    /// The lines as they are drawn in the current rectangle.
    const TextLayout& layout() const;
    Font* resolvedFont() const;

    void Populate(UiMesh& mesh) override;

protected:
    bool LookChanged() override;
    bool PlacementChanged() override;

private:
    struct Look {
        std::string text;
        int fontSize = 0, minSize = 0, maxSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Truncate;
        float lineSpacing = 0.0f;
        bool bestFit = false;
        const Font* font = nullptr;
        bool operator==(const Look&) const = default;
    };
    Look _look;
    bool _lookSeen = false;
    float _builtPixelScale = 0.0f;
    struct Key {
        std::string text;
        float size = 0, wrap = 0, spacing = 0;
        const Font* font = nullptr;
        bool operator==(const Key&) const = default;
    };
    /// The slot's layout, laid out again into its own buffers only when the key changed.
    const TextLayout& Cached(std::string_view text, float size, float wrap, float spacing, const Font* font,
                             TextLayout& slot, Key& slotKey) const;
    float WrapWidth() const;

    mutable Key _drawKey, _prefKey, _heightKey;
    mutable TextLayout _drawLayout, _prefLayout, _heightLayout;
    mutable std::u32string _chars;  // the decoded text, kept so a new text decodes into it
    mutable int _cachedSize = 0;
    struct FitKey {
        std::string text;
        float wrap = 0, spacing = 0;
        const Font* font = nullptr;
        float width = 0, height = 0;
        int lo = 0, hi = 0;
        bool operator==(const FitKey&) const = default;
    };
    mutable FitKey _fitKey;
    mutable int _fitSize = 0;
};

}  // namespace engine::ui
