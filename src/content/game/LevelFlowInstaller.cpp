#include "content/game/LevelFlowInstaller.h"

#include "core/LogManager.h"
#include "engine/core/Prefab.h"
#include "hud/GameView.h"
#include "input/TouchInteractor.h"
#include "level/BaleCreateController.h"
#include "level/CameraController.h"
#include "level/GameEvents.h"
#include "level/GameManager.h"
#include "level/LevelImageController.h"
#include "level/LevelManager.h"
#include "level/LevelObjectController.h"
#include "level/MechanicRegistry.h"
#include "level/ObjectPooler.h"
#include "level/ResourceManager.h"
#include "level/TutorialController.h"
#include "mechanics/color/ColorMachineController.h"
#include "mechanics/counter/MoneyCounterMachineController.h"
#include "mechanics/cutter/CutterMachineController.h"
#include "mechanics/fligran/FligranMachineController.h"
#include "mechanics/print/PrintMachineController.h"
#include "mechanics/separate/SeparateMoneyController.h"
#include "mechanics/sort/SortMachineController.h"
#include "ui/popup/PopupController.h"
#include "vault/AtmController.h"
#include "vault/GiftController.h"
#include "vault/MoneyCatchController.h"
#include "vault/SortAtmMachineController.h"

namespace Game::Installers {

namespace {

constexpr const char* kLogName = "Game.Installers.LevelFlowInstaller";

template <typename T>
T& FindOrAdd(engine::Container& c, engine::GameObject& root) {
    T* found = engine::FindObjectOfType<T>(true);
    if (!found) found = root.AddComponent<T>();
    c.BindInstance<T>(found);
    return *found;
}

/// Binds a machine by its own type (the HUD and tests look some up) and registers it by state.
template <typename T>
T& AddMachine(engine::Container& c, engine::GameObject& root, Game::Managers::MechanicRegistry& registry) {
    T& machine = FindOrAdd<T>(c, root);
    registry.Register(machine);
    return machine;
}

}  // namespace

void InstallLevelFlow(engine::Container& c, engine::GameObject& root, const LevelFlowContent& content) {
    using namespace Game::Controllers;
    using namespace Game::Managers;

    auto& popup = FindOrAdd<PopupSystem::PopupController>(c, root);
    auto& view = FindOrAdd<Game::Views::GameView>(c, root);
    c.BindInstance<Game::Views::GameHud>(&view);
    auto& game = FindOrAdd<GameManager>(c, root);
    auto& level = FindOrAdd<LevelManager>(c, root);
    auto& camera = FindOrAdd<CameraController>(c, root);
    auto& tutorial = FindOrAdd<TutorialController>(c, root);

    auto& registry = c.BindSingle<MechanicRegistry>();
    AddMachine<ColorMachineController>(c, root, registry);
    AddMachine<PrintMachineController>(c, root, registry);
    AddMachine<CutterMachineController>(c, root, registry);
    AddMachine<MoneyCounterMachineController>(c, root, registry);
    auto& fligran = AddMachine<FligranMachineController>(c, root, registry);
    AddMachine<SeparateMoneyController>(c, root, registry);
    AddMachine<SortMachineController>(c, root, registry);
    AddMachine<AtmController>(c, root, registry);
    AddMachine<GiftController>(c, root, registry);
    AddMachine<MoneyCatchController>(c, root, registry);
    AddMachine<SortAtmMachineController>(c, root, registry);

    ObjectPooler* pooler = engine::FindObjectOfType<ObjectPooler>(true);
    if (!pooler) {
        engine::GameObject* poolObject = engine::CreateChild(root.transform(), "ObjectPooler");
        pooler = poolObject->AddComponent<ObjectPooler>();
        pooler->Pools = {
            {"Bale", content.Bale, PoolSizes::Bale},
            {"Slice", content.Slice, PoolSizes::Slice},
            {"MoneyEdge", content.MoneyEdge, PoolSizes::MoneyEdge},
            {"Money", content.Money, PoolSizes::Money},
            {"SortBale", content.SortBale, PoolSizes::SortBale},
        };
    }
    c.BindInstance<ObjectPooler>(pooler);

    c.BindSingle<GameEvents>();
    c.BindSingle<LevelObjectController>([&content](engine::Container&) {
        return std::make_shared<LevelObjectController>(content.Money, content.MoneyEdge, content.Cutter);
    });
    if (!c.HasBinding<ResourceManager>()) {
        LogSystem::LogManager::LogWarning(kLogName,
                                          "No sprite catalogue is bound; the scene gets an empty one");
        auto empty =
            std::make_shared<ResourceManager>(ResourceManager::TextLoader{}, ResourceManager::SheetLoader{});
        c.BindInstance<ResourceManager>(empty);
    }
    c.BindSingle<LevelImageController>([&content](engine::Container& cc) {
        return std::make_shared<LevelImageController>(cc.Resolve<ResourceManager>(),
                                                      content.CreditCardMaterials);
    });
    auto& bales = c.BindSingle<BaleCreateController>();
    if (!c.HasBinding<TouchSystem::TouchInteractor>()) TouchSystem::TouchInteractor::InitializeTouchSystem(c);

    popup.OnInstaller(c);
    view.OnInstaller(c);
    camera.OnInstaller(c);
    tutorial.OnInstaller(c);
    registry.ForEach([&c](MechanicController& machine) { machine.OnInstaller(c); });
    bales.OnInstaller(c);
    // The cutter's notes carry the picture the watermark machine settled on.
    engine::Ref<FligranMachineController> watermark = &fligran;
    bales.SetWatermarkSource(
        [watermark] { return watermark ? watermark->GetCurrentMoneyFiligranSprite() : nullptr; });
    level.OnInstaller(c);
    game.OnInstaller(c);
}

}  // namespace Game::Installers
