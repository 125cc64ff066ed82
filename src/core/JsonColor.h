#pragma once
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace Helpers::Utils {

/// A colour as it is written in JSON ("r_val", "g_val", "b_val", "a_val").
struct JsonColor {
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 0.0f;

    /// The colour, built from the fields on first use (the cache is not serialised).
    glm::vec4 GetValue() {
        if (_value == glm::vec4(0.0f)) _value = glm::vec4(R, G, B, A);
        return _value;
    }

private:
    glm::vec4 _value{0.0f};
};

inline void to_json(nlohmann::json& j, const JsonColor& c) {
    j = nlohmann::json{{"r_val", c.R}, {"g_val", c.G}, {"b_val", c.B}, {"a_val", c.A}};
}

inline void from_json(const nlohmann::json& j, JsonColor& c) {
    c.R = j.value("r_val", 0.0f);
    c.G = j.value("g_val", 0.0f);
    c.B = j.value("b_val", 0.0f);
    c.A = j.value("a_val", 0.0f);
}

}  // namespace Helpers::Utils
