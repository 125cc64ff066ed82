/*
 * Draws a credit-card material at random from the list given to the constructor.
 */
#include "level/LevelImageController.h"

#include "core/TavoUtils.h"

namespace Game::Controllers {

std::shared_ptr<engine::Material> LevelImageController::GetRandomCreditCardMaterial() const {
    return Helpers::Utils::TavoUtils::RandomElement(_creditCardMaterials);
}

}  // namespace Game::Controllers
