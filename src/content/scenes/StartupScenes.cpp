/*
 * Builds the start-up scenes in code and chains them, from the splash through the agreement,
 * opening and loading to the game and the map. Start registers a builder under each scene's name,
 * subscribes to the load event and loads the first scene. The opening's builder creates the
 * service components and installs them into the container that StartupChain owns; the game and map
 * scenes are given that same container. The cover for later scene changes sits in a static here
 * while the scene manager only points at it, so the destructor withdraws that pointer before it
 * unloads the scenes.
 */
#include "content/scenes/StartupScenes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ClientEnvironment.h"
#include "config/GameConfigManagerBase.h"
#include "content/audio/GameAudio.h"
#include "content/game/GameInstaller.h"
#include "content/game/GameLooks.h"
#include "content/game/GameScene.h"
#include "content/map/MapItems.h"
#include "content/map/MapScene.h"
#include "content/money/MoneyKinds.h"
#include "content/scenes/StartupWidgets.h"
#include "content/ui/PopupPrefabs.h"
#include "core/CurrencyTyper.h"
#include "core/LogManager.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "level/LevelConfigManager.h"
#include "level/ResourceManager.h"
#include "map/data/MapDataManager.h"
#include "scenes/ContainerManager.h"
#include "scenes/LoadingView.h"
#include "scenes/MapInstaller.h"
#include "scenes/OpeningInstaller.h"
#include "scenes/OpeningView.h"
#include "scenes/SplashLogoPopup.h"
#include "scenes/StartupClock.h"
#include "scenes/TavoSceneManager.h"
#include "scenes/UserAgreementPopup.h"
#include "services/internet/InternetConnection.h"
#include "ui/messages/InfoText.h"
#include "ui/transitions/TransitionCanvas.h"
#include "ui/widgets/TavoSlider.h"
#include "userdata/PrefsManager.h"
#include "userdata/UserDataManager.h"

