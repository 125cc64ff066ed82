#pragma once
#include "engine/core/Container.h"

namespace Game::Installers {

/// The application-wide container, for code that is not injected (a debug console).
class ContainerManager {
public:
    /// Set by the opening scene's installer; null before it runs and after shutdown.
    static inline engine::Container* MainContainer = nullptr;
};

}  // namespace Game::Installers
