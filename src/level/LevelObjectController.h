/*
 * Holds three prefabs from construction on and lends them out read-only.
 */
#pragma once
#include "engine/core/Prefab.h"

namespace Game::Controllers {

/// The note, edge-piece and cutter templates the content provides to the level.
class LevelObjectController {
public:
    // Takes the prefabs by value and moves them into the fields, so callers can hand over theirs
    // with std::move.
    LevelObjectController(engine::Prefab moneyPrefab, engine::Prefab moneyEdgePrefab,
                          engine::Prefab cutterPrefab)
        : _moneyPrefab(std::move(moneyPrefab)),
          _moneyEdgePrefab(std::move(moneyEdgePrefab)),
          _cutterPrefab(std::move(cutterPrefab)) {}

    // The reference points into this object and must not outlive it.
    const engine::Prefab& GetMoneyObject() const { return _moneyPrefab; }
    const engine::Prefab& GetMoneyEdgeObject() const { return _moneyEdgePrefab; }
    const engine::Prefab& GetCutterObject() const { return _cutterPrefab; }

private:
    engine::Prefab _moneyPrefab;
    engine::Prefab _moneyEdgePrefab;
    engine::Prefab _cutterPrefab;
};

}  // namespace Game::Controllers
