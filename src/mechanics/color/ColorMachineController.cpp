/*
 * Runs a paint-pouring stage: holding a finger down drains the active tube, and lifting it scores
 * where the paint stopped against that tube's mark. InitColorMachine builds the row, dresses the
 * on-screen note and picks the first tube; OnTouch then drives draining, scoring and the step to
 * the next tube. A verdict inside a band adds to a running progress value, which becomes the
 * bad-note percentage after the last tube, while a miss fails the level at once. _isStateReady
 * holds back draining and scoring until the marks have settled, and _successState blocks both
 * after a failure. SetSceneReferences must run before OnInstaller, which derives the row length
 * and the scoring bands from it.
 */
#include "mechanics/color/ColorMachineController.h"

#include <algorithm>
#include <cmath>

#include "config/GameRules.h"
#include "core/EventExtensionMethods.h"
#include "core/LogManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/CameraController.h"
#include "level/GameEvents.h"
#include "level/GameHud.h"
#include "level/GameManager.h"
#include "level/LevelImageController.h"
#include "level/LevelManager.h"
#include "level/TutorialController.h"
#include "model/LevelData.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "userdata/UserDataManager.h"

namespace Game::Controllers {

using Game::Audio::AudioType;
using LogSystem::LogManager;

namespace {
// Also the wait for a tube without a slider, so the machine becomes ready after the same time
// either way.
constexpr float kMarkMoveSeconds = 1.0f;
constexpr float kBadgeSeconds = 1.0f;
constexpr float kStateDoneDelay = 1.0f;
const glm::vec4 kWhite{1.0f};
const glm::vec4 kFailRed{1.0f, 0.0f, 0.0f, 1.0f};

// Accepts null, so callers can pass optional parts of a tube or note without checking them first.
void ShowObject(engine::Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}
}  // namespace

void ColorMachineController::SetSceneReferences(const SceneReferences& r) {
    _colorTubeStartPoint = r.ColorTubeStartPoint;
    _colorTubeEndPoint = r.ColorTubeEndPoint;
    _colorTubeMaterial = r.ColorTubeMaterial;
    _moneySpriteMaterial = r.MoneySpriteMaterial;
    _defaultColorTube = r.DefaultColorTube;
    // Null entries keep their slot, because the position in this list decides an image's role:
    // dropping one would shift every later layer.
    _moneyImages.clear();
    for (engine::ui::Image* image : r.MoneyImages) _moneyImages.emplace_back(image);
    _colorSuccessInterval = r.ColorSuccessInterval;
    _colorPerfectInterval = r.ColorPerfectInterval;
}

void ColorMachineController::OnInstaller(engine::Container& c) {
    _gameEvents = c.TryResolve<Game::Managers::GameEvents>();
    _levelImageController = c.TryResolve<LevelImageController>();
    _gameView = c.TryResolve<Game::Views::GameHud>();
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _cameraController = c.TryResolve<CameraController>();
    _userDataManager = c.TryResolve<Game::User::UserDataManager>();
    _tutorialController = c.TryResolve<TutorialController>();
    _gameManager = c.TryResolve<Game::Managers::GameManager>();
    _quillonAnalyticManager = c.TryResolve<DefaultNamespace::QuillonAnalyticManager>();
    _flowSpeed = 4500.0f;
    // With either point absent the distance stays as it was, 0 at first, and CreateTubes then
    // places the whole row at one z.
    if (_colorTubeStartPoint && _colorTubeEndPoint)
        _distanceStartAndEnd =
            glm::distance(_colorTubeStartPoint->localPosition(), _colorTubeEndPoint->localPosition());
    for (auto& tube : _allColorTubes)
        if (tube && tube->ColorMesh) tube->Scale = tube->ColorMesh->localScale();
    // The authored bands go in and the chosen ones overwrite them in the same fields, so from here
    // on CurrentBands and the scoring see the difficulty's values. A new difficulty has no effect
    // until this runs again.
    ColorScoring::Bands bands = ColorScoring::BandsFor(Game::Config::GameRules::TubeDifficulty,
                                                       {_colorSuccessInterval, _colorPerfectInterval});
    _colorSuccessInterval = bands.Success;
    _colorPerfectInterval = bands.Perfect;
}

void ColorMachineController::OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch&) {
    using Game::Managers::TouchEventKind;
    // Until the level manager sets this flag every touch is dropped, the release included, so the
    // tap that starts the level cannot pour or score.
    if (!_levelManager || !_levelManager->CameraMovedAfterTapToStart) return;
    switch (kind) {
        case TouchEventKind::Begin:
            OnTouchBegin();
            break;
        case TouchEventKind::Moved:
        // A still finger must drain as steadily as a moving one, so both kinds share one path.
        case TouchEventKind::Stationary:
            TouchStationary();
            break;
        case TouchEventKind::Ended:
            TouchEnded();
            break;
        default:
            break;
    }
}

