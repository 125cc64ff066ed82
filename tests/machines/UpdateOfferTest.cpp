#include "machines/GameSceneFixture.h"

#include "config/GameConfigManager.h"
#include "config/GameConfigManagerBase.h"
#include "engine/core/Prefab.h"
#include "ui/popup/UpdatePopup.h"

namespace machinestest {
namespace {

using Helpers::UI::UpdatePopup::UpdatePopup;

class UpdateOffer : public GameSceneTest {
protected:
    void TearDown() override {
        Helpers::Config::GameConfigManagerBase::SetApplicationVersion(MINTLINE_VERSION);
        GameSceneTest::TearDown();
    }
};

TEST_F(UpdateOffer, TheGameSceneAsksOnceWhenTheConfigurationNamesANewerVersion) {
    struct Case {
        const char* installed;
        bool offered;
    };
    // The built-in configuration's latest version is this build's own.
    for (const Case& k : {Case{MINTLINE_VERSION, false}, Case{"0.5", true}}) {
        SCOPED_TRACE(k.installed);
        TearDown();
        SetUp();
        Helpers::Config::GameConfigManagerBase::SetApplicationVersion(k.installed);
        // Up to the first game scene of the run.
        for (int i = 0; i < 60 * 10 && !Game::Installers::GameInstaller::MainContainer; ++i) Step(1);
        Step(1);
        auto* popup = engine::FindObjectOfType<UpdatePopup>();
        ASSERT_NE(popup, nullptr) << "the game scene holds the update request";
        Step(1);
        EXPECT_EQ(popup->isOffered(), k.offered);
        auto& config = app->container().Resolve<Helpers::Config::GameConfigManager>();
        EXPECT_EQ(config.IsUpdatePopupOpened, k.offered);
        if (!k.offered) continue;
        // Not asked again when the scene is built anew in the same run.
        Open({{1, {1, 2}}});
        popup = engine::FindObjectOfType<UpdatePopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->isOffered());
    }
}

}  // namespace
}  // namespace machinestest
