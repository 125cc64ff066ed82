/*
 * Gives materials their ids and stores their named properties. Copy construction takes the values
 * but draws a new id, while assignment leaves the target's id alone. The built-in colour names go
 * straight to the public fields; other names go into two lists searched from the front, one for
 * colours and one for floats, so the same name can hold one of both.
 */
#include "engine/render/Material.h"

#include "engine/render/Texture.h"

namespace engine {

// Ids start at 1. The counter has no lock, so materials must not be created on two threads at
// once.
uint32_t Material::NextId() {
    static uint32_t next = 1;
    return next++;
}

// Members are listed by hand so that _id can differ from the source. A new field has to be added
// here and in operator=, or copies lose its value.
Material::Material(const Material& other)
    : name(other.name),
      color(other.color),
      emissionColor(other.emissionColor),
      mainTexture(other.mainTexture),
      textureScale(other.textureScale),
      textureOffset(other.textureOffset),
      blend(other.blend),
      doubleSided(other.doubleSided),
      unlit(other.unlit),
      specular(other.specular),
      shininess(other.shininess),
      rim(other.rim),
      _id(NextId()),
      _colors(other._colors),
      _floats(other._floats) {}

Material& Material::operator=(const Material& other) {
    // Assignment changes the values, not which material this is (its batching identity).
    if (this == &other) return *this;
    name = other.name;
    color = other.color;
    emissionColor = other.emissionColor;
    mainTexture = other.mainTexture;
    textureScale = other.textureScale;
    textureOffset = other.textureOffset;
    blend = other.blend;
    doubleSided = other.doubleSided;
    unlit = other.unlit;
    specular = other.specular;
    shininess = other.shininess;
    rim = other.rim;
    _colors = other._colors;
    _floats = other._floats;
    return *this;
}

void Material::SetColor(std::string_view property, const glm::vec4& value) {
    if (property == "_Color") {
        color = value;
        return;
    }
    if (property == "_EmissionColor") {
        emissionColor = value;
        return;
    }
    for (auto& [k, v] : _colors)
        if (k == property) {
            v = value;
            return;
        }
    _colors.emplace_back(std::string(property), value);
}

glm::vec4 Material::GetColor(std::string_view property) const {
    if (property == "_Color") return color;
    if (property == "_EmissionColor") return emissionColor;
    for (const auto& [k, v] : _colors)
        if (k == property) return v;
    return glm::vec4(0.0f);
}

// Reports "_MainTex" as present even when mainTexture is null.
bool Material::HasProperty(std::string_view property) const {
    if (property == "_Color" || property == "_EmissionColor" || property == "_MainTex") return true;
    for (const auto& [k, v] : _colors)
        if (k == property) return true;
    for (const auto& [k, v] : _floats)
        if (k == property) return true;
    return false;
}

void Material::SetFloat(std::string_view property, float value) {
    for (auto& [k, v] : _floats)
        if (k == property) {
            v = value;
            return;
        }
    _floats.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    for (const auto& [k, v] : _floats)
        if (k == property) return v;
    // A stored zero looks the same as a name that was not set.
    return 0.0f;
}

}  // namespace engine
