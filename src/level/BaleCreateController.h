#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Container.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "model/MoneyData.h"

namespace Game::GameObjects {
class SortBale;
}
namespace Game::Managers {
class LevelManager;
class ObjectPooler;
}  // namespace Game::Managers

namespace Game::Controllers {

class LevelObjectController;
class LevelImageController;

/// Builds the stacks the machines work on, entirely from the scene's pools: large bales
/// (slices of notes beside an edge piece), small bales (a column of notes) and sort bales.
class BaleCreateController {
public:
    static constexpr const char* kLogName = "Game.Controllers.BaleCreateController";

    /// Turns a money kind's surface into the material a note renderer shows.
    using MaterialResolver =
        std::function<std::shared_ptr<engine::Material>(const System::NoteMaterial&, bool bad)>;

    BaleCreateController() = default;

    /// Takes the templates and measures them; the level, pool and watermark machine are
    /// resolved when bound (the pool falls back to ObjectPooler::Instance).
    void OnInstaller(engine::Container& container);
    /// The same wiring without a container (tests, tools). Any of the pointers may be null.
    void Setup(LevelObjectController& objects, Game::Managers::LevelManager* levelManager,
               Game::Managers::ObjectPooler* pooler = nullptr);

    /// The watermark picture the cutter's notes carry (the watermark machine's choice);
    /// none when unset or when it answers null.
    using WatermarkSource = std::function<std::shared_ptr<engine::Sprite>()>;
    void SetWatermarkSource(WatermarkSource source) { _watermarkSource = std::move(source); }

    /// `sliceCount` slices of `moneyCount` notes, stacked two note thicknesses apart; every
    /// slice holds its edge piece first, then its notes towards -x. The root's children are
    /// the slices, bottom first.
    engine::GameObject* CreateBale(int moneyCount, int sliceCount, const glm::vec3& createPoint,
                                   int badMoneyPercentage);
    /// `moneyCount` notes 1.6 note thicknesses apart, each worth the level's money value; the
    /// root is then turned to `rotation` (Euler degrees).
    engine::GameObject* CreateSmallBale(int moneyCount, const glm::vec3& createPoint, int badMoneyPercentage,
                                        const glm::vec3& rotation);
    /// `baleCount` sort bales at one point. The same list object is refilled by every call.
    std::vector<Game::GameObjects::SortBale*>& CreateSortBales(int baleCount, const glm::vec3& createPoint);

    /// Draws a note's quality: 1..99 against the percentage, so 0 or less is always good and
    /// 99 or more always bad.
    static bool DrawBadMoney(int badMoneyPercentage);

    void SetMaterialResolver(MaterialResolver resolver) { _materialResolver = std::move(resolver); }

    float NoteWidth() const { return _scaleX; }
    float NoteThickness() const { return _scaleY; }
    float EdgeWidth() const { return _scaleEdgeY; }

private:
    Game::Managers::ObjectPooler* Pool() const;
    void ApplyQuality(engine::GameObject& note, int badMoneyPercentage);
    void SetFligran(engine::GameObject& note);
    std::shared_ptr<engine::Material> MaterialFor(const System::NoteMaterial& surface, bool bad);

    const engine::Prefab* _moneyObject = nullptr;
    const engine::Prefab* _moneyEdgeObject = nullptr;
    float _xPos = 0.0f, _yPos = 0.0f, _zPos = 0.0f;
    float _scaleX = 0.0f;
    float _scaleY = 0.0f;
    float _scaleEdgeY = 0.0f;
    glm::vec3 _moneyTemplatePosition{0.0f};
    int _levelMoneyValue = 0;
    std::vector<Game::GameObjects::SortBale*> _allSortBales;

    engine::Ref<Game::Managers::LevelManager> _levelManager;
    // A plain service of the scene's container, which outlives every scene component.
    LevelObjectController* _levelObjectController = nullptr;
    WatermarkSource _watermarkSource;
    engine::Ref<Game::Managers::ObjectPooler> _pooler;
    MaterialResolver _materialResolver;
    std::unordered_map<std::string, std::shared_ptr<engine::Material>> _materials;
};

}  // namespace Game::Controllers
