/*
 * Runs the map's interface from injection to leaving. OnInject picks the close button and binds it
 * to Close, Start begins the ambience and sizes the banner backdrop, and map items then request
 * clones of the tag and button templates, which PlaceOnWorldCanvas positions from world points.
 * The _closing flag is shared by Close and OnDestroy, so the ambience is stopped once whichever
 * way the scene ends.
 */
#include "map/MapCanvasManager.h"

#include "config/GameRules.h"
#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "feedback/AudioManager.h"
#include "map/MapCameraController.h"
#include "map/MapMoneyDisplay.h"
#include "map/MapPriceTag.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "ui/transitions/TransitionCanvas.h"
#include "ui/widgets/ButtonBase.h"
#include "ui/widgets/SafeAreaUtil.h"
#include "userdata/UserDataManager.h"

namespace Game::Map {

void MapCanvasManager::OnInject(Game::UI::TransitionCanvas* transitionCanvas,
                                Game::User::UserDataManager* userDataManager) {
    _transitionCanvas = transitionCanvas;
    _userDataManager = userDataManager;
    if (auto* locked = _lockedImg.Get()) locked->SetActive(false);
    if (!_camera) _camera = engine::Camera::main();

    // Variant A keeps the back button and B keeps the X; with other values neither is hidden here,
    // and both lead to Close.
    const std::string& variant = Game::Config::GameRules::MapCloseButton;
    if (variant == "A" && _closeButtonX) _closeButtonX->gameObject().SetActive(false);
    if (variant == "B" && _closeButtonBack) _closeButtonBack->gameObject().SetActive(false);
    _onClose = engine::Delegate<>::Bind(this, &MapCanvasManager::Close);
    for (ButtonBase* button : {_closeButtonBack.Get(), _closeButtonX.Get()})
        if (button) button->OnClickEvent = _onClose;

    _audioManager = engine::FindObjectOfType<Game::Audio::AudioManager>(true);
}

void MapCanvasManager::Start() {
    if (auto* audio = _audioManager.Get()) {
        audio->Play(Game::Audio::AudioType::AtmosferKiyi, true);
        audio->Play(Game::Audio::AudioType::MapOpenning);
    }
    engine::ui::RectTransform* back = _bannerWhiteBack.Get();
    engine::ui::Canvas* canvas = _mainCanvas.Get();
    // A positive scale factor is required because the banner height is divided by it. A banner of
    // 150 at scale 1.5 with a bottom area of 40 gives 100 + 40 = 140.
    if (back && canvas && canvas->scaleFactor() > 0.0f) {
        const float height =
            SafeAreaUtil::BannerHeight() / canvas->scaleFactor() + SafeAreaUtil::BottomAreaHeight();
        back->SetSizeDelta({back->sizeDelta().x, height});
    }
}

void MapCanvasManager::OnDestroy() {
    // The ambience loops on a manager that outlives the scene.
    if (!_closing)
        if (auto* audio = _audioManager.Get()) audio->Stop(Game::Audio::AudioType::AtmosferKiyi);
}

Game::Audio::AudioManager* MapCanvasManager::audioManager() const {
    return _audioManager.Get();
}

void MapCanvasManager::SetMoneyText(int64_t amount, bool animate) {
    if (MapMoneyDisplay* display = _moneyText.Get()) display->SetMoney(amount, animate);
}

// Returns null, after logging, when the template or layer is not set, so callers check before
// using the result.
engine::GameObject* MapCanvasManager::Clone(const engine::Prefab& prefab) {
    engine::ui::RectTransform* layer = _worldCanvas.Get();
    if (!prefab || !layer) {
        LogSystem::LogManager::LogError(this, "No template or floating layer for a map item's button");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(prefab, &layer->transform());
    // Activates the copy so that it shows even if the template builds an inactive object.
    go->SetActive(true);
    return go;
}

ButtonBase* MapCanvasManager::GetAdButton() {
    engine::GameObject* go = Clone(_adButton);
    return go ? go->GetComponent<ButtonBase>() : nullptr;
}

MapPriceTag* MapCanvasManager::GetPriceTag() {
    engine::GameObject* go = Clone(_priceTag);
    return go ? go->GetComponent<MapPriceTag>() : nullptr;
}

// Turns the world point into an offset from the screen centre, then undoes the canvas scale and
// the layer's own scale. On a 1080-pixel-wide screen, a point at x = 810 is 270 from the centre;
// canvas scale 1.5 makes that 180, and layer scale 1.2 makes it 150. The result holds for the
// current view only, so call it again after the ground or size changes.
void MapCanvasManager::PlaceOnWorldCanvas(engine::ui::RectTransform& element, const glm::vec3& world) const {
    engine::Camera* cam = _camera.Get();
    engine::ui::RectTransform* layer = _worldCanvas.Get();
    if (!cam || !layer) return;
    engine::ui::Canvas* canvas = layer->gameObject().GetComponentInParent<engine::ui::Canvas>();
    const float factor = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    const float layerScale =
        layer->transform().localScale().x > 0.0f ? layer->transform().localScale().x : 1.0f;
    const glm::vec3 screen = cam->WorldToScreenPoint(world);
    const glm::vec2 half = glm::vec2(engine::Camera::screenSize()) * 0.5f;
    // Centre anchors make the anchored position count from the middle, matching the subtraction of
    // half the screen.
    element.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    element.SetAnchoredPosition((glm::vec2(screen) - half) / factor / layerScale);
    // A tag drawn in world units grows on screen as the camera closes in; the layer's own scale
    // (the pinch) takes that back.
    const float size =
        cam->orthographicSize > 0.0f ? MapCameraController::InitialZoom / cam->orthographicSize : 1.0f;
    // With a first size of 5 and a current size of 2.5, the element is drawn at scale 2.
    element.transform().SetLocalScale({size, size, 1.0f});
}

void MapCanvasManager::Close() {
    if (_closing) return;
    // Set before anything else, so a second click or a nested call returns at once.
    _closing = true;
    // Without user data or progress, the event reports level 0.
    const int level =
        _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
    DefaultNamespace::QuillonAnalyticManager::SendButtonEvent(
        "map_close:" + Game::Config::GameRules::MapCloseButton, level);
    if (auto* audio = _audioManager.Get()) audio->Stop(Game::Audio::AudioType::AtmosferKiyi);
    for (ButtonBase* button : {_closeButtonBack.Get(), _closeButtonX.Get()})
        if (button) button->OnClickEvent = nullptr;
    if (LoadGameScene)
        LoadGameScene();
    else
        LogSystem::LogManager::LogError(this, "No way back to the game scene");
}

}  // namespace Game::Map