void ColorMachineController::OnCameraArrived() {
    // The camera can reach the machine while the menu is still up: the marks wait for the tap.
    if (_levelManager && _levelManager->LevelState == System::LevelStates::OnMenuState) return;
    // If the early return above was taken, _barsShown is still false and Update shows the marks
    // once the level is live.
    ShowTubeBars();
}

void ColorMachineController::ShowTubeBars() {
    _barsShown = true;
    for (ColorTube* tube : GetAllColorTubes())
        if (tube->ColorBarCanvas) tube->ColorBarCanvas->SetActive(true);
}

int ColorMachineController::CompletedLevel() const {
    // Without a player record the count is 0, the same as for a new player.
    return _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
}

void ColorMachineController::PlaySound(AudioType type) {
    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(type, false, 0.0f, 1.0f);
}

engine::ui::Image* ColorMachineController::MoneyImage(size_t index) const {
    // A slot past the end and an image that no longer exists both come back as null, so a scene
    // with fewer layers simply skips those effects.
    return index < _moneyImages.size() ? _moneyImages[index].Get() : nullptr;
}

// The slider is the authority because it is what the player sees; TargetScaleY serves only tubes
// without one. During the opening slide the slider's value is still moving, which is why scoring
// waits for _isStateReady.
float ColorMachineController::MarkOf(const ColorTube& tube) const {
    return tube.ColorSlider ? tube.ColorSlider->value() : tube.TargetScaleY;
}

// The returned pointers are for immediate use: the next InitColorMachine destroys these tubes and
// builds others.
std::vector<ColorTube*> ColorMachineController::GetAllColorTubes() const {
    std::vector<ColorTube*> out;
    out.reserve(_allColorTubes.size());
    for (const auto& tube : _allColorTubes)
        if (tube) out.push_back(tube.Get());
    return out;
}

void ColorMachineController::InitColorMachine() {
    if (Game::Views::GameHud* hud = _gameView.Get()) {
        // The indicator is on while the completed count is 0 or 1 and off from 2 upwards.
        if (CompletedLevel() < 2)
            hud->EnableMoneyIndicator();
        else
            hud->DisableMoneyIndicator();
    }

    // The controller is reused from level to level, so everything the last run left is cleared
    // before anything is built. _successState is reset in CreateTubes.
    _isStateReady = false;
    _isDone = false;
    _skipWhenLive = false;
    _barsShown = false;
    _allColorTubes.clear();
    _activeColorTube.Reset();
    _badMoneyPercentage = 0;
    if (_levelManager) _levelManager->SetBadMoneyPercentage(0);
    _progressValue = 0.0f;
    if (_gameView) _gameView->SetColorProgressSliderValue(0.0f);

    _currentLevelData = _levelManager ? _levelManager->CurrentLevelData : nullptr;
    // No level data means a count of 0, which builds no tube and leads to the skip branch below.
    _colorTubeCount = _currentLevelData ? static_cast<int>(_currentLevelData->TubeColors.size()) : 0;

    // The order matters: PrepareScreenNote paints the tubes CreateTubes has just made, and
    // InitActiveTube mixes its target from the colour stored there.
    CreateTubes();
    PrepareScreenNote();
    if (_activeColorTube) {
        InitActiveTube();
    } else {
        // Nothing to pour: the level goes on as if every tube had been perfect.
        LogManager::LogError(this, "No colour tube could be built; the colour machine is skipped");
        // Only noted here, since this runs while the state is still being entered; Update hands
        // over once the state is live and the camera has moved.
        _skipWhenLive = true;
    }
    if (_gameView) _gameView->InitOnColorState();
    if (_gameView) _gameView->OnColorState();
}

