#include "app/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdint>
#include <utility>

namespace Game::App {

#ifdef __EMSCRIPTEN__

namespace {

struct BrowserLoop {
    std::function<bool()> frame;
    std::function<int()> finish;
    int64_t framesRun = 0;
};

void BrowserFrame(void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    if (loop->frame()) {
        if (!loop->framesRun++) {
            // clang-format off
            EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
            // clang-format on
        }
        return;
    }
    emscripten_cancel_main_loop();
    int code = loop->finish();
    // clang-format off
    EM_ASM({ if (Module.onGameExit) Module.onGameExit($0); }, code);
    // clang-format on
}

}  // namespace

int RunMainLoop(std::function<bool()> frame, std::function<int()> finish) {
    // Lives for the rest of the page; the browser owns the loop from here.
    static BrowserLoop loop;
    loop.frame = std::move(frame);
    loop.finish = std::move(finish);
    // 0 fps: driven by requestAnimationFrame. Simulating an infinite loop keeps this stack frame
    // (and the launcher's locals it refers to) alive.
    emscripten_set_main_loop_arg(&BrowserFrame, &loop, 0, true);
    return 0;
}

#else

int RunMainLoop(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

#endif

}  // namespace Game::App
