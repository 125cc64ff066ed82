#include "app/autoplay/MachinePlayers.h"

namespace Game::App {

std::unique_ptr<MachinePlayer> MakeAtmPlayer();
std::unique_ptr<MachinePlayer> MakeSortAtmPlayer();

std::vector<std::unique_ptr<MachinePlayer>> MakeMachinePlayers() {
    std::vector<std::unique_ptr<MachinePlayer>> players;
    // Each machine's player is added here, one line per machine.
    players.push_back(MakeAtmPlayer());
    players.push_back(MakeSortAtmPlayer());
    return players;
}

}  // namespace Game::App