void ColorMachineController::Update() {
    // Catches the case OnCameraArrived turned down because the menu was still up. _barsShown keeps
    // this from repeating every frame.
    if (!_barsShown && _levelManager &&
        _levelManager->LevelState == System::LevelStates::OnColorMachineState &&
        _levelManager->CameraMovedAfterTapToStart)
        ShowTubeBars();
    if (!_skipWhenLive || !_levelManager) return;
    if (_levelManager->LevelState != System::LevelStates::OnColorMachineState ||
        !_levelManager->CameraMovedAfterTapToStart)
        return;
    // Cleared before StateDone so the next mechanic is started once and not again on the following
    // frame.
    _skipWhenLive = false;
    _isDone = true;
    StateDone();
}

void ColorMachineController::CreateTubes() {
    // Removes every ColorTube the search finds, not just those this controller holds, so it has to
    // come before the new ones are instantiated.
    for (ColorTube* old : engine::FindObjectsOfType<ColorTube>()) engine::Destroy(&old->gameObject());

    if (!_defaultColorTube && _colorTubeCount > 0)
        LogManager::LogError(this, "The colour machine has no tube template");
    const ColorScoring::MarkRange range =
        ColorScoring::MarkRangeFor(Game::Config::GameRules::TubePlanePosition);
    const float startZ = _colorTubeStartPoint ? _colorTubeStartPoint->localPosition().z : 0.0f;
    engine::Ref<ColorMachineController> self = this;

    for (int i = 0; _defaultColorTube && i < _colorTubeCount; ++i) {
        engine::GameObject* go = engine::Instantiate(_defaultColorTube, &transform());
        ColorTube* tube = go ? go->GetComponent<ColorTube>() : nullptr;
        if (!tube) {
            LogManager::LogError(this, "The tube template carries no ColorTube; tube skipped");
            if (go) engine::Destroy(go);
            continue;
        }
        go->SetActive(true);
        // The id is the index of the level colour, so a tube that could not be built leaves a gap
        // in the ids.
        tube->TubeId = i;
        tube->IsActive = false;
        tube->IsSuccess = false;
        // A range with equal ends gives a fixed mark and skips the random draw.
        const float mark = range.Min == range.Max ? range.Min : engine::Random::Range(range.Min, range.Max);
        tube->TargetScaleY = mark;
        if (engine::ui::Slider* slider = tube->ColorSlider.Get()) {
            // The tween can outlast the tube, for instance when the row is rebuilt, so its
            // callbacks hold a reference they can test and not a bare pointer.
            engine::Ref<engine::ui::Slider> sliderRef = slider;
            engine::tween::To<float>([sliderRef] { return sliderRef ? sliderRef->value() : 0.0f; },
                                     [sliderRef](float v) {
                                         if (sliderRef) sliderRef->SetValue(v);
                                     },
                                     mark, kMarkMoveSeconds, slider)
                .OnComplete([self] {
                    if (self) self->_isStateReady = true;
                });
        } else {
            // Without a slider nothing slides, but the ready flag must still be set, or this tube
            // could never be drained or scored.
            engine::tween::DelayedCall(
                kMarkMoveSeconds,
                [self] {
                    if (self) self->_isStateReady = true;
                },
                this);
        }
        ShowObject(tube->ColorLineArrow.Get(), false);
        const glm::vec3 local = go->transform().localPosition();
        // Dividing by count + 1 leaves a gap before the first tube and after the last. With a
        // distance of 12 and three tubes the step is 3, so they stand 3, 6 and 9 below the start
        // point's z.
        const float step = _distanceStartAndEnd / static_cast<float>(_colorTubeCount + 1);
        go->transform().SetLocalPosition({local.x, local.y, startZ - step * static_cast<float>(i + 1)});
        if (tube->ColorBarCanvas) tube->ColorBarCanvas->SetActive(false);
        _allColorTubes.emplace_back(tube);
    }

    // The first tube is the one whose TubeId equals the numeric value of this step. If no tube has
    // that id, _activeColorTube stays empty and InitColorMachine takes the skip branch.
    _colorSteps = ColorSteps::Blue;
    _successState = SuccessState::FullSuccess;
    _activeColorTube.Reset();
    for (auto& tube : _allColorTubes)
        if (tube && tube->TubeId == static_cast<int>(_colorSteps)) _activeColorTube = tube.Get();
}

