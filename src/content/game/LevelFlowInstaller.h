#pragma once
#include <memory>
#include <vector>

#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"

namespace Game::Installers {

/// The object templates and looks the level flow takes from the scene's content.
struct LevelFlowContent {
    engine::Prefab Money;      // a note: MeshFilter + MeshRenderer + MoneyObject, watermark sprite as child 0
    engine::Prefab MoneyEdge;  // the edge piece of a slice (MoneyObject too)
    engine::Prefab Cutter;
    engine::Prefab Bale;      // an empty root
    engine::Prefab Slice;     // an empty layer
    engine::Prefab SortBale;  // carries a SortBale component
    std::vector<std::shared_ptr<engine::Material>> CreditCardMaterials;
};

/// Wires the level flow of a game scene into its container:
/// 1. every flow component already in the scene is bound as it is (so a real machine
///    controller placed by the scene builder wins); a missing one is added to `root`;
/// 2. the plain services (GameEvents, LevelObjectController, LevelImageController,
///    BaleCreateController) are bound as single instances, and an ObjectPooler with the
///    pools of `content` is added unless the scene has one;
/// 3. a touch source is created unless one is bound;
/// 4. each component's OnInstaller runs, collaborators first, the level manager last but one
///    and the flow controller last.
/// Needs, from the parent container: UserDataManager, GameConfigManager, LevelConfigManager,
/// AdManager and (optionally) ResourceManager. Run it before the scene's first frame.
void InstallLevelFlow(engine::Container& sceneContainer, engine::GameObject& root,
                      const LevelFlowContent& content);

}  // namespace Game::Installers
