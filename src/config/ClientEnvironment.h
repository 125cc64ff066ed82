#pragma once
#include "config/EnvironmentType.h"
#include "engine/core/Component.h"

namespace Helpers::Config {

/// Scene component naming the client's environment; the opening scene hands it to the
/// configuration and player-record services.
class ClientEnvironment : public engine::Component {
public:
    ClientEnvironment() = default;
    explicit ClientEnvironment(Helpers::Config::EnvironmentType type) : EnvironmentType(type) {}

    Helpers::Config::EnvironmentType EnvironmentType = Helpers::Config::EnvironmentType::Local;
};

}  // namespace Helpers::Config
