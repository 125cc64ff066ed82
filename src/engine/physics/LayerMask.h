#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// A set of the 32 object layers, one bit per layer. Layer names live in one settable table.
struct LayerMask {
    uint32_t value = 0;

    static constexpr int kLayerCount = 32;
    /// Every layer except "Ignore Raycast" (layer 2): what a cast hits unless told otherwise.
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask DefaultRaycastLayers() { return LayerMask(kDefaultRaycastLayers); }
    /// Mask holding only this layer (empty for a layer outside 0..31).
    static constexpr LayerMask Layer(int layer) {
        return layer >= 0 && layer < kLayerCount ? LayerMask(1u << layer) : LayerMask();
    }

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value >> layer) & 1u;
    }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
    constexpr LayerMask operator~() const { return LayerMask(~value); }
    constexpr bool operator==(const LayerMask&) const = default;

    /// Index of the layer with this name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// Name of a layer ("" for an unnamed layer or one outside 0..31).
    static const std::string& LayerToName(int layer);
    /// Names a layer (layers 0..31). Returns false for an index out of range.
    static bool SetLayerName(int layer, std::string name);
    /// Restores the built-in table (Default, TransparentFX, Ignore Raycast, Water, UI).
    static void ResetLayerNames();
    /// Mask of the named layers; unknown names are logged and left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names>
    static LayerMask GetMask(std::string_view first, Names&&... rest) {
        return GetMask({first, std::string_view(rest)...});
    }
};

}  // namespace engine
