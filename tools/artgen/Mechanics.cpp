/*
 * Paints the machine icons and a closing bonus icon, and returns them as sprites ready for
 * packing. DrawMechanicIcon picks a painter and a tile colour by index, paints the tile and then
 * the picture on a fresh canvas, and turns the canvas into an image. The painters place things
 * relative to the shared centre C and add layers back to front, so moving a fill up or down in a
 * painter changes what hides what.
 */
#include <cmath>

#include "Art.h"
#include "Font.h"
#include "Glyphs.h"

// The success popup's unlock bar shows the next machine: the "Active" picture fills over the
// "Passive" one, so both share one drawing and the passive look is derived from it.
namespace art {

// A name's position is the index DrawMechanicIcon takes, so the order must match its icon table.
// Sprite names are these strings plus "Passive" or "Active", so a rename here renames the sprites
// too.
const std::vector<std::string>& MechanicNames() {
    static const std::vector<std::string> names = {"Color",   "Print", "Cut", "Fligran", "Separate",
                                                   "Counter", "Sort",  "Atm", "SortAtm", "MoneyCatch"};
    return names;
}

namespace {
constexpr int S = 256;
// Eight pixels above the canvas middle: the tile of half size 104 spans y 16 to 224 and leaves
// more room below than above.
const vec2 C{128, 120};
const vec4 kNote = Hex(0x4CC26A);

void ColorIcon(Canvas& c) {
    const uint32_t liquids[] = {0xFF4D6D, 0xFFD23F, 0x3FA7FF};
    for (int i = 0; i < 3; ++i) {
        vec2 base = C + vec2(float(i - 1) * 46.0f, 6);
        Shape tube = Capsule(base + vec2(0, -48), base + vec2(0, 42), 17);
        // The liquid is the shrunken tube cut by a box whose top is at -6 - 8i, so the three
        // levels are -6, -14 and -22 from the base point. The surface ellipse below repeats this
        // sum and must change with it.
        Shape liquid = Intersect(Grow(tube, -4), RoundRect(base + vec2(0, 40 - float(i) * 8), {30, 46}, 0));
        c.Soft(tube, 5, vec4(0, 0, 0.2f, 0.3f), {0, 5});
        c.Fill(Grow(tube, 3), Hex(0x2B3A67));
        c.Fill(tube, Linear(base - vec2(17, 0), base + vec2(17, 0), Hex(0xE8F6FF), Hex(0xB7D8F2)));
        vec4 l = Hex(liquids[i]);
        c.Fill(liquid, Linear(base - vec2(14, 0), base + vec2(14, 0), Shade(l, 0.25f), Shade(l, -0.15f)));
        c.Fill(Ellipse(base + vec2(0, 40 - float(i) * 8 - 46), {13, 3.5f}), Shade(l, 0.4f));
        c.Fill(Capsule(base + vec2(-8, -40), base + vec2(-8, 30), 3), vec4(1, 1, 1, 0.6f));
        c.Fill(RoundRect(base + vec2(0, -50), {21, 6}, 4), Hex(0x2B3A67));
    }
}

void PrintIcon(Canvas& c) {
    // A note 104 wide is about 48 high, so this one ends 18 above C, just where the body begins.
    MiniNote(c, C + vec2(0, -42), 104, 0, kNote);
    Shape body = RoundRect(C + vec2(0, 22), {74, 40}, 14);
    c.Soft3D(body, Hex(0xEEF3FA), 4);
    c.Fill(RoundRect(C + vec2(0, 2), {60, 6}, 3), Hex(0x2B3A67));
    c.Fill(RoundRect(C + vec2(0, 36), {50, 12}, 6), Hex(0x9FB4D0));
    c.Fill(Circle(C + vec2(52, 36), 7), Hex(0x4CD964));
    c.Fill(Circle(C + vec2(-52, 36), 5), Hex(0xFF5E5E));
    // This note lies over the body, and the bar drawn next covers its lower edge, so it seems to
    // come out of the slot.
    MiniNote(c, C + vec2(0, -14), 96, 0, kNote);
    c.Fill(RoundRect(C + vec2(0, 4), {66, 8}, 4), Hex(0x3D4F7A));
}

void CutIcon(Canvas& c) {
    // Stack of notes under a falling guillotine blade.
    for (int i = 0; i < 3; ++i) MiniNote(c, C + vec2(0, 48 - float(i) * 12), 150, 0, kNote);
    Shape blade = Polygon({C + vec2(-76, -70), C + vec2(76, -70), C + vec2(76, -22), C + vec2(-76, 4)});
    c.Soft(blade, 6, vec4(0, 0, 0.2f, 0.3f), {0, 6});
    c.Fill(Grow(blade, 4), Hex(0x2B3A67));
    c.Fill(blade, Linear(C + vec2(0, -70), C + vec2(0, 0), Hex(0xF4F8FC), Hex(0xA9B8CC)));
    // The bright cutting edge shares its two lower points with the blade; change both polygons
    // together.
    c.Fill(Polygon({C + vec2(-76, -6), C + vec2(76, -30), C + vec2(76, -22), C + vec2(-76, 4)}),
           Hex(0xFFFFFF));
    c.Fill(RoundRect(C + vec2(0, -76), {84, 10}, 5), Hex(0x5C6E91));
    c.Fill(Circle(C + vec2(-44, -48), 7), Hex(0x5C6E91));
    c.Fill(Circle(C + vec2(44, -52), 7), Hex(0x5C6E91));
}

// Shared so that the star on the card and the part seen through the lens have the same outline.
Shape StarBadge(vec2 c, float r) {
    return Grow(Star(c, r, r * 0.5f, 5), r * 0.06f);
}

void FligranIcon(Canvas& c) {
    Shape card = RoundRect(C + vec2(-12, -6), {62, 62}, 14);
    c.Soft3D(card, Hex(0xFFF6DD), 4);
    c.Fill(StarBadge(C + vec2(-12, -8), 40), Hex(0xD9C79A));
    c.Fill(Outline(StarBadge(C + vec2(-12, -8), 40), 2), Hex(0xB9A370));
    vec2 g = C + vec2(22, 22);
    // The handle starts about 40 from g, on the ring's radius, and is painted first so that the
    // ring covers its end.
    Shape handle = Capsule(g + vec2(28, 28), g + vec2(62, 62), 11);
    c.Soft3D(handle, Hex(0x8E5B33), 3);
    c.Soft(Ring(g, 40, 16), 4, vec4(0, 0, 0.2f, 0.3f), {0, 4});
    c.Fill(Circle(g, 38), Hex(0xBFE7FF, 0.55f));
    // Intersecting the lens with the star recolours just the part under the glass. Centre and
    // radius must equal those of the star on the card, or the two no longer line up.
    c.Fill(Intersect(Circle(g, 38), StarBadge(C + vec2(-12, -8), 40)), Hex(0x5B7CFA, 0.8f));
    // The wider dark ring under the narrower gold one leaves a dark border on both sides.
    c.Fill(Ring(g, 40, 14), Hex(0x2B3A67));
    c.Fill(Ring(g, 40, 8), Linear(g - vec2(0, 40), g + vec2(0, 40), Hex(0xFFE08A), Hex(0xE5A21A)));
    c.Fill(Arc(g, 28, -2.6f, -1.6f, 4), vec4(1, 1, 1, 0.8f));
}

void SeparateIcon(Canvas& c) {
    MiniNote(c, C + vec2(-38, -26), 100, -0.25f, kNote);
    MiniNote(c, C + vec2(40, 30), 100, 0.2f, Hex(0xA8A070));
    // The badges take the corners the notes leave free: tick at lower left, cross at upper right.
    vec2 a = C + vec2(-52, 34), b = C + vec2(56, -38);
    c.Soft3D(Circle(a, 28), Hex(0x34C759), 3);
    c.Fill(CheckMark(a, 34, 6), Hex(0xFFFFFF));
    c.Soft3D(Circle(b, 28), Hex(0xFF3B30), 3);
    c.Fill(CrossMark(b, 30, 6), Hex(0xFFFFFF));
}

void CounterIcon(Canvas& c) {
    Shape body = RoundRect(C + vec2(0, 16), {76, 56}, 16);
    c.Soft3D(body, Hex(0xEEF3FA), 4);
    Shape screen = RoundRect(C + vec2(0, 2), {58, 24}, 8);
    c.Fill(Grow(screen, 3), Hex(0x2B3A67));
    c.Fill(screen, Linear(C - vec2(0, 24), C + vec2(0, 24), Hex(0x1D3B2A), Hex(0x0E2418)));
    c.Fill(DefaultFont().Text("128", C + vec2(0, 2), 26, 4), Hex(0x6CFF9A));
    c.Fill(RoundRect(C + vec2(0, 50), {56, 6}, 3), Hex(0x3D4F7A));
    for (int i = 0; i < 3; ++i)
        c.Fill(Circle(C + vec2(-30 + float(i) * 30, 62), 6), Hex(i == 2 ? 0xFF5E5E : 0x9FB4D0));
    // The note comes after the body and the bar after the note, so the bar hides the note's lower
    // edge like a feed slot.
    MiniNote(c, C + vec2(0, -58), 90, 0, kNote);
    c.Fill(RoundRect(C + vec2(0, -40), {62, 6}, 3), Hex(0x3D4F7A));
}

void SortIcon(Canvas& c) {
    const uint32_t cols[] = {0x4CC26A, 0x3FA7FF, 0xFF9F43};
    for (int i = 0; i < 3; ++i) {
        int n = i + 1;
        vec2 base = C + vec2(float(i - 1) * 56.0f, 60);
        // The stacks hold 2, 4 and 6 notes. They are painted from the bottom up, 12 pixels apart,
        // and as a note is about 24 high, roughly half of each lower one stays visible.
        for (int k = 0; k < n * 2; ++k) MiniNote(c, base + vec2(0, -float(k) * 12.0f), 52, 0, Hex(cols[i]));
    }
    // The shaft ends at x 40, where the head's base lies, so the union gets one continuous
    // outline.
    Shape arrow = Union(Capsule(C + vec2(-60, -56), C + vec2(40, -56), 8),
                        Triangle(C + vec2(40, -76), C + vec2(72, -56), C + vec2(40, -36)));
    c.Soft3D(arrow, Hex(0xFFFFFF), 3);
}

void AtmIcon(Canvas& c) {
    Shape body = RoundRect(C + vec2(0, 8), {62, 78}, 14);
    c.Soft3D(body, Hex(0x6C7BD9), 4);
    Shape screen = RoundRect(C + vec2(0, -34), {44, 24}, 6);
    c.Fill(Grow(screen, 3), Hex(0x1F2A55));
    c.Fill(screen, Linear(C - vec2(0, 58), C - vec2(0, 10), Hex(0x9FF3FF), Hex(0x3FB8E6)));
    c.Fill(DefaultFont().Text("$", C + vec2(0, -34), 24), Hex(0xFFFFFF));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            c.Fill(RoundRect(C + vec2(-24 + float(i) * 24, 6 + float(j) * 16), {8, 5}, 2), Hex(0xE9EDFF));
    c.Fill(RoundRect(C + vec2(0, 64), {42, 6}, 3), Hex(0x1F2A55));
    // Painted after the slot and reaching about 10 pixels below the body, so the note looks half
    // paid out.
    MiniNote(c, C + vec2(0, 80), 72, 0, kNote);
}

void SortAtmIcon(Canvas& c) {
    // Starts from the whole ATM picture, so a change in AtmIcon shows here as well.
    AtmIcon(c);
    vec2 k = C + vec2(40, 30);
    Shape card = RoundRect(k, {50, 32}, 8, -0.3f);
    c.Soft(card, 6, vec4(0, 0, 0.2f, 0.35f), {0, 6});
    c.Fill(Grow(card, 3), Hex(0x7A1530));
    c.Fill(card, Linear(k - vec2(40, 30), k + vec2(40, 30), Hex(0xFF7A8A), Hex(0xE0304F)));
    // Chip and stripe are laid out on an upright card and then turned around its centre k. Their
    // angle must equal the card's -0.3 to keep them aligned.
    c.Fill(Rotate(RoundRect(k + vec2(-22, -4), {11, 9}, 2), k, -0.3f), Hex(0xFFD45A));
    c.Fill(Rotate(RoundRect(k + vec2(0, 18), {42, 3}, 1.5f), k, -0.3f), vec4(1, 1, 1, 0.6f));
}

void MoneyCatchIcon(Canvas& c) {
    MiniNote(c, C + vec2(-40, -66), 70, -0.5f, kNote);
    MiniNote(c, C + vec2(30, -80), 70, 0.4f, kNote);
    MiniNote(c, C + vec2(0, -30), 80, 0.1f, kNote);
    Shape box = Polygon({C + vec2(-78, 6), C + vec2(78, 6), C + vec2(62, 80), C + vec2(-62, 80)});
    c.Soft3D(box, Hex(0xC98A4B), 4);
    c.Fill(RoundRect(C + vec2(0, 8), {82, 8}, 4), Hex(0x8C5A2B));
    // The lower ends are pulled in to 85 percent, so the outer ribs lean with the box's slanted
    // sides: x 34 ends at about 29.
    for (float x : {-34.0f, 0.0f, 34.0f})
        c.Fill(Capsule(C + vec2(x, 24), C + vec2(x * 0.85f, 68), 3), Hex(0x9E6934));
}

void BonusIcon(Canvas& c) {
    Shape star = Grow(Star(C + vec2(0, -6), 86, 42, 5), 6);
    c.Soft3D(star, Hex(0xFFC21A), 5);
    c.Fill(Grow(Star(C + vec2(0, -6), 50, 24, 5), 3), vec4(1, 1, 1, 0.3f));
    Shape ribbon = RoundRect(C + vec2(0, 58), {92, 22}, 10);
    c.Soft3D(ribbon, Hex(0xFF4D6D), 3);
    c.Fill(DefaultFont().Text("BONUS", C + vec2(0, 58), 22, 2), Hex(0xFFFFFF));
}

// Works pixel by pixel on a copy and leaves alpha alone, so the silhouette is the same as the
// active icon's.
Image Passive(const Image& active) {
    // A muted blue-grey version: still recognisable, clearly "not yet yours".
    Image out = active;
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        // Weighted brightness, 0 to 1, read before the three channels are overwritten.
        float l = (0.299f * out.rgba[i] + 0.587f * out.rgba[i + 1] + 0.114f * out.rgba[i + 2]) / 255.0f;
        // Squeezes brightness into 0.28 to 0.70 to flatten contrast. After the tint below, black
        // becomes 61, 64, 77 and white 154, 161, 193.
        float v = 0.28f + l * 0.42f;
        out.rgba[i] = uint8_t(std::lround(v * 0.86f * 255));
        out.rgba[i + 1] = uint8_t(std::lround(v * 0.9f * 255));
        out.rgba[i + 2] = uint8_t(std::lround(std::min(1.0f, v * 1.08f) * 255));
    }
    return out;
}
}  // namespace

