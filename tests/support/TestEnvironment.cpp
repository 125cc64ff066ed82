// Every test program runs headless: SDL's offscreen video (real GL on the software renderer,
// no X server) and its silent audio, unless the caller chose otherwise.
#include <cstdlib>

namespace {
const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