namespace Game::Content {

namespace {

namespace ui = engine::ui;
using namespace StartupUi;
using engine::Transform;
using Looks::Hex;

const glm::vec4 kWhite{1.0f};
const glm::vec4 kInk = Hex(0x2D2150);
const glm::vec4 kSky = Hex(0x46C8B4);
const glm::vec4 kRays = Hex(0xFFFFFF, 0.16f);

/// The run's scene-change cover, once the opening scene has built it.
SceneUtils::SceneTransition& AppTransitionSlot() {
    // A function static keeps one address for the run, which AppTransition relies on: the cover
    // can be filled or emptied in place while the pointer to it stays good.
    static SceneUtils::SceneTransition transition;
    return transition;
}

/// Tells the start-up clock that the game scene runs its first frame, then goes; the figure is
/// taken when that frame is on screen.
class GameSceneReadyProbe : public engine::Component {
public:
    // The sceneLoaded handler creates a new probe on every load of the game scene, and the first
    // Update destroys it, so the clock is told once for each load.
    void Update() override {
        SceneUtils::StartupClock::GameSceneStarted();
        engine::Destroy(&gameObject());
    }
};

// Yoyo plays every other loop backwards, so growing and shrinking each take the given seconds:
// with 1.04 and 0.8 the logo swells by 4% and is back at its size after 1.6 seconds.
void Breathe(engine::Transform& t, float scale, float seconds) {
    engine::tween::Scale(t, scale, seconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

/// The file of the game scene's sound in `row` (the file its loader asks for), if there is one.
std::optional<std::string> GameSoundFile(size_t row) {
    // The row is not checked against the table here; the caller keeps it below SoundRows().size().
    return engine::Assets::Find("sounds/" + std::string(Game::Audio::AudioTypeName(SoundRows()[row].type)) +
                                ".wav");
}

/// Starts decoding the notes' sheet during the loading bar rather than in the game scene's first
/// frame, which draws notes; the sprite catalogue keeps it for the run.
void KeepGameArt() {
    engine::Container* app = Game::Installers::ContainerManager::MainContainer;
    auto* resources = app ? app->TryResolve<Game::Managers::ResourceManager>() : nullptr;
    // The sprite itself is dropped, as the lookup is made only to get the sheet loaded. Searching
    // backwards from position 0 can match only at the start of the name, which makes this a prefix
    // test. Without a container or a resource manager the step does nothing and loading goes on.
    if (resources)
        resources->GetSprite([](const std::string& name) { return name.rfind("dollar_", 0) == 0; });
}

/// The loading bar's work, a frame's worth each: the notes' sheet first (it decodes on a worker
/// meanwhile), then the sounds, then each money kind's note pictures.
std::vector<std::function<bool()>> LoadingSteps() {
    // A step's result says whether it is finished. The steps that return true need a single call,
    // while a long sound's step passes on what its reader reports, so it can be called again until
    // the file is through.
    std::vector<std::function<bool()>> steps{[] {
        KeepGameArt();
        return true;
    }};
    // The game scene's sounds are read and kept for the run, so neither its first build nor a
    // build after the map reads them: a frame's worth of bytes each, a long one in parts.
    constexpr std::uintmax_t kSoundBytesPerFrame = 256 * 1024;
    std::vector<std::string> batch;
    std::uintmax_t batchBytes = 0;
    // Turns the sounds gathered so far into one step. An empty batch adds none, so no frame is
    // spent on nothing. The list is moved into the step, and the clear that follows puts the
    // moved-from vector back into a known empty state for the next batch.
    auto endBatch = [&] {
        if (batch.empty()) return;
        steps.push_back([files = std::move(batch)] {
            for (const std::string& file : files) engine::AudioClip::Keep(file);
            return true;
        });
        batch.clear();
        batchBytes = 0;
    };
    for (size_t row = 0; row < SoundRows().size(); ++row) {
        const auto file = GameSoundFile(row);
        if (!file) continue;
        // With an error code a failed size lookup does not throw, but the size it returns is then
        // meaningless, so each use of it below checks the code first.
        std::error_code ec;
        const std::uintmax_t bytes = std::filesystem::file_size(*file, ec);
        if (!ec && bytes > kSoundBytesPerFrame) {
            // Closing the open batch first keeps the steps in the order of the sound table.
            endBatch();
            // The reader is shared because std::function may copy its callable, and every copy has
            // to carry on from the same place in the file.
            steps.push_back([reader = std::make_shared<engine::WavReader>(*file, true)] {
                return reader->Read(kSoundBytesPerFrame);
            });
            continue;
        }
        // Closes the batch when the next file would take it over the limit. With three files of
        // 100 KB the first two share a step at 200 KB; the third would make 300 KB, above 256, so
        // it starts a new batch.
        if (!ec && batchBytes > 0 && batchBytes + bytes > kSoundBytesPerFrame) endBatch();
        batch.push_back(*file);
        // A file of unknown size still joins the batch but counts as zero bytes.
        batchBytes += ec ? 0 : bytes;
    }
    // The last batch has no following file to close it, so without this call its sounds would be
    // left out.
    endBatch();
    // One step for each kind, making its clear and its bad material. The index is captured by
    // value because the step runs long after this loop has ended.
    for (size_t i = 0; i < MoneyKinds().size(); ++i)
        steps.push_back([i] {
            const auto& kind = MoneyKinds()[i];
            Looks::NoteMaterialFor(kind->ClearMaterial, false);
            Looks::NoteMaterialFor(kind->BadMaterial, true);
            return true;
        });
    return steps;
}

ui::RectTransform* Logo(engine::Transform* parent, glm::vec2 pos, float size) {
    ui::RectTransform* logo = Node("Logo", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {size, size}, pos);
    Sprite(logo, "logo")->preserveAspect = true;
    return logo;
}

}  // namespace

// ---------------------------------------------------------------- scenes

void PrefetchStartupArt() {
    Looks::UiSprite("logo");  // the first lookup reads the sheet's table and starts its decode
}

void BuildSplashScene(engine::Scene&, int nextBuildIndex) {
    ui::Canvas* canvas = Canvas("SplashCanvas", 0);
    Transform* c = &canvas->transform();
    Backdrop(c, kSky, kRays);
    ui::RectTransform* logo = Logo(c, {0, 80}, 760);
    ui::Text* tagline = Label(c, "MAKE IT. COUNT IT. SPEND IT.", 54, kWhite, {1000, 100}, {0, -420});
    tagline->color.a = 0.9f;
    auto* popup = canvas->gameObject().AddComponent<Game::UI::Popup::SplashLogoPopup>();
    // The index comes from Start, which works it out as the one after the splash's own.
    popup->_logo = &logo->transform();
    popup->NextBuildIndex = nextBuildIndex;
}

void BuildUserAgreementScene(engine::Scene&, const Game::App::StartupSettings& settings) {
    ui::Canvas* canvas = Canvas("AgreementCanvas", 0);
    Transform* c = &canvas->transform();
    Backdrop(c, kSky, kRays);
    ui::RectTransform* panel = Node("UserAgreementPopup", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 1000}, {0, 0});
    Sprite(panel, "panel_popup");
    ui::RectTransform* header =
        Node("Header", &panel->transform(), {0.5f, 1}, {0.5f, 1}, {760, 170}, {0, -20});
    Sprite(header, "panel_header");
    Label(&header->transform(), "WELCOME!", 76, kWhite);
    Label(&panel->transform(),
          "Before you start printing money, please read how we look after you and your data.", 46, kInk,
          {740, 260}, {0, 190});
    auto* popup = panel->gameObject().AddComponent<Game::UI::Popup::UserAgreementPopup>();
    popup->TermsOfUseUrl = settings.TermsOfUseUrl;
    popup->PrivacyPolicyUrl = settings.PrivacyPolicyUrl;
    // The button handlers hold this reference and test it before each call, so a click that
    // arrives once the popup is gone does nothing.
    engine::Ref<Game::UI::Popup::UserAgreementPopup> ref = popup;
    Button(&panel->transform(), "button_blue", "TERMS OF USE", {560, 110}, {0, -10})->OnClick = [ref] {
        if (ref) ref->OnTermsOfUseClicked();
    };
    Button(&panel->transform(), "button_purple", "PRIVACY POLICY", {560, 110}, {0, -140})->OnClick = [ref] {
        if (ref) ref->OnPrivacyPolicyClicked();
    };
    Label(&panel->transform(), "Tap ACCEPT to agree to both.", 40, kInk, {740, 80}, {0, -245});
    auto* accept = Button(&panel->transform(), "button_green", "ACCEPT", {600, 150}, {0, -375});
    accept->OnClick = [ref] {
        if (ref) ref->Accept();
    };
    popup->AcceptButton = &accept->gameObject();
}

void BuildOpeningScene(engine::Scene& scene, engine::Container& appContainer,
                       const Game::App::StartupSettings& settings) {
    ui::Canvas* canvas = Canvas("OpeningCanvas", 0);
    Transform* c = &canvas->transform();
    Backdrop(c, kSky, kRays);
    Breathe(Logo(c, {0, 160}, 640)->transform(), 1.04f, 0.8f);
    Label(c, "GETTING THE PRESSES READY...", 52, kWhite, {1000, 100}, {0, -360});

    engine::GameObject* services = engine::GameObject::Create("AppServices", &scene);
    auto* environment = services->AddComponent<Helpers::Config::ClientEnvironment>(settings.Environment);
    auto* levelConfig = services->AddComponent<Game::Config::LevelConfigManager>();
    levelConfig->SetMoneyDatas(MoneyKinds());
    auto* mapData = services->AddComponent<Game::Map::MapDataManager>();
    mapData->SetItemDatas(MapItemDatas());
    auto* internet = services->AddComponent<Helpers::Internet::InternetConnection>();
    Game::UI::TransitionCanvas* transition = UiPrefabs::BuildTransitionCanvas();
    Game::UI::InfoText* info = UiPrefabs::BuildInfoText();

    engine::GameObject* root = engine::GameObject::Create("Opening", &scene);
    auto* view = root->AddComponent<Game::Views::OpeningView>();
    auto* installer = root->AddComponent<Game::Installers::OpeningInstaller>();
    // The installer takes its inputs through these fields, so all of them have to be set before
    // Install is called.
    installer->_clientEnvironment = environment;
    installer->_levelConfigManager = levelConfig;
    installer->_mapDataManager = mapData;
    installer->_openingView = view;
    installer->_internetConnection = internet;
    installer->_infoText = info;
    installer->_transitionCanvas = transition;
    installer->Settings = settings;
    installer->Install(appContainer);
    // Scene changes after start-up (the map and back) go behind this cover.
    if (transition && appContainer.TryResolve<Game::UI::TransitionCanvas>() == transition) {
        AppTransitionSlot() = SceneUtils::SceneTransition::Of(*transition);
        SceneUtils::TavoSceneManager::AppTransition = &AppTransitionSlot();
    }
}

void BuildLoadingScene(engine::Scene&) {
    ui::Canvas* canvas = Canvas("LoadingCanvas", 0);
    Transform* c = &canvas->transform();
    Backdrop(c, kSky, kRays);
    Breathe(Logo(c, {0, 240}, 640)->transform(), 1.04f, 0.8f);

    ui::RectTransform* bar = Node("LoadingBar", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {820, 90}, {0, -300});
    Sprite(bar, "bar_background");
    // The anchors span the whole bar and the negative size shrinks the area from it: 820 by 90
    // becomes 796 by 66, which leaves the background visible as a rim around the fill.
    ui::RectTransform* fillArea = Node("FillArea", &bar->transform(), {0, 0}, {1, 1}, {-24, -24}, {0, 0});
    ui::RectTransform* fill = Fill("Fill", &fillArea->transform());
    Sprite(fill, "bar_fill_gold");
    auto* slider = fill->gameObject().AddComponent<Game::UI::TavoSlider>();
    ui::Text* value = Label(&bar->transform(), "0%", 50, kWhite);
    Label(c, "LOADING", 60, kWhite, {800, 100}, {0, -420});

    engine::GameObject* root = engine::GameObject::Create("Loading");
    auto* view = root->AddComponent<Game::Views::LoadingView>();
    view->_slider = slider;
    view->_loadingValueText = value;
    // The list is put together while this scene is being built, so sound files are looked up and
    // measured now; reading them is left to the steps.
    view->WhileWaiting = LoadingSteps();
}

// Builds and installs the map in a single call. The registration in Start spreads the same work
// over three steps, with Prepare ahead of Install.
void BuildMapScene(engine::Scene& scene, engine::Container& appContainer) {
    engine::GameObject* root = BuildMapTown(scene);
    auto* installer = root->AddComponent<Game::Installers::MapInstaller>();
    installer->Install(appContainer);
}

// ---------------------------------------------------------------- the chain

StartupChain::StartupChain(Game::App::StartupSettings settings)
    : _settings(std::move(settings)), _container(std::make_unique<engine::Container>()) {}

StartupChain::~StartupChain() {
    // Start may never have run, in which case there is no scene manager to unsubscribe from.
    // Otherwise the handler goes first, so it hears nothing more during the teardown.
    if (_scenes) _scenes->sceneLoaded -= _onSceneLoaded;
    // The pointer is cleared only while it still refers to this cover; one set by somebody else is
    // left alone.
    if (SceneUtils::TavoSceneManager::AppTransition == &AppTransitionSlot())
        SceneUtils::TavoSceneManager::AppTransition = nullptr;
    AppTransitionSlot() = {};
    // Scenes first, while the services they point into still exist; then the scene containers,
    // then the services.
    if (engine::Runtime* rt = engine::Runtime::TryGet()) rt->scenes().UnloadAll();
    // Cleared before the container is destroyed, or the global pointer would be left dangling.
    if (Game::Installers::ContainerManager::MainContainer == _container.get())
        Game::Installers::ContainerManager::MainContainer = nullptr;
    _container.reset();
}

// The builders registered here capture raw pointers to this object's container and settings, so
// the chain has to outlive every scene load that uses them.
void StartupChain::Start(engine::SceneManager& scenes, const std::string& firstScene) {
    _scenes = &scenes;
    engine::Container* app = _container.get();
    const Game::App::StartupSettings* settings = &_settings;
    // The splash's builder needs an index that is known only after registering, so the name is
    // registered first with an empty builder and then again with the real one. The agreement must
    // be registered straight after it, because the splash goes on to its own index plus one.
    const int splash = scenes.Register(kSplashScene, {});
    scenes.Register(kSplashScene, [next = splash + 1](engine::Scene& s) { BuildSplashScene(s, next); });
    scenes.Register("UserAgreement", [settings](engine::Scene& s) { BuildUserAgreementScene(s, *settings); });
    scenes.Register(SceneUtils::SceneName(SceneUtils::TavoScene::Opening),
                    [app, settings](engine::Scene& s) { BuildOpeningScene(s, *app, *settings); });
    scenes.Register(SceneUtils::SceneName(SceneUtils::TavoScene::Loading),
                    [](engine::Scene& s) { BuildLoadingScene(s); });
    RegisterGameScene(scenes, *app);
    // The town and its injections are built behind the scene on screen; the frame it is shown
    // only publishes its container and lays out the items for the money of now.
    scenes.RegisterInSteps(SceneUtils::SceneName(SceneUtils::TavoScene::Map), [app](engine::Scene& s) {
        // The steps run apart from each other and pass their results through these shared holders,
        // which are made anew for each load. If the town or the installer is gone by the time a
        // later step runs, that step does nothing.
        auto root = std::make_shared<engine::Ref<engine::GameObject>>();
        auto installer = std::make_shared<engine::Ref<Game::Installers::MapInstaller>>();
        return std::vector<engine::SceneStep>{
            [root, &s] { *root = BuildMapTown(s); },
            [root, installer, app] {
                if (engine::GameObject* town = root->Get()) {
                    *installer = town->AddComponent<Game::Installers::MapInstaller>();
                    installer->Get()->Prepare(*app);
                }
            },
            [installer, app] {
                if (Game::Installers::MapInstaller* i = installer->Get()) i->Install(*app);
            }};
    });

    // Kept in a member because the destructor needs the same delegate to unsubscribe.
    _onSceneLoaded = engine::Delegate<engine::Scene&>([](engine::Scene& scene) {
        // The map is not in this list, so loading it leaves no note on the start-up clock.
        for (const char* name : {"Splash", "UserAgreement", "Opening", "Loading", "Game"})
            if (scene.name() == name) SceneUtils::StartupClock::Note(name);
        if (scene.name() == SceneUtils::SceneName(SceneUtils::TavoScene::Game))
            engine::GameObject::Create("GameSceneReadyProbe", &scene)->AddComponent<GameSceneReadyProbe>();
    });
    // Subscribed before the first LoadScene below, so that the first scene's load is reported too.
    scenes.sceneLoaded += _onSceneLoaded;
    // The splash and the agreement wait seconds for nothing: the opening's reads, which need no
    // consent, are done meanwhile, so the opening's frame only takes them.
    if (firstScene == kSplashScene) {
        Helpers::Config::GameConfigManagerBase::ReadBuiltInAhead(_settings.Environment);
        Helpers::User::PrefsManager::ReadAhead(_settings.Environment, _settings.DataDirectory);
    }
    scenes.LoadScene(firstScene);
}

}  // namespace Game::Content
