#pragma once
#include "engine/core/GameObject.h"

namespace Helpers::Utils {

/// Keeps its object alive across scene loads from the moment it starts.
class DontDestroy : public engine::Component {
public:
    void Start() override { engine::DontDestroyOnLoad(&gameObject()); }
};

}  // namespace Helpers::Utils