// Looks in the cache, then in the image controller's catalogue, then loads the PNG itself with a
// rectangle covering the whole texture. An empty path or a picture found nowhere gives null.
std::shared_ptr<engine::Sprite> ColorMachineController::SpriteForImage(const std::string& imagePath) {
    if (imagePath.empty()) return nullptr;
    if (auto it = _noteSprites.find(imagePath); it != _noteSprites.end()) return it->second;
    // The catalogue names a sprite by the picture's file stem ("dollar_1_black").
    std::string stem = imagePath.substr(imagePath.find_last_of('/') + 1);
    // "notes/dollar_1_black.png" is now "dollar_1_black.png" and becomes "dollar_1_black". A path
    // without a slash or a dot also works: npos + 1 wraps to 0 above, and npos as a length keeps
    // the whole string here.
    stem = stem.substr(0, stem.find_last_of('.'));
    std::shared_ptr<engine::Sprite> sprite;
    if (_levelImageController)
        sprite = _levelImageController->GetSprite([&stem](const std::string& n) { return n == stem; });
    if (!sprite) {
        if (auto texture = engine::Texture::LoadPng(engine::Assets::Path(imagePath))) {
            sprite = std::make_shared<engine::Sprite>();
            sprite->name = stem;
            sprite->texture = texture;
            sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->width()),
                            static_cast<float>(texture->height())};
        }
    }
    if (!sprite) LogManager::LogWarning(this, "No picture for " + imagePath);
    // A failed lookup is stored too, so a missing picture is searched for and warned about once
    // per path.
    _noteSprites[imagePath] = sprite;
    return sprite;
}

// Writes the same colour to the note material and to the tinted layer, so the two cannot drift
// apart.
void ColorMachineController::SetNoteTint(const glm::vec4& color) {
    if (_moneySpriteMaterial) _moneySpriteMaterial->SetColor("_Color", color);
    if (engine::ui::Image* layer = MoneyImage(1)) layer->color = color;
}

