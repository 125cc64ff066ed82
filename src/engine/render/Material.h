#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Texture;

/// How a material meets what is already drawn.
enum class BlendMode : uint8_t {
    Opaque,       // depth-written, drawn first, batched by mesh and material
    Transparent,  // alpha-blended, sorted back to front
    Additive,     // glows: adds its colour, sorted with the transparent ones
};

/// Surface description shared by every renderer that points at it. "_Color" is `color`,
/// "_EmissionColor" is `emissionColor`; other names are kept for content to read back.
class Material {
public:
    Material() = default;
    explicit Material(std::string materialName) : name(std::move(materialName)) {}
    Material(const Material& other);
    Material& operator=(const Material& other);

    /// An independent copy (same values, new identity for batching).
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    std::string name = "Material";
    glm::vec4 color{1.0f};
    glm::vec4 emissionColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::shared_ptr<Texture> mainTexture;
    glm::vec2 textureScale{1.0f};
    glm::vec2 textureOffset{0.0f};
    BlendMode blend = BlendMode::Opaque;
    /// No back-face culling (thin quads seen from both sides).
    bool doubleSided = false;
    /// Ignores lights: colour times texture plus emission.
    bool unlit = false;
    /// Highlight strength and tightness of the specular term.
    float specular = 0.25f;
    float shininess = 32.0f;
    /// Soft light on silhouettes, part of the casual look.
    float rim = 0.18f;

    /// Sets a named colour; unknown names are stored (shaders here read only the two built-ins).
    void SetColor(std::string_view property, const glm::vec4& value);
    /// A named colour; transparent black for a name never set.
    glm::vec4 GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;

    bool isTransparent() const { return blend != BlendMode::Opaque; }
    /// Distinct per material object (copies get their own), used to order and merge batches.
    uint32_t id() const { return _id; }

private:
    static uint32_t NextId();
    uint32_t _id = NextId();
    std::vector<std::pair<std::string, glm::vec4>> _colors;
    std::vector<std::pair<std::string, float>> _floats;
};

}  // namespace engine
