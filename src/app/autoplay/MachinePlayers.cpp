/*
 * Builds the list of machine players by calling one factory for each, and hands their ownership to
 * the caller.
 */
#include "app/autoplay/MachinePlayers.h"

namespace Game::App {

// These factories are declared here and defined in their players' own source files; the name and
// namespace must match there, or the link fails.
std::unique_ptr<MachinePlayer> MakeMoneyCatchPlayer();
std::unique_ptr<MachinePlayer> MakeGiftPlayer();

std::vector<std::unique_ptr<MachinePlayer>> MakeMachinePlayers() {
    std::vector<std::unique_ptr<MachinePlayer>> players;
    // Each machine's player is added here, one line per machine.
    players.push_back(MakeFligranPlayer());
    players.push_back(MakeSortPlayer());
    players.push_back(MakeCutterPlayer());
    players.push_back(MakeSeparatePlayer());
    players.push_back(MakeCounterPlayer());
    players.push_back(MakeAtmPlayer());
    players.push_back(MakeSortAtmPlayer());
    players.push_back(MakeMoneyCatchPlayer());
    players.push_back(MakeGiftPlayer());
    return players;
}

}  // namespace Game::App
