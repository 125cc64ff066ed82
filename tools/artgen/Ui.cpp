/*
 * Draws the interface sprites, from buttons, badges and icons to panels, toggles, HUD pieces, the
 * tutorial hand and map icons. A builder function paints shapes onto a fresh canvas, back to
 * front, and passes it to Make, which resolves the pixels and attaches name, pivot and nine-slice
 * border. Paint order matters throughout, because later fills cover earlier ones: shadows and dark
 * copies come first, faces next, highlights last. The builders share no mutable state declared
 * here, just the constant colour table and the default font. UiSpriteTasks hands the builders out
 * as callables, so drawing starts when its caller runs them.
 */
#include <cmath>

#include "Art.h"
#include "Font.h"
#include "Glyphs.h"

// Interface sprites. Stretchable pieces carry a nine-slice border sized to their corner radius
// plus the shadow, so they scale to any button or panel without distorting the corners.
namespace art {
namespace {

// Takes border before pivot, while the SpriteArt initialiser wants pivot before border, so keep
// the two orders apart when editing. A sprite with a custom pivot but no slicing must spell out
// vec4(0.0f) to reach the last argument. Pivots are fractions of the sprite with y counted up from
// the lower edge, whereas canvas coordinates run downwards. Call it after the last fill, since the
// canvas is resolved here.
SpriteArt Make(std::string name, Canvas& c, vec4 border = vec4(0.0f), vec2 pivot = vec2(0.5f)) {
    return {std::move(name), c.Resolve(), pivot, border};
}

// The key becomes the end of the sprite name, so "green" yields "button_green", and renaming a key
// renames the asset. The table is filled during static initialisation, so Buttons must not be run
// from another source file's static initialiser.
const std::vector<std::pair<std::string, uint32_t>> kButtonColors = {
    {"green", 0x3DD66B},  {"blue", 0x3A9BFF},   {"orange", 0xFF9A2E}, {"red", 0xFF4D5E},
    {"purple", 0xA064FF}, {"yellow", 0xFFCB2E}, {"grey", 0xA7B1C2}};

// Border: left, bottom, right, top in pixels, bottom measured from the sprite's lower edge.
std::vector<SpriteArt> Buttons() {
    std::vector<SpriteArt> out;
    for (const auto& [name, rgb] : kButtonColors) {
        Canvas c(200, 128, 2);
        c.Glossy(RoundRect({100, 56}, {88, 44}, 40), Hex(rgb), 8);
        // The body starts at x 12 and its 40 px corner ends at x 52, so a left border of 56 keeps
        // the curve out of the stretched part. What stretches is 200 - 56 - 56 = 88 px across and
        // 128 - 60 - 56 = 12 px down. Moving or resizing the body means working these out again.
        out.push_back(Make("button_" + name, c, {56, 60, 56, 56}));
    }
    // A wide pill for the rewarded-video choice: video icon, and room for a label.
    {
        Canvas c(200, 128, 2);
        c.Glossy(RoundRect({100, 56}, {88, 44}, 40), Hex(0x3DD66B), 8);
        out.push_back(Make("button_long_green", c, {56, 60, 56, 56}));
    }
    return out;
}

// Shared base of the round buttons. The disc spans y 10 to 138 on the 160 px canvas, leaving more
// room below than above for the raised edge. It has to be painted before the symbol, and symbols
// are placed around its centre at (80, 74), not the canvas centre.
void RoundButton(Canvas& c, vec4 color) {
    c.Glossy(Circle({80, 74}, 64), color, 7);
}

std::vector<SpriteArt> RoundButtons() {
    std::vector<SpriteArt> out;
    {
        Canvas c(160, 160, 2);
        RoundButton(c, Hex(0x3A9BFF));
        Shape g = Gear({80, 72}, 40, 8);
        // The dark copy sits 4 px lower and goes down first, so it shows as a thin lip under the
        // white symbol. Swapping the two fills would put the dark copy over the face. The other
        // round buttons repeat this pair of fills.
        c.Fill(Move(g, {0, 4}), Hex(0x1F5FA8));
        c.Fill(g, Hex(0xFFFFFF));
        out.push_back(Make("button_settings", c));
    }
    {
        Canvas c(160, 160, 2);
        RoundButton(c, Hex(0x3DD66B));
        Shape map =
            Polygon({{42, 50}, {66, 40}, {94, 52}, {118, 42}, {118, 96}, {94, 106}, {66, 94}, {42, 104}});
        c.Fill(Move(map, {0, 4}), Hex(0x1E8A3E));
        c.Fill(map, Hex(0xFFFFFF));
        // Tints the middle fold of the map. Its four corners are the vertices of the map outline
        // at x 66 and x 94, so a change to the outline has to be repeated here or the fold will no
        // longer line up.
        c.Fill(Polygon({{66, 40}, {94, 52}, {94, 106}, {66, 94}}), Hex(0xDDF5E4));
        c.Fill(Path({{50, 88}, {64, 70}, {80, 80}, {100, 60}}, 3), Hex(0xFF6B6B));
        c.Fill(Circle({104, 56}, 7), Hex(0xFF4D5E));
        out.push_back(Make("button_map", c));
    }
    {
        Canvas c(160, 160, 2);
        RoundButton(c, Hex(0xFF4D5E));
        c.Fill(Move(CrossMark({80, 72}, 60, 9), {0, 4}), Hex(0xA8202E));
        c.Fill(CrossMark({80, 72}, 60, 9), Hex(0xFFFFFF));
        out.push_back(Make("button_close", c));
    }
    {
        Canvas c(160, 160, 2);
        RoundButton(c, Hex(0xFF9A2E));
        // The arc runs from -2.2 to 2.6 radians, 4.8 of a full 6.28, which leaves a gap of about
        // 1.5 radians centred near the left side. The triangle fills the start of that gap as the
        // arrowhead.
        Shape arrow = Union(Arc({80, 74}, 32, -2.2f, 2.6f, 8), Triangle({40, 40}, {66, 52}, {40, 72}));
        c.Fill(Move(arrow, {0, 4}), Hex(0xB35F00));
        c.Fill(arrow, Hex(0xFFFFFF));
        out.push_back(Make("button_reset", c));
    }
    {
        Canvas c(160, 160, 2);
        RoundButton(c, Hex(0xA7B1C2));
        Shape arrow = Union(Capsule({56, 74}, {108, 74}, 8), Path({{80, 46}, {52, 74}, {80, 102}}, 8));
        c.Fill(Move(arrow, {0, 4}), Hex(0x5F6B80));
        c.Fill(arrow, Hex(0xFFFFFF));
        out.push_back(Make("button_back", c));
    }
    {
        Canvas c(160, 160, 2);
        RoundButton(c, Hex(0x3DD66B));
        // The triangle looks off centre by its bounds, x 66 to 110, but its centroid is at (66 +
        // 66 + 110) / 3 = 80.7, nearly the disc's centre of 80, so it looks balanced.
        Shape play = Grow(Triangle({66, 46}, {66, 102}, {110, 74}), 4);
        c.Fill(Move(play, {0, 4}), Hex(0x1E8A3E));
        c.Fill(play, Hex(0xFFFFFF));
        out.push_back(Make("button_play", c));
    }
    return out;
}

std::vector<SpriteArt> Badges() {
    std::vector<SpriteArt> out;
    const Font& f = DefaultFont();
    {
        Canvas c(128, 128, 2);
        Shape burst = Grow(Star({64, 62}, 56, 46, 14), 3);
        c.Soft3D(burst, Hex(0xFF3B4E), 3);
        Shape t = f.Text("NEW", {64, 62}, 24, 1);
        // Painting the text grown by 2.5 px in a dark tone and then at its true size on top leaves
        // a 2.5 px outline round the letters.
        c.Fill(Grow(t, 2.5f), Hex(0x9E1024));
        c.Fill(t, Hex(0xFFFFFF));
        out.push_back(Make("badge_new", c));
    }
    {
        Canvas c(144, 80, 2);
        Shape pill = RoundRect({72, 38}, {62, 28}, 26);
        c.Soft3D(pill, Hex(0x2ECC71), 3);
        Shape t = f.Text("FREE", {72, 38}, 24, 1);
        c.Fill(Grow(t, 2.5f), Hex(0x137A3C));
        c.Fill(t, Hex(0xFFFFFF));
        out.push_back(Make("badge_free", c));
    }
    {
        Canvas c(112, 112, 2);
        c.Soft3D(Circle({56, 53}, 44), Hex(0x34C759), 3);
        c.Fill(Move(CheckMark({56, 53}, 56, 7), {0, 3}), Hex(0x1D7A35));
        c.Fill(CheckMark({56, 53}, 56, 7), Hex(0xFFFFFF));
        out.push_back(Make("badge_tick", c));
    }
    {
        Canvas c(112, 112, 2);
        c.Soft3D(Circle({56, 53}, 44), Hex(0xFF3B30), 3);
        c.Fill(Move(CrossMark({56, 53}, 48, 7), {0, 3}), Hex(0x9E1A12));
        c.Fill(CrossMark({56, 53}, 48, 7), Hex(0xFFFFFF));
        out.push_back(Make("badge_cross", c));
    }
    {
        Canvas c(112, 112, 2);
        Shape lock = Padlock({56, 56}, 92);
        c.Soft3D(lock, Hex(0xFFC52E), 3);
        out.push_back(Make("badge_lock", c));
    }
    {
        Canvas c(112, 112, 2);
        c.Soft3D(Circle({56, 53}, 44), Hex(0xFF9A2E), 3);
        Shape t = f.Text("!", {56, 53}, 50);
        c.Fill(Move(t, {0, 3}), Hex(0xA85800));
        c.Fill(t, Hex(0xFFFFFF));
        out.push_back(Make("badge_exclamation", c));
    }
    {
        Canvas c(128, 96, 2);
        Shape body = RoundRect({64, 46}, {52, 34}, 14);
        c.Soft3D(body, Hex(0xA064FF), 3);
        c.Fill(Grow(Triangle({52, 30}, {52, 62}, {80, 46}), 3), Hex(0xFFFFFF));
        out.push_back(Make("badge_ad", c));
    }
    return out;
}

// Offsets, radii and thicknesses are all multiples of s, so the glyph keeps its proportions at any
// size. The stems are 0.06 s thick to either side of -0.1 and 0.62, so their outer edges fall at
// -0.16 and 0.68, exactly where the beam polygon starts and ends. Change a stem and the beam
// together.
Shape MusicNote(vec2 c, float s) {
    return Union({Ellipse(c + vec2(-0.3f, 0.45f) * s, vec2(0.22f, 0.17f) * s),
                  Ellipse(c + vec2(0.42f, 0.3f) * s, vec2(0.22f, 0.17f) * s),
                  Capsule(c + vec2(-0.1f, 0.45f) * s, c + vec2(-0.1f, -0.45f) * s, 0.06f * s),
                  Capsule(c + vec2(0.62f, 0.3f) * s, c + vec2(0.62f, -0.6f) * s, 0.06f * s),
                  Polygon({c + vec2(-0.16f, -0.5f) * s, c + vec2(0.68f, -0.68f) * s,
                           c + vec2(0.68f, -0.45f) * s, c + vec2(-0.16f, -0.27f) * s})});
}

// The box reaches right to -0.29 s and the cone starts at -0.35 s, so the two overlap and join
// without a seam. Both sound waves are centred on the cone's mouth at 0.05 s and open to the
// right, 0.8 radians either side of angle zero. With s = 56 their radii are 16.8 and 30.8 px.
Shape Speaker(vec2 c, float s) {
    Shape body = Union(RoundRect(c + vec2(-0.45f, 0) * s, vec2(0.16f, 0.2f) * s, 0.04f * s),
                       Polygon({c + vec2(-0.35f, -0.2f) * s, c + vec2(0.05f, -0.55f) * s,
                                c + vec2(0.05f, 0.55f) * s, c + vec2(-0.35f, 0.2f) * s}));
    return Union({Grow(body, 0.03f * s), Arc(c + vec2(0.05f, 0) * s, 0.3f * s, -0.8f, 0.8f, 0.06f * s),
                  Arc(c + vec2(0.05f, 0) * s, 0.55f * s, -0.8f, 0.8f, 0.06f * s)});
}

Shape Phone(vec2 c, float s) {
    // The screen is cut out as a hole, so whatever lies behind the icon shows through it. Shifting
    // the hole up by 0.04 s leaves a rim of 0.1 s at the top and 0.18 s at the bottom.
    Shape body = Subtract(RoundRect(c, vec2(0.28f, 0.5f) * s, 0.1f * s),
                          RoundRect(c + vec2(0, -0.04f) * s, vec2(0.2f, 0.36f) * s, 0.03f * s));
    // The left-hand waves reuse the right-hand angles with pi added. The outer pair reaches 0.68 s
    // + 0.05 s = 0.73 s from the centre, about 41 px at s = 56, which fits the 64 px half-width of
    // the icon canvas.
    Shape waves = Union({Arc(c, 0.5f * s, -0.6f, 0.6f, 0.05f * s),
                         Arc(c, 0.5f * s, float(M_PI) - 0.6f, float(M_PI) + 0.6f, 0.05f * s),
                         Arc(c, 0.68f * s, -0.5f, 0.5f, 0.05f * s),
                         Arc(c, 0.68f * s, float(M_PI) - 0.5f, float(M_PI) + 0.5f, 0.05f * s)});
    return Union(body, waves);
}

Shape BellIcon(vec2 c, float s) {
    // The flared skirt begins at the circle's centre height and at its full half-width, 0.36 s, so
    // the sides run on from the circle without a step. The blend of 0.1 s softens what is left of
    // the join.
    Shape dome = SmoothUnion(Circle(c + vec2(0, -0.15f) * s, 0.36f * s),
                             Polygon({c + vec2(-0.36f, -0.15f) * s, c + vec2(0.36f, -0.15f) * s,
                                      c + vec2(0.5f, 0.38f) * s, c + vec2(-0.5f, 0.38f) * s}),
                             0.1f * s);
    return Union({dome, Capsule(c + vec2(-0.55f, 0.4f) * s, c + vec2(0.55f, 0.4f) * s, 0.07f * s),
                  Circle(c + vec2(0, 0.58f) * s, 0.12f * s), Circle(c + vec2(0, -0.58f) * s, 0.09f * s)});
}

std::vector<SpriteArt> Icons() {
    std::vector<SpriteArt> out;
    {
        Canvas c(128, 128, 2);
        CoinGlyph(c, {64, 60}, 50);
        out.push_back(Make("icon_coin", c));
    }
    {
        Canvas c(160, 128, 2);
        // Notes are laid bottom to top at y 86, 72, 58 and 44, so each later note overlaps the one
        // below it and the pile reads as a stack. The band goes on afterwards so that it crosses
        // all four.
        for (int i = 0; i < 4; ++i) MiniNote(c, {80, 86 - float(i) * 14}, 128, 0, Hex(0x4CC26A));
        c.Fill(RoundRect({80, 64}, {14, 34}, 0), Hex(0xF2B134));
        out.push_back(Make("icon_cash", c));
    }
    {
        Canvas c(128, 128, 2);
        Shape cam =
            Union(RoundRect({54, 64}, {38, 28}, 10), Polygon({{90, 56}, {118, 40}, {118, 88}, {90, 72}}));
        c.Soft3D(cam, Hex(0xFFFFFF), 3);
        c.Fill(Grow(Triangle({44, 50}, {44, 78}, {68, 64}), 2), Hex(0x3DD66B));
        out.push_back(Make("icon_video", c));
    }
    // These glyphs share one signature, centre and size, so a single loop can draw them with the
    // same shadow and gradient. Gear needs a tooth count as well, hence the lambda, which also
    // scales it to 0.8 of the size: 56 becomes 44.8. A new entry must stay within the 128 px
    // canvas when drawn at (64, 62) with size 56.
    const std::vector<std::pair<std::string, std::function<Shape(vec2, float)>>> white = {
        {"icon_music", MusicNote},
        {"icon_sound", Speaker},
        {"icon_vibration", Phone},
        {"icon_notification", BellIcon},
        {"icon_settings", [](vec2 c, float s) { return Gear(c, s * 0.8f, 8); }}};
    for (const auto& [name, shape] : white) {
        Canvas c(128, 128, 2);
        Shape s = shape({64, 62}, 56);
        c.Soft(s, 4, vec4(0, 0, 0.2f, 0.3f), {0, 4});
        c.Fill(s, Linear({0, 20}, {0, 110}, Hex(0xFFFFFF), Hex(0xE2E8F2)));
        out.push_back(Make(name, c));
    }
    {
        Canvas c(128, 128, 2);
        Shape box = GiftBox({64, 66}, 100);
        c.Soft3D(box, Hex(0xFF4D6D), 3);
        c.Fill(RoundRect({64, 66}, {9, 42}, 0), Hex(0xFFD23F));
        c.Fill(Union(Ellipse({48, 20}, {17, 11}), Ellipse({80, 20}, {17, 11})), Hex(0xFFD23F));
        c.Fill(Circle({64, 24}, 7), Hex(0xF2A900));
        out.push_back(Make("icon_gift", c));
    }
    {
        Canvas c(128, 128, 2);
        c.Soft3D(Grow(Star({64, 64}, 54, 26, 5), 5), Hex(0xFFC21A), 3);
        out.push_back(Make("icon_star", c));
    }
    return out;
}

std::vector<SpriteArt> Panels() {
    std::vector<SpriteArt> out;
    {
        Canvas c(192, 192, 2);
        Shape p = RoundRect({96, 92}, {80, 76}, 40);
        c.Soft(p, 10, vec4(0.05f, 0.05f, 0.2f, 0.35f), {0, 8});
        c.Fill(Move(p, {0, 6}), Hex(0xC9D3E6));
        c.Fill(p, Linear({0, 16}, {0, 168}, Hex(0xFFFFFF), Hex(0xF0F4FB)));
        // The corners end 56 px from the left and top edges, inside the 64 px borders. The bottom
        // border is larger, 72, because the body stops 24 px above the lower edge to leave room
        // for the lip and the shadow. The part that stretches is 64 by 56 px. The blue panel has
        // the same outline and needs the same border.
        out.push_back(Make("panel_popup", c, {64, 72, 64, 64}));
    }
    {
        Canvas c(192, 192, 2);
        Shape p = RoundRect({96, 92}, {80, 76}, 40);
        c.Soft(p, 10, vec4(0.05f, 0.05f, 0.2f, 0.35f), {0, 8});
        c.Fill(Move(p, {0, 6}), Hex(0x2D5FA8));
        c.Fill(p, Linear({0, 16}, {0, 168}, Hex(0x67B6FF), Hex(0x3C8BE6)));
        c.Fill(Outline(Grow(p, -8), 2), vec4(1, 1, 1, 0.3f));
        out.push_back(Make("panel_blue", c, {64, 72, 64, 64}));
    }
    {
        Canvas c(128, 128, 2);
        c.Fill(RoundRect({64, 64}, {60, 60}, 32), vec4(0.06f, 0.08f, 0.18f, 0.62f));
        out.push_back(Make("panel_dark", c, {40, 40, 40, 40}));
    }
    {
        Canvas c(160, 96, 2);
        Shape p = RoundRect({80, 46}, {74, 38}, 38);
        c.Fill(p, vec4(0.06f, 0.08f, 0.18f, 0.55f));
        c.Fill(Outline(Grow(p, -1.5f), 1.5f), vec4(1, 1, 1, 0.18f));
        out.push_back(Make("panel_money", c, {48, 46, 48, 46}));
    }
    {
        // Ribbon banner for popup titles: the tails sit outside the stretchable centre.
        Canvas c(320, 128, 2);
        vec4 col = Hex(0xFF5E7A);
        for (float sx : {-1.0f, 1.0f}) {
            // Multiplying the x offsets by sx mirrors one tail into the other. The left tail
            // covers x 2 to 56 with its notch at 18, the right one x 264 to 318. Both stay inside
            // the 80 px side borders, so they keep their shape when the banner widens.
            vec2 t(160 + sx * 128, 70);
            Shape tail = Polygon({t + vec2(-sx * 24, -26), t + vec2(sx * 30, -26), t + vec2(sx * 14, 0),
                                  t + vec2(sx * 30, 26), t + vec2(-sx * 24, 26)});
            c.Fill(Move(tail, {0, 4}), Shade(col, -0.5f));
            c.Fill(tail, Shade(col, -0.25f));
        }
        // Painted after the tails because the body starts at x 42 and has to hide their inner
        // ends, which reach x 56.
        c.Glossy(RoundRect({160, 56}, {118, 36}, 12), col, 7);
        out.push_back(Make("panel_header", c, {80, 40, 80, 40}));
    }
    {
        Canvas c(96, 56, 2);
        Shape track = RoundRect({48, 28}, {44, 22}, 22);
        c.Fill(track, Hex(0x1E2A4A, 0.85f));
        // Taking away a copy moved 4 px down leaves a thin crescent along the top edge, which
        // reads as a shadow inside a sunken track.
        c.Fill(Subtract(track, Move(track, {0, 4})), vec4(0, 0, 0, 0.35f));
        out.push_back(Make("bar_background", c, {26, 26, 26, 26}));
    }
    const std::vector<std::pair<std::string, uint32_t>> fills = {
        {"bar_fill", 0x3DD66B}, {"bar_fill_gold", 0xFFC21A}, {"bar_fill_blue", 0x3A9BFF}};
    for (const auto& [name, rgb] : fills) {
        Canvas c(96, 56, 2);
        // Half-extents of 40 by 18 against the track's 44 by 22 leave a 4 px rim all round when a
        // fill lies over bar_background at the same size.
        Shape fill = RoundRect({48, 28}, {40, 18}, 18);
        c.Fill(fill, Linear({0, 10}, {0, 46}, Shade(Hex(rgb), 0.3f), Shade(Hex(rgb), -0.15f)));
        c.Fill(RoundRect({48, 20}, {32, 5}, 5), vec4(1, 1, 1, 0.45f));
        out.push_back(Make(name, c, {24, 24, 24, 24}));
    }
    {
        Canvas c(72, 72, 2);
        c.Glossy(Circle({36, 33}, 26), Hex(0xFFFFFF), 4);
        out.push_back(Make("slider_knob", c));
    }
    return out;
}

std::vector<SpriteArt> Toggles() {
    std::vector<SpriteArt> out;
    for (const auto& [name, rgb] : std::vector<std::pair<std::string, uint32_t>>{
             {"toggle_bg_on", 0x3DD66B}, {"toggle_bg_off", 0xB4BDCC}}) {
        Canvas c(176, 96, 2);
        Shape pill = RoundRect({88, 46}, {80, 38}, 38);
        c.Soft(pill, 5, vec4(0, 0, 0.2f, 0.25f), {0, 4});
        c.Fill(pill, Shade(Hex(rgb), -0.3f));
        c.Fill(Grow(pill, -3), Linear({0, 8}, {0, 84}, Shade(Hex(rgb), -0.15f), Shade(Hex(rgb), 0.15f)));
        // The inner pill begins at y 11 and the shifted copy at y 14, so a strip about 3 px deep
        // stays dark under the top rim.
        c.Fill(Subtract(Grow(pill, -3), Move(pill, {0, 6})), vec4(0, 0, 0, 0.2f));
        // Top and bottom borders together take up all 96 rows, leaving no stretchable middle in
        // height. Sideways, 176 - 48 - 48 = 80 px can stretch, and the round ends stop at x 46,
        // inside the border.
        out.push_back(Make(name, c, {48, 48, 48, 48}));
    }
    {
        Canvas c(96, 96, 2);
        c.Glossy(Circle({48, 44}, 34), Hex(0xFFFFFF), 5);
        out.push_back(Make("toggle_knob", c));
    }
    return out;
}

std::vector<SpriteArt> HudPieces() {
    std::vector<SpriteArt> out;
    {
        Canvas c(64, 64, 2);
        c.Fill(Circle({32, 31}, 24), Hex(0x1E2A4A, 0.55f));
        c.Fill(Ring({32, 31}, 22, 4), Hex(0xFFFFFF, 0.85f));
        out.push_back(Make("progress_default", c));
    }
    {
        Canvas c(64, 64, 2);
        c.Soft3D(Circle({32, 30}, 23), Hex(0x34C759), 2);
        c.Fill(CheckMark({32, 30}, 28, 4), Hex(0xFFFFFF));
        out.push_back(Make("progress_completed", c));
    }
    {
        Canvas c(80, 80, 2);
        c.Fill(Circle({40, 39}, 30), Hex(0x1E2A4A, 0.6f));
        c.Fill(CheckMark({40, 39}, 34, 4.5f), Hex(0xFFFFFF, 0.35f));
        out.push_back(Make("check_closed", c));
    }
    {
        Canvas c(80, 80, 2);
        c.Soft3D(Circle({40, 37}, 29), Hex(0x34C759), 3);
        c.Fill(CheckMark({40, 37}, 36, 5), Hex(0xFFFFFF));
        out.push_back(Make("check_opened", c));
    }
    {
        Canvas c(64, 80, 2);
        Shape arrow = Union(Triangle({8, 40}, {46, 12}, {46, 68}), RoundRect({48, 40}, {10, 14}, 4));
        c.Soft3D(Grow(arrow, 2), Hex(0xFFD23F), 3);
        // The pivot is 6.4 px from the left and halfway up, close to the arrow's tip at (8, 40),
        // so the sprite is positioned by the point it indicates.
        out.push_back(Make("money_indicator", c, vec4(0.0f), {0.1f, 0.5f}));
    }
    {
        // Red flash at the screen edges after a wrong swipe; the centre stays clear.
        Canvas c(128, 128, 1);
        c.Apply([](vec2 p, vec4) {
            // e is the distance to the nearest edge, and alpha falls from 0.75 at the rim to zero
            // at 56 px. At e = 28 it is 0.75 * 0.5^1.6, about 0.25. The clamp to zero matters
            // because pow of a negative base with a fractional exponent gives NaN. The 60 px
            // border lies beyond the fade, so the stretched centre is fully transparent.
            vec2 d = glm::min(p, vec2(128) - p);
            float e = std::min(d.x, d.y);
            return Hex(0xFF2A3A, 0.75f * std::pow(std::max(0.0f, 1.0f - e / 56.0f), 1.6f));
        });
        out.push_back(Make("wrong_red", c, {60, 60, 60, 60}));
    }
    {
        Canvas c(96, 256, 1);
        c.Apply([](vec2 p, vec4) {
            // x runs from -1 to 1 across the width and p.y is ignored, so the streak is the same
            // at any height. The broad band peaks at alpha 0.55 in the middle and is almost gone
            // at the sides. A hard-edged stripe from x 0.45 to 0.65 adds 0.3 more.
            float x = (p.x - 48.0f) / 48.0f;
            float a = std::exp(-x * x * 6.0f) * 0.55f + (std::abs(x - 0.55f) < 0.1f ? 0.3f : 0.0f);
            return vec4(1, 1, 1, a);
        });
        out.push_back(Make("shine", c));
    }
    {
        Canvas c(256, 256, 1);
        c.Apply([](vec2 p, vec4) {
            // r reaches 1 at the middle of each side and about 1.41 in the corners, where the
            // clamp keeps pow away from a negative base. Halfway out, alpha is 0.5^2.2, about
            // 0.22.
            float r = glm::length(p - vec2(128)) / 128.0f;
            return vec4(1, 1, 0.92f, std::pow(std::max(0.0f, 1.0f - r), 2.2f));
        });
        out.push_back(Make("glow", c));
    }
    {
        Canvas c(256, 256, 2);
        // Sun rays behind rewards.
        for (int i = 0; i < 12; ++i) {
            float a = float(i) / 12.0f * 2.0f * float(M_PI);
            // n is d turned by a right angle and gives the ray its width. At 30 px to each side
            // over a length of 128 a ray spans about 26 degrees, and with rays every 30 degrees a
            // gap of nearly 4 degrees remains. Widening the rays or adding more soon closes it.
            // The radial fill fades to clear at 128 px, so the far ends do not show as hard edges.
            vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
            Shape ray =
                Triangle({128, 128}, vec2(128) + d * 128.0f + n * 30.0f, vec2(128) + d * 128.0f - n * 30.0f);
            c.Fill(ray, Radial({128, 128}, 128, vec4(1, 1, 0.85f, 0.5f), vec4(1, 1, 0.85f, 0.0f)));
        }
        out.push_back(Make("rays", c));
    }
    {
        Canvas c(48, 48, 2);
        c.Fill(Grow(Star({24, 24}, 20, 9, 5), 2), Linear({0, 2}, {0, 46}, Hex(0xFFF2A0), Hex(0xFFB400)));
        out.push_back(Make("particle_star", c));
    }
    {
        Canvas c(48, 48, 2);
        c.Fill(Star({24, 24}, 22, 4.5f, 4), vec4(1, 1, 1, 1));
        c.Soft(Circle({24, 24}, 4), 6, vec4(1, 1, 1, 0.7f));
        out.push_back(Make("particle_sparkle", c));
    }
    {
        Canvas c(32, 32, 2);
        c.Fill(Circle({16, 16}, 13), Radial({12, 12}, 18, Hex(0xFFFFFF), Hex(0xDDE6F5)));
        out.push_back(Make("particle_circle", c));
    }
    {
        Canvas c(32, 20, 2);
        c.Fill(RoundRect({16, 10}, {13, 7}, 3), Hex(0xFFFFFF));
        out.push_back(Make("particle_confetti", c));
    }
    return out;
}

std::vector<SpriteArt> TutorialHand() {
    Canvas c(200, 240, 2);
    // A cartoon pointing hand; the pivot sits on the fingertip, where the tap lands.
    vec4 skin = Hex(0xFFD7B8), line = Hex(0x6B3B2A);
    Shape finger = Capsule({84, 30}, {84, 118}, 19);
    Shape palm = RoundRect({104, 150}, {56, 52}, 30);
    Shape knuckles = Union({Capsule({112, 110}, {112, 132}, 17), Capsule({140, 116}, {140, 136}, 16),
                            Capsule({164, 126}, {164, 146}, 14)});
    Shape thumb = Capsule({52, 134}, {72, 166}, 18);
    Shape cuff = RoundRect({114, 214}, {46, 20}, 8, -0.08f);
    // Finger and palm are blended first with a wide 10 px radius, then the knuckles and thumb with
    // a tighter 6 px, so those keep more of their own shape. The cuff stays separate, as it has
    // its own colour and outline.
    Shape hand = SmoothUnion(SmoothUnion(finger, palm, 10), Union(knuckles, thumb), 6);
    c.Soft(Union(hand, cuff), 8, vec4(0.05f, 0.05f, 0.2f, 0.35f), {6, 8});
    c.Fill(Grow(cuff, 4), line);
    c.Fill(cuff, Linear({0, 194}, {0, 234}, Hex(0x5DB3FF), Hex(0x2F7FE0)));
    // The hand's outline is painted after the finished cuff, so the hand overlaps the sleeve with
    // a clean dark edge.
    c.Fill(Grow(hand, 4.5f), line);
    c.Fill(hand, Linear({60, 30}, {160, 200}, Shade(skin, 0.3f), Shade(skin, -0.1f)));
    // What a copy moved up and to the left fails to cover is a band along the lower right edge,
    // used here as shading.
    c.Fill(Subtract(hand, Move(hand, {-6, -8})), Hex(0xE9A982, 0.55f));
    // The creases land at x 124 and 152, between the knuckles centred on 112, 140 and 164. Move
    // them along with the knuckles.
    for (float x : {112.0f, 140.0f}) c.Fill(Capsule({x + 12, 124}, {x + 12, 146}, 2.2f), Hex(0xC98566));
    c.Fill(Capsule({76, 44}, {76, 96}, 5), vec4(1, 1, 1, 0.5f));
    c.Fill(RoundRect({84, 36}, {10, 7}, 5), Hex(0xFFF1E8));
    // The finger capsule ends at y 30 - 19 = 11, and the pivot is set slightly inside it at y 14.
    // Canvas y runs down and pivot y runs up, hence 1 - 14 / 240, about 0.94. If the finger or the
    // canvas size changes, these numbers must follow or taps will appear beside the target.
    std::vector<SpriteArt> out{Make("tutorial_hand", c, vec4(0.0f), {84.0f / 200.0f, 1.0f - 14.0f / 240.0f})};
    // The ripple that spreads under the fingertip when the hand presses.
    Canvas r(128, 128, 2);
    r.Soft(Ring({64, 64}, 50, 7), 3, Hex(0x2F7FE0, 0.35f), {0, 0});
    r.Fill(Ring({64, 64}, 48, 5), Hex(0xFFFFFF, 0.95f));
    out.push_back(Make("tutorial_ring", r));
    return out;
}

std::vector<SpriteArt> MapIcons() {
    std::vector<SpriteArt> out;
    const Font& f = DefaultFont();
    for (const auto& [name, rgb] : std::vector<std::pair<std::string, uint32_t>>{
             {"map_price_tag_active", 0x3DD66B}, {"map_price_tag_inactive", 0xA7B1C2}}) {
        Canvas c(240, 112, 2);
        c.Glossy(RoundRect({120, 50}, {108, 36}, 34), Hex(rgb), 7);
        CoinGlyph(c, {46, 47}, 26);
        // The left border of 88 is wider than the others so that the coin, which ends near x 72,
        // stays out of the stretched part. The 96 px between the side borders is what grows with
        // the label.
        out.push_back(Make(name, c, {88, 56, 56, 52}));
    }
    {
        Canvas c(240, 112, 2);
        c.Glossy(RoundRect({120, 50}, {108, 36}, 34), Hex(0xA064FF), 7);
        c.Soft3D(Union(RoundRect({44, 48}, {20, 15}, 5), Polygon({{60, 44}, {76, 34}, {76, 62}, {60, 52}})),
                 Hex(0xFFFFFF), 0);
        c.Fill(Grow(Triangle({38, 40}, {38, 56}, {51, 48}), 1), Hex(0xA064FF));
        out.push_back(Make("map_ad_button", c, {88, 56, 56, 52}));
    }
    {
        Canvas c(96, 128, 2);
        Shape pin = SmoothUnion(Circle({48, 44}, 34), Triangle({22, 62}, {74, 62}, {48, 118}), 8);
        c.Soft3D(Subtract(pin, Circle({48, 44}, 13)), Hex(0xFF4D5E), 3);
        // The pivot is 6 px above the lower edge, canvas y 122, just beneath the triangle's tip at
        // 118, so the pin stands on its map position.
        out.push_back(Make("map_pin", c, vec4(0.0f), {0.5f, 6.0f / 128.0f}));
    }
    {
        Canvas c(128, 128, 2);
        c.Soft3D(Circle({64, 60}, 50), Hex(0x5C6A85), 3);
        c.Fill(Padlock({64, 60}, 70), Linear({0, 30}, {0, 96}, Hex(0xFFE27A), Hex(0xF2A900)));
        out.push_back(Make("map_lock", c));
    }
    {
        Canvas c(96, 112, 2);
        Shape arrow = Union(RoundRect({48, 34}, {18, 28}, 8), Triangle({12, 56}, {84, 56}, {48, 100}));
        c.Soft3D(Grow(arrow, 3), Hex(0xFFD23F), 3);
        out.push_back(Make("map_arrow", c, vec4(0.0f), {0.5f, 0.05f}));
    }
    {
        Canvas c(160, 160, 2);
        c.Glossy(Circle({80, 74}, 64), Hex(0xFF9A2E), 7);
        Shape house = Union(Polygon({{44, 76}, {80, 42}, {116, 76}}), RoundRect({80, 92}, {28, 22}, 4));
        c.Fill(Move(house, {0, 4}), Hex(0xB35F00));
        // The door is cut from the white face but not from the dark copy beneath, so the opening
        // shows dark orange.
        c.Fill(Subtract(house, RoundRect({80, 100}, {9, 14}, 3)), Hex(0xFFFFFF));
        out.push_back(Make("map_home", c));
    }
    {
        Canvas c(600, 200, 2);
        float size = 92.0f, width = f.Measure("MINTLINE", size, 4);
        // Shrinks the lettering in proportion when it measures wider than 480 px; a width of 600
        // would turn 92 into 73.6. The text is centred on x 286, left of the canvas middle, to
        // leave room for the coin at x 552. Later steps must use size, because width still holds
        // the first measurement.
        if (width > 480.0f) size *= 480.0f / width;
        Shape t = f.Text("MINTLINE", {286, 100}, size, 4);
        c.Soft(t, 10, vec4(0.05f, 0.05f, 0.2f, 0.4f), {0, 10});
        c.Fill(Grow(t, 10), Hex(0x145C3A));
        c.Fill(Move(Grow(t, 4), {0, 6}), Hex(0x1F8A50));
        c.Fill(t, LinearStops({0, 50}, {0, 142},
                              {{0.0f, Hex(0xC8FFD9)}, {0.5f, Hex(0x5BE38A)}, {1.0f, Hex(0x2DB864)}}));
        // The gloss band is clipped to the letters. Its position and height derive from size, so
        // it follows any shrinking: at 92 it covers about y 58 to 87.
        c.Fill(Intersect(t, RoundRect({300, 100 - size * 0.3f}, {300, size * 0.16f}, 0)),
               vec4(1, 1, 1, 0.35f));
        CoinGlyph(c, {552, 52}, 30);
        out.push_back(Make("logo", c));
    }
    return out;
}

}  // namespace

// Returns the functions themselves, not their sprites. A new builder has no effect until it is
// listed here.
std::vector<SpriteTask> UiSpriteTasks() {
    return {Buttons, RoundButtons, Badges, Icons, Panels, Toggles, HudPieces, TutorialHand, MapIcons};
}

}  // namespace art