// Stacks the note from three layers: the black note, the same picture tinted, and the coloured
// note on index 2. Missing level data leaves the sprites null but the layers still get set up.
void ColorMachineController::PrepareScreenNote() {
    _prevColor = kWhite;
    for (auto& image : _moneyImages) ShowObject(image.Get(), false);

    const System::MoneyData* kind = _currentLevelData ? _currentLevelData->MoneyData.get() : nullptr;
    std::shared_ptr<engine::Sprite> black = kind ? SpriteForImage(kind->BlackImage) : nullptr;
    std::shared_ptr<engine::Sprite> colored = kind ? SpriteForImage(kind->ColoredImage) : nullptr;
    if (engine::ui::Image* image = MoneyImage(0)) {
        image->sprite = black;
        image->color = kWhite;
        ShowObject(image, true);
    }
    // The material outlives a level, so the tint of the previous one has to be wiped here.
    SetNoteTint(kWhite);
    if (engine::ui::Image* image = MoneyImage(1)) {
        // The grey note tinted by the layer's colour reads as paint soaking into the paper.
        image->sprite = black;
        ShowObject(image, true);
    }
    if (engine::ui::Image* image = MoneyImage(2)) {
        image->sprite = colored;
        image->color = kWhite;
        // Starts invisible; pouring the last tube raises the alpha in TouchStationary.
        image->SetAlpha(0.0f);
        ShowObject(image, true);
    }

    for (int i = 0; i < static_cast<int>(_allColorTubes.size()); ++i) {
        ColorTube* tube = _allColorTubes[static_cast<size_t>(i)].Get();
        if (!tube || !_currentLevelData) continue;
        // The index stays in range because CreateTubes adds at most one tube per entry of
        // TubeColors.
        const glm::vec4 c = _currentLevelData->TubeColors[static_cast<size_t>(i)];
        // Each tube gets its own copy, since setting a colour on the shared material would repaint
        // the whole row.
        std::shared_ptr<engine::Material> paint =
            _colorTubeMaterial ? _colorTubeMaterial->Clone() : std::make_shared<engine::Material>("Paint");
        paint->SetColor("_Color", c);
        // The glow is half the paint colour: a channel of 0.8 emits 0.4, with alpha kept at 1.
        paint->SetColor("_EmissionColor", {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1.0f});
        if (tube->ColorMesh)
            for (auto* r : tube->ColorMesh->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
                r->SetSharedMaterial(paint);
        if (tube->FluidMeshRenderer) tube->FluidMeshRenderer->SetSharedMaterial(paint);
        tube->Color = c;
        if (engine::ParticleSystem* liquid = tube->LiquidParticle.Get()) {
            engine::Transform& t = liquid->transform();
            // Only the first two child effects take the paint colour; further children keep their
            // own, and fewer are accepted.
            for (int k = 0; k < std::min(2, t.childCount()); ++k)
                if (auto* ps = t.GetChild(k)->gameObject().GetComponent<engine::ParticleSystem>())
                    ps->startColor = c;
        }
    }
}

void ColorMachineController::InitActiveTube() {
    ColorTube* active = _activeColorTube.Get();
    if (!active) return;
    // The image LevelFail turns red: tube 0 uses slot 1, the tinted layer, and tube 1 uses slot 2.
    // Past the end of the list this is null and the red is skipped.
    _activeMoneyImage = MoneyImage(static_cast<size_t>(active->TubeId) + 1);
    for (auto& tube : _allColorTubes) {
        if (!tube) continue;
        tube->IsActive = false;
        ShowObject(tube->ColorLineArrow.Get(), false);
        if (tube->Line) tube->Line->sprite = tube->DeactiveSprite;
        // Only the tube being poured shows its line: tubes stand closer than a line and its
        // arrow are long, so a neighbour's line would run under this tube's arrow.
        ShowObject(tube->Line.Get(), tube.Get() == active);
    }
    active->IsActive = true;
    ShowObject(active->ColorLineArrow.Get(), true);
    if (active->Line) active->Line->sprite = active->ActiveSprite;
    // Each pour goes halfway from the colour reached so far to the paint. From white, a paint of
    // (0, 0.2, 1) gives (0.5, 0.6, 1).
    _targetColor = glm::mix(_prevColor, active->Color, 0.5f);
}

void ColorMachineController::OnTouchBegin() {
    _finishPlayed = false;
    if (_activeColorTube) PlaySound(AudioType::PaintStart);
}

void ColorMachineController::TouchStationary() {
    ColorTube* active = _activeColorTube.Get();
    if (_successState != SuccessState::Fail && _isStateReady) {
        // One vibration request per hold, not one per frame; TouchEnded clears the flag and stops
        // it.
        if (!_hapticPlaying) {
            _hapticPlaying = true;
            Game::Managers::HapticManager::LightImpact(5.0f, true);
        }
        if (active && active->ColorMesh && active->FillLevel() > 0.0f) {
            Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr;
            // Started again only after the last play has ended, otherwise each frame of the hold
            // would stack another voice.
            if (audio && !audio->IsPlaying(AudioType::PaintProgress))
                audio->Play(AudioType::PaintProgress, false, 0.0f, 1.0f);
            if (active->LiquidParticle && !active->LiquidParticle->isPlaying()) {
                active->LiquidParticle->Play();
                if (active->LiquidAnimator) active->LiquidAnimator->SetTrigger("PlayIdle");
            }
            glm::vec3 scale = active->ColorMesh->localScale();
            // Scaling by the frame time makes the drain independent of frame rate. At a flow speed
            // of 4500 the local y scale loses 4500 / 20000 = 0.225 per second of holding.
            scale.y -= _flowSpeed * engine::Time::deltaTime() / 20000.0f;
            active->ColorMesh->SetLocalScale(scale);
        } else if (active && !_finishPlayed) {
            // Once per hold: a finger resting on an empty column would otherwise start a voice
            // every frame.
            _finishPlayed = true;
            PlaySound(AudioType::PaintFinish);
            if (active->LiquidAnimator) active->LiquidAnimator->SetTrigger("PlayFinish");
        }
    }
    if (!active) return;
    const float mark = MarkOf(*active);
    // How far the paint has come from full to its mark. With a mark of 0.4 and a level of 0.7 this
    // is 0.3 / 0.6 = 0.5; at or below the mark it stays 1. A mark of 1 would divide by zero, so it
    // counts as reached.
    const float f = mark < 1.0f ? std::clamp((1.0f - active->FillLevel()) / (1.0f - mark), 0.0f, 1.0f) : 1.0f;
    // The last tube fades in the finished coloured note; the earlier ones only shift the tint.
    if (!_allColorTubes.empty() && _allColorTubes.back() == active) {
        if (engine::ui::Image* colored = MoneyImage(2)) colored->SetAlpha(f);
    } else {
        SetNoteTint(glm::mix(_prevColor, _targetColor, f));
    }
}

void ColorMachineController::TouchEnded() {
    // This cleanup comes before the early return so the vibration also stops when the hold ends on
    // a failed or unready machine.
    _hapticPlaying = false;
    _finishPlayed = false;
    Game::Managers::HapticManager::StopContinuous();
    ColorTube* active = _activeColorTube.Get();
    if (_successState == SuccessState::Fail || !active || !_isStateReady) return;
    PlaySound(AudioType::PaintFinish);
    if (active->LiquidAnimator) active->LiquidAnimator->SetTrigger("PlayFinish");
    if (active->CylinderAnimator) active->CylinderAnimator->SetTrigger("PlayFluid");
    // Lifting the finger is final for this tube, however short the hold was. The verdict must be
    // stored first, because it decides whether the row moves on.
    CalculateValueOfColor();
    if (_successState != SuccessState::Fail) SetActiveNextTube();
}

void ColorMachineController::PlayBadge(ColorTube& tube, size_t spriteIndex) {
    engine::ui::Image* badge = tube.SuccessImage.Get();
    if (!badge) return;
    if (!tube.SuccessSprites.empty())
        badge->sprite = tube.SuccessSprites[std::min(spriteIndex, tube.SuccessSprites.size() - 1)];
    engine::Transform& t = badge->transform();
    const glm::vec3 p = t.localPosition();
    // The targets are relative to the badge's present pose: a y of 40 rises to 80 and a scale of
    // 0.5 grows to 1.5 while it fades out.
    engine::tween::LocalMove(t, {p.x, 2.0f * p.y, p.z}, kBadgeSeconds);
    engine::tween::Scale(t, 3.0f * t.localScale().x, kBadgeSeconds);
    engine::tween::Fade(*badge, 0.0f, kBadgeSeconds);
}

void ColorMachineController::CalculateValueOfColor() {
    ColorTube* tube = _activeColorTube.Get();
    if (!tube) return;
    // Shown before the verdict is known because every outcome plays a badge on this image.
    ShowObject(tube->SuccessImage.Get(), true);
    const SuccessState verdict = ColorScoring::Evaluate(MarkOf(*tube), tube->FillLevel(),
                                                        {_colorSuccessInterval, _colorPerfectInterval});
    switch (verdict) {
        case SuccessState::FullSuccess: {
            PlaySound(AudioType::PaintTruePoint);
            if (tube->CircleParticle) tube->CircleParticle->Play();
            LogManager::Log(this, "Success Full");
            tube->IsSuccess = true;
            _successState = SuccessState::FullSuccess;
            // Shares add up over the row, and SetActiveNextTube turns the sum into the bad-note
            // percentage after the last tube.
            _progressValue += ColorScoring::ProgressShare(verdict, _colorTubeCount);
            if (_gameView) _gameView->SetColorProgressSliderValue(_progressValue);
            const int count = static_cast<int>(tube->SuccessSprites.size());
            // Sprite 0 is for a fail and 1 for a plain success, so full successes draw from 2
            // upwards. PlayBadge limits the index when the list is short.
            PlayBadge(*tube, static_cast<size_t>(engine::Random::Range(2, count)));
            break;
        }
        case SuccessState::Success:
            LogManager::Log(this, "Success");
            PlayBadge(*tube, 1);
            tube->IsSuccess = true;
            _successState = SuccessState::Success;
            _progressValue += ColorScoring::ProgressShare(verdict, _colorTubeCount);
            if (_gameView) _gameView->SetColorProgressSliderValue(_progressValue);
            break;
        case SuccessState::Fail:
            PlayBadge(*tube, 0);
            // No share is added on a miss. LevelFail sets _successState itself, which is what
            // stops TouchEnded from moving on.
            LevelFail();
            break;
    }
}

void ColorMachineController::SetActiveNextTube() {
    ColorTube* current = _activeColorTube.Get();
    if (!current) return;
    current->IsActive = false;
    ColorTube* next = nullptr;
    // The next tube is found by id, not by place in the list, and finding none means the row is
    // finished.
    for (auto& tube : _allColorTubes)
        if (tube && tube->TubeId == current->TubeId + 1) next = tube.Get();
    if (next) {
        // The next blend starts from this tube's full target, even if the pour stopped short of
        // the mark. The tint then steps to that target when the next hold begins.
        _prevColor = _targetColor;
        _activeColorTube = next;
        InitActiveTube();
        return;
    }
    if (_successState == SuccessState::Fail) return;
    // With no active tube, touches during the closing delay can neither drain nor score anything.
    _activeColorTube.Reset();
    _badMoneyPercentage = ColorScoring::BadMoneyPercentage(_progressValue);
    // Published before ColorStateDone, so the level manager already holds the final percentage
    // when the stage reports its end.
    if (_levelManager) _levelManager->SetBadMoneyPercentage(_badMoneyPercentage);
    _isDone = true;
    LogManager::Log(this, "next state");
    if (_levelManager) {
        _levelManager->DisableTutorialHand();
        _levelManager->ColorStateDone();
    }
    engine::Ref<ColorMachineController> self = this;
    // The handover waits one second, the same time the last badge takes to fade. The machine may
    // be gone by then, so the callback tests its reference first.
    engine::tween::DelayedCall(
        kStateDoneDelay,
        [self] {
            if (!self) return;
            if (Game::Audio::AudioManager* audio =
                    self->_levelManager ? self->_levelManager->AudioManager() : nullptr)
                audio->Stop(AudioType::PaintAmbience, 0.0f);
            self->StateDone();
        },
        this);
}

// Ends the level from the colour stage: switches off the tubes, reddens the active note layer,
// reports the failure and then raises the event. The active tube stays set, but _successState
// keeps later touches from draining or scoring it.
void ColorMachineController::LevelFail() {
    for (auto& tube : _allColorTubes) {
        if (!tube) continue;
        tube->IsActive = false;
        ShowObject(tube->ColorLineArrow.Get(), false);
    }
    if (_activeMoneyImage) _activeMoneyImage->color = kFailRed;
    LogManager::Log(this, "Fail");
    PlaySound(AudioType::Detected);
    if (_levelManager) _levelManager->DisableTutorialHand();
    if (_quillonAnalyticManager)
        _quillonAnalyticManager->LevelFailed(CompletedLevel(), "_color_");
    else
        LogManager::LogWarning(this, "No analytics manager: the colour failure is not reported");
    // The level state and the verdict are both set before OnLevelFailed is raised, so listeners
    // that read them see the failure and not a running stage.
    if (_levelManager) _levelManager->LevelState = System::LevelStates::OnUiState;
    _successState = SuccessState::Fail;
    if (_gameEvents) Helpers::Utils::SafeInvoke(_gameEvents->OnLevelFailed);
}

void ColorMachineController::StateDone() {
    Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr;
    // Reached from the delayed call, which has already stopped this sound, and straight from
    // Update on the skip path, where it may still be playing.
    if (audio && audio->IsPlaying(AudioType::PaintAmbience)) audio->Stop(AudioType::PaintAmbience, 0.0f);
    if (_levelManager) _levelManager->StartNextMechanic();
}

}  // namespace Game::Controllers
