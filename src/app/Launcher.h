#pragma once

namespace Game::App {

/// The program: parses the command line, sets up the engine and the game, runs the frame loop.
int RunLauncher(int argc, char** argv);

}  // namespace Game::App
