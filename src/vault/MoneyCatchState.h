#pragma once

namespace Game::Controllers {

/// The two phases of the money-catch round.
enum class MoneyCatchState : int { Success = 0, Bonus = 1 };

}  // namespace Game::Controllers
