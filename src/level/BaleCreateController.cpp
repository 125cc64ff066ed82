/*
 * Builds bales from pooled objects and lays them out with sizes measured once from the note
 * templates. OnInstaller resolves the collaborators and passes them to Setup, which has to run
 * before a bale is built because the spacing fields come from it. CreateBale groups notes into
 * slices under a root, CreateSmallBale stacks them straight under the root, and both draw a note's
 * quality through ApplyQuality. CreateSortBales fetches ready-made bundles, resets them and
 * returns a member list.
 */
#include "level/BaleCreateController.h"

#include <algorithm>

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "level/LevelManager.h"
#include "level/LevelObjectController.h"
#include "level/MoneyObject.h"
#include "level/ObjectPooler.h"
#include "level/SortBale.h"

namespace Game::Controllers {

using LogSystem::LogManager;

namespace {

const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};
// How much of a note's top face its watermark overlay covers.
constexpr float kWatermarkShare = 0.8f;
// Large-bale notes lie face down: half a turn about the vertical axis.
const glm::quat kHalfTurn = engine::Transform::EulerToQuat({0.0f, 180.0f, 0.0f});

/// Size of a template's mesh along x or y, times its own scale, and its stored position.
struct TemplateSize {
    glm::vec3 meshSize{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 position{0.0f};
    bool hasMesh = false;
};

// Spawns a throwaway copy to read mesh bounds, scale and position from live components, then
// destroys it at once so no probe stays in the scene. An empty prefab returns the defaults: zero
// size and hasMesh false.
TemplateSize Measure(const engine::Prefab& prefab) {
    TemplateSize out;
    if (!prefab) return out;
    engine::GameObject* probe = engine::Instantiate(prefab, nullptr);
    if (auto* filter = probe->GetComponent<engine::MeshFilter>(); filter && filter->mesh()) {
        out.meshSize = filter->mesh()->bounds().size();
        out.hasMesh = true;
    }
    out.scale = probe->transform().localScale();
    out.position = probe->transform().localPosition();
    engine::DestroyImmediate(probe);
    return out;
}

}  // namespace

void BaleCreateController::OnInstaller(engine::Container& container) {
    auto* objects = container.TryResolve<LevelObjectController>();
    if (!objects) {
        LogManager::LogError(this, "No note templates are bound; bales stay empty");
        return;
    }
    // Either pointer may be null: Pool() falls back to the shared instance, and the level lookups
    // test the manager first.
    Setup(*objects, container.TryResolve<Game::Managers::LevelManager>(),
          container.TryResolve<Game::Managers::ObjectPooler>());
}

void BaleCreateController::Setup(LevelObjectController& objects, Game::Managers::LevelManager* levelManager,
                                 Game::Managers::ObjectPooler* pooler) {
    _levelObjectController = &objects;
    _levelManager = levelManager;
    _pooler = pooler;
    // These hold addresses, not copies, so the prefabs that `objects` hands out must outlive their
    // use here.
    _moneyObject = &objects.GetMoneyObject();
    _moneyEdgeObject = &objects.GetMoneyEdgeObject();
    TemplateSize note = Measure(*_moneyObject);
    TemplateSize edge = Measure(*_moneyEdgeObject);
    if (!note.hasMesh || !edge.hasMesh)
        LogManager::LogWarning(this, "A note template has no mesh; its size reads as 0");
    // A mesh 2 wide at scale 0.5 gives a step of 1. Without a mesh the step is 0, and notes pile
    // up on one spot along that axis.
    _scaleX = note.meshSize.x * note.scale.x;
    _scaleY = note.meshSize.y * note.scale.y;
    // Despite the Y in its name this is the edge's width along x; CreateBale uses it to place the
    // first note beside the edge.
    _scaleEdgeY = edge.meshSize.x * edge.scale.x;
    _moneyTemplatePosition = note.position;
    _allSortBales.clear();
}

Game::Managers::ObjectPooler* BaleCreateController::Pool() const {
    // A pool given to Setup wins. Otherwise the shared instance is read on each call, so one
    // registered after Setup is still found; the result can be null.
    return _pooler ? _pooler.Get() : Game::Managers::ObjectPooler::Instance.Get();
}

bool BaleCreateController::DrawBadMoney(int badMoneyPercentage) {
    // The lowest draw is 1, so a percentage of 0 never marks a note bad, while 100 always does.
    return engine::Random::Range(1, 100) <= badMoneyPercentage;
}

std::shared_ptr<engine::Material> BaleCreateController::MaterialFor(const System::NoteMaterial& surface,
                                                                    bool bad) {
    if (_materialResolver) return _materialResolver(surface, bad);
    // Without a resolver every surface still gets one shared material per texture name.
    std::string key = (bad ? "bad:" : "clear:") + surface.Texture;
    // The prefix in the key keeps the two qualities apart even when they name the same texture, so
    // tinting the bad material leaves clear notes alone. The reference lets the new material be
    // stored in place for later notes.
    auto& slot = _materials[key];
    if (!slot) {
        slot = std::make_shared<engine::Material>(surface.Texture.empty() ? key : surface.Texture);
        if (bad) slot->color = {0.62f, 0.66f, 0.55f, 1.0f};
    }
    return slot;
}

void BaleCreateController::ApplyQuality(engine::GameObject& note, int badMoneyPercentage) {
    bool bad = DrawBadMoney(badMoneyPercentage);
    // Written for both outcomes, so a reused note loses its earlier flag. It comes before the
    // level check, so the flag is set even when there is no money data and the material stays as
    // it was.
    if (auto* money = note.GetComponent<Game::GameObjects::MoneyObject>()) money->IsBadMoney = bad;
    const System::LevelData* level = _levelManager ? _levelManager->CurrentLevelData.get() : nullptr;
    if (!level || !level->MoneyData) return;
    if (auto* renderer = note.GetComponent<engine::MeshRenderer>())
        renderer->SetSharedMaterial(
            MaterialFor(bad ? level->MoneyData->BadMaterial : level->MoneyData->ClearMaterial, bad));
}

void BaleCreateController::SetFligran(engine::GameObject& note) {
    // The overlay is looked for on the first child; a note without one, or without a sprite
    // renderer there, is left untouched.
    if (note.transform().childCount() == 0) return;
    auto* picture = note.transform().GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>();
    if (!picture) return;
    std::shared_ptr<engine::Sprite> sprite = _watermarkSource ? _watermarkSource() : nullptr;
    if (!sprite) {
        picture->SetEnabled(false);
        return;
    }
    // Fitted to the note's top face whatever the picture's pixel size, or it would spread far
    // past the note as a pale sheet over the whole bale.
    const glm::vec2 pictureSize = sprite->size() / std::max(sprite->pixelsPerUnit, 1e-3f);
    if (auto* filter = note.GetComponent<engine::MeshFilter>();
        filter && filter->mesh() && pictureSize.x > 0.0f && pictureSize.y > 0.0f) {
        const glm::vec3 face = filter->mesh()->bounds().size();
        // The smaller ratio keeps the picture's proportions and fits it within both sides. A 2 by
        // 1 face and a 1 by 1 picture give 0.8 * min(2, 1) = 0.8.
        const float fit = kWatermarkShare * std::min(face.x / pictureSize.x, face.z / pictureSize.y);
        picture->transform().SetLocalScale(glm::vec3(fit, fit, 1.0f));
    }
    picture->SetEnabled(true);
    picture->SetSprite(std::move(sprite));
}

// Returns null without a pool or a root object, but a shorter bale if the pool fails to give a
// slice or note partway. A missing edge is skipped, and a sliceCount of 0 leaves a bare root.
engine::GameObject* BaleCreateController::CreateBale(int moneyCount, int sliceCount,
                                                     const glm::vec3& createPoint, int badMoneyPercentage) {
    Game::Managers::ObjectPooler* pool = Pool();
    if (!pool) {
        LogManager::LogError(this, "No object pool in the scene; no bale is built");
        return nullptr;
    }
    // The template's stored position shifts the slices and notes; the root itself sits at
    // createPoint without that offset.
    _xPos = createPoint.x + _moneyTemplatePosition.x;
    _yPos = createPoint.y + _moneyTemplatePosition.y;
    _zPos = createPoint.z + _moneyTemplatePosition.z;

    engine::GameObject* root = pool->SpawnFromPool("Bale", createPoint, kNoRotation);
    if (!root) return nullptr;
    root->transform().SetParent(nullptr, true);

    const System::LevelData* level = _levelManager ? _levelManager->CurrentLevelData.get() : nullptr;
    // Notes are stamped only in the cutter machine state with FligranMachine enabled; a missing
    // manager or level counts as no.
    const bool stampFligran = _levelManager &&
                              _levelManager->LevelState == System::LevelStates::OnCutterMachineState &&
                              level && level->FligranMachine && level->FligranMachine->IsEnable;

    for (int a = 0; a < sliceCount; ++a) {
        // Slices rise by twice the note height: with _scaleY at 0.1, the first three sit 0, 0.2
        // and 0.4 above _yPos.
        const float sliceY = _yPos + 2.0f * _scaleY * static_cast<float>(a);
        engine::GameObject* slice = pool->SpawnFromPool("Slice", {_xPos, sliceY, _zPos}, kNoRotation);
        if (!slice) break;
        if (engine::GameObject* edge =
                pool->SpawnFromPool("MoneyEdge", {_xPos, sliceY, _zPos}, kNoRotation)) {
            edge->transform().SetParent(&slice->transform(), true);
            // Edges bypass ApplyQuality: they are flagged bad whatever the percentage, and their
            // material is not changed.
            if (auto* money = edge->GetComponent<Game::GameObjects::MoneyObject>()) money->IsBadMoney = true;
        }
        for (int i = 0; i < moneyCount; ++i) {
            // Notes run towards negative x, starting half an edge plus half a note away from the
            // edge's position. With notes 2 wide and an edge 1 wide, they lie 1.5, 3.5 and 5.5
            // from _xPos.
            const float x = _xPos - (_scaleX * static_cast<float>(i) + _scaleEdgeY * 0.5f + _scaleX * 0.5f);
            engine::GameObject* note = pool->SpawnFromPool("Money", {x, sliceY, _zPos}, kHalfTurn);
            if (!note) break;
            // Hidden first, since a reused note may still show an old watermark; SetFligran turns
            // it on again where stamping applies.
            if (note->transform().childCount() > 0)
                if (auto* picture =
                        note->transform().GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>())
                    picture->SetEnabled(false);
            ApplyQuality(*note, badMoneyPercentage);
            if (stampFligran) SetFligran(*note);
            note->transform().SetParent(&slice->transform(), true);
        }
        slice->transform().SetParent(&root->transform(), true);
    }
    return root;
}

engine::GameObject* BaleCreateController::CreateSmallBale(int moneyCount, const glm::vec3& createPoint,
                                                          int badMoneyPercentage, const glm::vec3& rotation) {
    Game::Managers::ObjectPooler* pool = Pool();
    if (!pool) {
        LogManager::LogError(this, "No object pool in the scene; no bale is built");
        return nullptr;
    }
    engine::GameObject* root = pool->SpawnFromPool("Bale", createPoint, kNoRotation);
    if (!root) return nullptr;
    root->transform().SetParent(nullptr, true);
    const System::LevelData* level = _levelManager ? _levelManager->CurrentLevelData.get() : nullptr;
    for (int i = 0; i < moneyCount; ++i) {
        // The step is 1.6 note heights, tighter than the 2 between slices: with _scaleY at 0.1,
        // notes sit 0, 0.16 and 0.32 above createPoint. The template offset is not applied here.
        glm::vec3 at{createPoint.x, createPoint.y + _scaleY * 1.6f * static_cast<float>(i), createPoint.z};
        engine::GameObject* note = pool->SpawnFromPool("Money", at, kNoRotation);
        if (!note) break;
        ApplyQuality(*note, badMoneyPercentage);
        // Falls back to 0 without money data, so a reused note does not keep an older value.
        _levelMoneyValue = level && level->MoneyData ? level->MoneyData->Value : 0;
        if (auto* money = note->GetComponent<Game::GameObjects::MoneyObject>())
            money->MoneyValue = _levelMoneyValue;
        note->transform().SetParent(&root->transform(), true);
    }
    // Turned last, once the notes are children, so the finished stack rotates as one block about
    // the root.
    root->transform().SetEulerAngles(rotation);
    return root;
}

// The returned reference is to a member that the next call, or Setup, clears; copy it to keep the
// bundles longer. The bundles all spawn at createPoint, with no spacing between them.
std::vector<Game::GameObjects::SortBale*>& BaleCreateController::CreateSortBales(
    int baleCount, const glm::vec3& createPoint) {
    _allSortBales.clear();
    // The clamp matters because a negative count would turn into a huge size_t; the loop below
    // then simply does not run.
    _allSortBales.reserve(static_cast<size_t>(std::max(baleCount, 0)));  // one growth, not one per doubling
    Game::Managers::ObjectPooler* pool = Pool();
    if (!pool) {
        LogManager::LogError(this, "No object pool in the scene; no sort bales are built");
        return _allSortBales;
    }
    for (int i = 0; i < baleCount; ++i) {
        engine::GameObject* obj = pool->SpawnFromPool("SortBale", createPoint, kNoRotation);
        if (!obj) break;
        // An object without this component is left out, so the list can be shorter than baleCount.
        if (auto* bale = obj->GetComponent<Game::GameObjects::SortBale>()) {
            // A pooled bundle may come back from another machine still marked sorted or on target.
            bale->ResetSortState();
            _allSortBales.push_back(bale);
        }
    }
    return _allSortBales;
}

}  // namespace Game::Controllers
