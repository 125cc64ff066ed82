#include <gtest/gtest.h>

#include "machines/GameSceneFixture.h"
#include "engine/render/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "level/MechanicRegistry.h"
#include "vault/AtmController.h"
#include "vault/AtmScreenController.h"
#include "vault/CreditCard.h"
#include "vault/CreditCardController.h"
#include "vault/MoneyOnScreen.h"

namespace vaulttest {
namespace {

using Game::Controllers::AtmController;
using System::LevelStates;

class AtmMachine : public machinestest::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        physics = std::make_unique<engine::PhysicsWorld>();
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        physics.reset();
    }
    std::unique_ptr<engine::PhysicsWorld> physics;
    void OpenAtm(int completed = 0) {
        Open({{completed + 1, {8}}}, "A", "C", completed);
        StartLevel(2.0f);
        ASSERT_EQ(level->LevelState, LevelStates::OnAtmMachineState);
        atm = &Game::Installers::GameInstaller::MainContainer->Resolve<AtmController>();
        card = atm->CardController()->GetCreditCard();
        ASSERT_NE(card, nullptr);
    }
    static engine::Touch At(glm::vec3 world) {
        engine::Touch t;
        t.position = glm::vec2(engine::Camera::main()->WorldToScreenPoint(world));
        return t;
    }
    /// A finger on the card dragged towards `to` in `steps` moves, one frame each.
    void Drag(glm::vec3 from, glm::vec3 to, int steps = 30) {
        game->OnTouchBegin(At(from));
        Step(1);
        for (int i = 1; i <= steps; ++i) {
            game->OnTouchMoved(At(from + (to - from) * (static_cast<float>(i) / steps)));
            Step(1);
        }
    }
    AtmController* atm = nullptr;
    Game::GameObjects::CreditCard* card = nullptr;
};

TEST_F(AtmMachine, Debug) {
    OpenAtm();
    EXPECT_TRUE(card->ReadyToUse);
    {
        engine::RaycastHit hit;
        auto* cam = engine::Camera::main();
        glm::vec2 p = At(card->StartPosition).position;
        bool ok = engine::Physics::Raycast(cam->ScreenPointToRay({p, 0.0f}), hit, 300.0f);
        std::printf("ray %d %s  p=%f %f cam=%f %f %f\n", ok, ok ? hit.gameObject()->name().c_str() : "-", p.x, p.y,
                    cam->transform().position().x, cam->transform().position().y, cam->transform().position().z);
    }
    Drag(card->StartPosition, atm->CardController()->SlotEntryPoint());
    EXPECT_FALSE(atm->CardController()->IsCardOutOfSelfArea());
    EXPECT_TRUE(card->IsInMachine);
    std::printf("card %f %f %f slot %d\n", card->transform().position().x, card->transform().position().y,
                card->transform().position().z, card->IsOnSlot);
}

}  // namespace
}  // namespace vaulttest
