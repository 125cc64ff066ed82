/*
 * Keeps one process-wide table of layer names and translates between names, layer indexes and bit
 * masks. Lookups and renames share that table, so a rename affects later NameToLayer and GetMask
 * calls but not masks already made.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
std::array<std::string, LayerMask::kLayerCount> DefaultNames() {
    std::array<std::string, LayerMask::kLayerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, LayerMask::kLayerCount>& Names() {
    // Built on first use, so it is ready even when called during static initialisation.
    static std::array<std::string, LayerMask::kLayerCount> names = DefaultNames();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings; without this check an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kLayerCount) return empty;
    return Names()[layer];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return false;
    Names()[layer] = std::move(name);
    return true;
}

void LayerMask::ResetLayerNames() {
    Names() = DefaultNames();
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warning("LayerMask::GetMask: no layer is named '" + std::string(name) + "'");
            continue;
        }
        // Each layer sets the bit at its index: "UI" at 5 adds 32.
        mask.value |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
