/*
 * Opens one level and checks four vault machines twice over: the scene must hold a single instance
 * of each controller, and the level's registry must return that very object for the matching
 * state. The counts come first and stop the test on failure, because the pointer comparisons after
 * them mean something only when there is one object to find.
 */
#include <gtest/gtest.h>

#include "VaultFixture.h"
#include "engine/core/Prefab.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "vault/AtmController.h"
#include "vault/GiftController.h"
#include "vault/MoneyCatchController.h"
#include "vault/SortAtmMachineController.h"

namespace vaulttest {
namespace {

using System::LevelStates;

template <typename T>
size_t CountInScene() {
    return engine::FindObjectsOfType<T>(true).size();
}

using VaultScene = VaultSceneTest;

// A machine built twice leaves one copy unregistered, yet its colliders still catch the
// registered machine's touches (a sort-ATM card that could never be dragged).
TEST_F(VaultScene, TheGameSceneBuildsEachVaultMachineOnceAndRegistersThatOne) {
    Open({{1, {9}}});
    ASSERT_EQ(CountInScene<Game::Controllers::AtmController>(), 1u);
    ASSERT_EQ(CountInScene<Game::Controllers::SortAtmMachineController>(), 1u);
    ASSERT_EQ(CountInScene<Game::Controllers::MoneyCatchController>(), 1u);
    ASSERT_EQ(CountInScene<Game::Controllers::GiftController>(), 1u);
    const auto& registry = level->Registry();
    // Addresses are compared, so a registry entry pointing at another copy of the same controller
    // fails even though its type is right.
    EXPECT_EQ(registry.Find(LevelStates::OnAtmMachineState),
              engine::FindObjectOfType<Game::Controllers::AtmController>(true));
    EXPECT_EQ(registry.Find(LevelStates::OnSortAtmMachineState),
              engine::FindObjectOfType<Game::Controllers::SortAtmMachineController>(true));
    EXPECT_EQ(registry.Find(LevelStates::OnMoneyCatchState),
              engine::FindObjectOfType<Game::Controllers::MoneyCatchController>(true));
    EXPECT_EQ(registry.Find(LevelStates::OnGiftState),
              engine::FindObjectOfType<Game::Controllers::GiftController>(true));
}

}  // namespace
}  // namespace vaulttest
