#pragma once
#include <memory>

#include "engine/render/FramePlan.h"

namespace engine {

class Window;

/// The OpenGL 3.3 backend drawing into `window`; null when the context is unusable.
std::unique_ptr<RenderBackend> CreateGlBackend(Window& window);

}  // namespace engine
