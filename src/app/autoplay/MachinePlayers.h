#pragma once
#include <memory>
#include <vector>

#include "app/autoplay/MachinePlayer.h"

namespace Game::App {

/// One player per machine the bot knows how to play; a state without one is waited out.
std::vector<std::unique_ptr<MachinePlayer>> MakeMachinePlayers();

std::unique_ptr<MachinePlayer> MakeCutterPlayer();
std::unique_ptr<MachinePlayer> MakeSeparatePlayer();
std::unique_ptr<MachinePlayer> MakeCounterPlayer();

}  // namespace Game::App
