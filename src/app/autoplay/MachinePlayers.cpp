#include "app/autoplay/MachinePlayers.h"

namespace Game::App {

std::vector<std::unique_ptr<MachinePlayer>> MakeMachinePlayers() {
    std::vector<std::unique_ptr<MachinePlayer>> players;
    // Each machine's player is added here, one line per machine.
    players.push_back(MakeCutterPlayer());
    players.push_back(MakeSeparatePlayer());
    players.push_back(MakeCounterPlayer());
    return players;
}

}  // namespace Game::App
