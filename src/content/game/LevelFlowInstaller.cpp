/*
 * Assembles the level flow in two phases: first everything is bound into the container, then each
 * part's OnInstaller runs against it. Components are taken from one scan of the loaded scenes, and
 * those not found there are added to the root object. Machines also go into a registry, through
 * which they are later installed as a group. The phases must not be mixed, since a part may
 * resolve another as soon as its OnInstaller runs.
 */
#include "content/game/LevelFlowInstaller.h"

#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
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

/// The first component of each exact type in the loaded scenes, in the order a search by type
/// visits them. One walk over the scene instead of one per type: the scene is shown in the frame
/// this runs, and a walk per type cost it over a millisecond. Exact types are enough: the flow's
/// components have no subclasses.
class FirstOfType {
public:
    // Without a runtime the map stays empty, so every lookup fails and the flow creates all its
    // components itself. typeid on the dereferenced pointer gives the dynamic type, and
    // try_emplace keeps the first component met when a type occurs twice. Components being
    // destroyed are skipped so that none of them gets bound. There is no test for active objects,
    // so machines that a builder has switched off can be found too.
    FirstOfType() {
        engine::Runtime* rt = engine::Runtime::TryGet();
        if (!rt) return;
        const engine::SceneManager& scenes = rt->scenes();
        for (size_t i = 0; i < scenes.loadedSceneCount(); ++i)
            for (const auto& go : scenes.loadedScene(i)->objects())
                for (const auto& component : go->components())
                    if (!component->isDestroying())
                        _first.try_emplace(std::type_index(typeid(*component)), component.get());
    }
    template <typename T>
    T* Find() const {
        // The key is the exact dynamic type, which is what makes the static_cast valid. An object
        // of a class derived from T would not be found under T.
        auto it = _first.find(std::type_index(typeid(T)));
        return it != _first.end() ? static_cast<T*>(it->second) : nullptr;
    }

private:
    std::unordered_map<std::type_index, engine::Component*> _first;
};

// The scan is a snapshot and does not learn of components added here. Call this once per type: a
// second call for a missing type would add and bind a second component.
template <typename T>
T& FindOrAdd(const FirstOfType& scene, engine::Container& c, engine::GameObject& root) {
    T* found = scene.Find<T>();
    if (!found) found = root.AddComponent<T>();
    c.BindInstance<T>(found);
    return *found;
}

/// Binds a machine by its own type (the HUD and tests look some up) and registers it by state.
template <typename T>
T& AddMachine(const FirstOfType& scene, engine::Container& c, engine::GameObject& root,
              Game::Managers::MechanicRegistry& registry) {
    // Binding and registering belong together: a machine that is bound but not registered would be
    // skipped by the ForEach that runs OnInstaller.
    T& machine = FindOrAdd<T>(scene, c, root);
    registry.Register(machine);
    return machine;
}

}  // namespace

void InstallLevelFlow(engine::Container& c, engine::GameObject& root, const LevelFlowContent& content) {
    using namespace Game::Controllers;
    using namespace Game::Managers;

    // Taken once, before the first AddComponent, and shared by all the lookups below.
    const FirstOfType scene;
    auto& popup = FindOrAdd<PopupSystem::PopupController>(scene, c, root);
    auto& view = FindOrAdd<Game::Views::GameView>(scene, c, root);
    // A second key for the same object, so code that asks for GameHud and code that asks for
    // GameView share one view.
    c.BindInstance<Game::Views::GameHud>(&view);
    auto& game = FindOrAdd<GameManager>(scene, c, root);
    auto& level = FindOrAdd<LevelManager>(scene, c, root);
    auto& camera = FindOrAdd<CameraController>(scene, c, root);
    auto& tutorial = FindOrAdd<TutorialController>(scene, c, root);

    // Must exist before the machines, as AddMachine registers each one in it straight away.
    auto& registry = c.BindSingle<MechanicRegistry>();
    AddMachine<ColorMachineController>(scene, c, root, registry);
    AddMachine<PrintMachineController>(scene, c, root, registry);
    AddMachine<CutterMachineController>(scene, c, root, registry);
    AddMachine<MoneyCounterMachineController>(scene, c, root, registry);
    // The reference is kept because the bale controller reads this machine's picture at the end.
    auto& fligran = AddMachine<FligranMachineController>(scene, c, root, registry);
    AddMachine<SeparateMoneyController>(scene, c, root, registry);
    AddMachine<SortMachineController>(scene, c, root, registry);
    AddMachine<AtmController>(scene, c, root, registry);
    AddMachine<GiftController>(scene, c, root, registry);
    AddMachine<MoneyCatchController>(scene, c, root, registry);
    AddMachine<SortAtmMachineController>(scene, c, root, registry);

    // FindOrAdd does not fit here, because only a newly made pooler may be given pools. One found
    // in the scene keeps its own, and the templates in `content` are then not used for pooling.
    ObjectPooler* pooler = scene.Find<ObjectPooler>();
    if (!pooler) {
        engine::GameObject* poolObject = engine::CreateChild(root.transform(), "ObjectPooler");
        pooler = poolObject->AddComponent<ObjectPooler>();
        // Each entry pairs a pool's name with its template and size. The pools are set before the
        // binding, so no part can resolve the pooler without them.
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
    // Needs a factory, since the constructor takes templates that come from `content` and not from
    // the container.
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
    // A plain service, neither a scene component nor a registered machine, so its OnInstaller has
    // to be called by hand below.
    auto& bales = c.BindSingle<BaleCreateController>();
    // Skipped when a touch source is already bound, which avoids creating a second one.
    if (!c.HasBinding<TouchSystem::TouchInteractor>()) TouchSystem::TouchInteractor::InitializeTouchSystem(c);

    // From here on every binding is in place. A new part should be bound above this line, or those
    // installed earlier could not resolve it.
    popup.OnInstaller(c);
    view.OnInstaller(c);
    camera.OnInstaller(c);
    tutorial.OnInstaller(c);
    // Reaches all the registered machines, so a new one needs only its AddMachine line and no call
    // of its own here.
    registry.ForEach([&c](MechanicController& machine) { machine.OnInstaller(c); });
    bales.OnInstaller(c);
    // The cutter's notes carry the picture the watermark machine settled on.
    engine::Ref<FligranMachineController> watermark = &fligran;
    // The picture is asked for on each call and not stored, so the bales follow whatever the
    // machine currently holds. Once the machine is gone the source yields null, which its user
    // must accept.
    bales.SetWatermarkSource(
        [watermark] { return watermark ? watermark->GetCurrentMoneyFiligranSprite() : nullptr; });
    // These two come last so that the parts they direct are already installed when their own
    // OnInstaller runs.
    level.OnInstaller(c);
    game.OnInstaller(c);
}

}  // namespace Game::Installers
