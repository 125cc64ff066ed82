/*
 * Hands the command line to RunLauncher and returns its result.
 */
#include "app/Launcher.h"

int main(int argc, char** argv) {
    return Game::App::RunLauncher(argc, argv);
}
