#pragma once
#include <string>
#include <vector>

#include "Atlas.h"
#include "Raster.h"

// The game's drawn content, grouped the way the sprite sheets are.
namespace art {

struct MoneyKind {
    std::string id;
    int value;
    uint32_t color;
    std::string word;
};

/// The money kinds the team fixed, in value order.
const std::vector<MoneyKind>& MoneyKinds();

enum class NoteLook { Colored, Black, Bad };
constexpr int kNoteWidth = 512;
constexpr int kNoteHeight = 224;
Image DrawNote(const MoneyKind& kind, NoteLook look);
/// The side of a stack of notes, mapped onto each slice's edge piece.
Image DrawNoteEdge();

/// Mechanic member names with an icon, in enumeration order.
const std::vector<std::string>& MechanicNames();
int MechanicIconCount();
/// Icon i: the Passive and Active pictures of mechanic i, or "BonusActive" after the last one.
std::vector<SpriteArt> DrawMechanicIcon(int i);

constexpr int kWatermarkDesigns = 8;
/// Strip count of design k: alternately four and three.
int WatermarkStrips(int k);
std::vector<SpriteArt> DrawWatermarks(int k);

using SpriteTask = std::function<std::vector<SpriteArt>()>;
/// Buttons, panels, badges, toggles, the tutorial hand, coin, map icons and effects; each task
/// returns one group so the groups can be drawn in parallel.
std::vector<SpriteTask> UiSpriteTasks();

}  // namespace art