// The extra one is the bonus icon, which follows the last machine: ten names give 11 icons, with
// indexes 0 to 10.
int MechanicIconCount() {
    return int(MechanicNames().size()) + 1;
}

// Returns the passive and active sprites for a machine, or a single sprite for an index past the
// last one. The index must not be negative.
std::vector<SpriteArt> DrawMechanicIcon(int i) {
    using Draw = void (*)(Canvas&);
    // Rows pair a painter with its tile colour and follow the order of MechanicNames; a new
    // machine needs an entry at the same place in both.
    const std::vector<std::pair<Draw, uint32_t>> icons = {
        {ColorIcon, 0xFF7BA0},    {PrintIcon, 0x4FA3FF},     {CutIcon, 0xFF9F43},  {FligranIcon, 0x8B7BFF},
        {SeparateIcon, 0x2ECC71}, {CounterIcon, 0x00B8D4},   {SortIcon, 0xFFC312}, {AtmIcon, 0x4A5BD0},
        {SortAtmIcon, 0xF25F7A},  {MoneyCatchIcon, 0x12CBC4}};
    Canvas c(S, S, 2);
    if (i >= int(icons.size())) {
        // Every machine unlocked: the bar shows a bonus star instead of a machine.
        Tile(c, C, 104, Hex(0x9B59F6), 42);
        BonusIcon(c);
        return {{"BonusActive", c.Resolve(), vec2(0.5f), vec4(0.0f)}};
    }
    Tile(c, C, 104, Hex(icons[size_t(i)].second), 42);
    icons[size_t(i)].first(c);
    Image active = c.Resolve();
    const std::string& name = MechanicNames()[size_t(i)];
    std::vector<SpriteArt> out;
    // The passive copy must be made first, because the next line moves the active image away.
    out.push_back({name + "Passive", Passive(active), vec2(0.5f), vec4(0.0f)});
    out.push_back({name + "Active", std::move(active), vec2(0.5f), vec4(0.0f)});
    return out;
}

}  // namespace art
