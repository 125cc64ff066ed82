#pragma once

namespace Game::Controllers {

/// The steps of an ATM attempt: insert the card, use the screen, pay in the notes.
enum class AtmMachineStates : int { CardState = 0, ScreenState = 1, MoneyState = 2 };

}  // namespace Game::Controllers
