#include "app/autoplay/MachinePlayers.h"

namespace Game::App {

std::unique_ptr<MachinePlayer> MakeFligranPlayer();
std::unique_ptr<MachinePlayer> MakeSortPlayer();

std::vector<std::unique_ptr<MachinePlayer>> MakeMachinePlayers() {
    std::vector<std::unique_ptr<MachinePlayer>> players;
    // Each machine's player is added here, one line per machine.
    players.push_back(MakeFligranPlayer());
    players.push_back(MakeSortPlayer());
    return players;
}

}  // namespace Game::App
