#pragma once
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "level/ResourceManager.h"

namespace Game::Controllers {

/// The level's view of the sprite catalogue, plus the credit-card looks of the ATM machines.
class LevelImageController {
public:
    LevelImageController(Game::Managers::ResourceManager& resourceManager,
                         std::vector<std::shared_ptr<engine::Material>> creditCardMaterials)
        : _creditCardMaterials(std::move(creditCardMaterials)), _resourceManager(&resourceManager) {}

    using Predicate = Game::Managers::ResourceManager::Predicate;
    std::shared_ptr<engine::Sprite> GetSprite(const Predicate& p) { return _resourceManager->GetSprite(p); }
    int GetCount(const Predicate& p) const { return _resourceManager->GetCount(p); }
    std::shared_ptr<engine::Sprite> GetRandom(const Predicate& p) { return _resourceManager->GetRandom(p); }
    /// Null when the content gave no card materials.
    std::shared_ptr<engine::Material> GetRandomCreditCardMaterial() const;

private:
    std::vector<std::shared_ptr<engine::Material>> _creditCardMaterials;
    Game::Managers::ResourceManager* _resourceManager;
};

}  // namespace Game::Controllers
