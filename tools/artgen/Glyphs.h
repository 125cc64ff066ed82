#pragma once
#include "Raster.h"

// Small drawings shared by icons, badges and buttons.
namespace art {

/// A little bank note seen flat, centred, `w` wide, turned by `angle`.
void MiniNote(Canvas& c, vec2 center, float w, float angle, vec4 color);
/// A gold coin with a rim and an embossed mark.
void CoinGlyph(Canvas& c, vec2 center, float r);
Shape CheckMark(vec2 center, float size, float thickness);
Shape CrossMark(vec2 center, float size, float thickness);
Shape Padlock(vec2 center, float size);
Shape Gear(vec2 center, float r, int teeth);
Shape GiftBox(vec2 center, float size);
/// Rounded square tile with the casual gloss, the base of mechanic icons and round buttons.
void Tile(Canvas& c, vec2 center, float half, vec4 color, float radius);

}  // namespace art
