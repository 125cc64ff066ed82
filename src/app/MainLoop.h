#pragma once
#include <functional>

namespace Game::App {

/// Runs `frame` until it returns false, then returns what `finish` returns. On a desktop this is
/// a plain loop. In a browser each call of `frame` is one animation frame of the page and this
/// never returns: the caller's locals stay alive, `finish` runs after the last frame and its
/// result goes to the page (`Module.onGameExit`).
int RunMainLoop(std::function<bool()> frame, std::function<int()> finish);

}  // namespace Game::App
