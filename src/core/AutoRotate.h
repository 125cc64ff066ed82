#pragma once
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Helpers::Utils {

/// Spins its object about its own axes every physics step: _direction × _speed degrees per second.
class AutoRotate : public engine::Component {
public:
    AutoRotate(float speed = 0.0f, glm::vec3 direction = {0, 1, 0}) : _speed(speed), _direction(direction) {}
    void FixedUpdate() override { transform().Rotate(_direction * _speed * engine::Time::deltaTime()); }

    float _speed;
    glm::vec3 _direction;
};

}  // namespace Helpers::Utils
