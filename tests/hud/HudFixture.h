/*
 * Builds the small HUD scene that the HUD tests share and drives it without a real level flow.
 * SetUp creates the user data in a temporary folder, binds the user, events, services, level,
 * popups and view into one container, wires the UI fields by hand, and only then installs the
 * popup and the view. Tests change the user and level data, open the popup with OpenPopup and move
 * time with Advance. Events and service hooks end in counters and lists that the tests read back.
 * TearDown restores the static settings and deletes the folder.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "config/ClientEnvironment.h"
#include "config/GameRules.h"
#include "core/CurrencyTyper.h"
#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/GameView.h"
#include "hud/HudServices.h"
#include "hud/SuccessPopup.h"
#include "hud/SuccessRules.h"
#include "level/GameEvents.h"
#include "level/LevelManager.h"
#include "sdk/testing/FakeSdks.h"
#include "ui/popup/PopupController.h"
#include "ui/widgets/ButtonBase.h"
#include "userdata/UserDataManager.h"

namespace hudtest {

/// Counts the saves so a test can see a payout save exactly once.
class CountingUser : public Game::User::UserDataManager {
public:
    using UserDataManager::UserDataManager;
    int saves = 0;
    bool SaveUserData() override {
        // Counted before the base class does its work, so a save that fails is counted too.
        ++saves;
        return UserDataManager::SaveUserData();
    }
};

/// A bare scene with the popup, the HUD's money display, a level manager holding the day's data
/// and recording hooks; nothing else of the level flow.
class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rules are static and tests change them, so they are reset on the way in as well as
        // in TearDown.
        Game::Config::GameRules::Reset();
        sdk::Attribution::Set(attribution);
        std::string tmpl = ::testing::TempDir() + "mintline_hud_XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so after a successful call tmpl holds the real
        // folder name. Each test gets its own folder and cannot read another's save.
        dataDir = mkdtemp(tmpl.data()) ? tmpl : std::string();
        env = engine::GameObject::Create("ClientEnvironment")
                  ->AddComponent<Helpers::Config::ClientEnvironment>();
        // The user data takes the environment by reference, so the environment component must
        // exist first.
        user = std::make_unique<CountingUser>(*env, dataDir);
        user->OnInitialize();
        c.BindInstance<Game::User::UserDataManager>(user.get());
        c.BindInstance<Game::Managers::GameEvents>(&events);
        c.BindInstance<Game::Views::HudServices>(&services);

        root = engine::GameObject::Create("Root");
        level = root->AddComponent<Game::Managers::LevelManager>();
        level->CurrentLevelData = std::make_shared<System::LevelData>();
        // The day used in texts such as "Day 5 Completed!". It is separate from CompletedLevel,
        // which sets the reward.
        level->CurrentLevelData->Level = 5;
        c.BindInstance<Game::Managers::LevelManager>(level);
        popups = root->AddComponent<PopupSystem::PopupController>();
        c.BindInstance<PopupSystem::PopupController>(popups);

        view = root->AddComponent<Game::Views::GameView>();
        view->_moneyArea = &Node("MoneyArea", root)->transform();
        view->_moneyValueText =
            Node("MoneyValue", &view->_moneyArea->gameObject())->AddComponent<engine::ui::Text>();
        c.BindInstance<Game::Views::GameView>(view);

        engine::GameObject* popupObject = Node("SuccessPopup", root);
        popup = popupObject->AddComponent<Game::UI::Popup::SuccessPopup>();
        popup->_progressActiveImage = Node("Active", popupObject)->AddComponent<engine::ui::Image>();
        popup->_percentageText = Node("Percent", popupObject)->AddComponent<engine::ui::Text>();
        popup->_totalValueText = Node("Plain", popupObject)->AddComponent<engine::ui::Text>();
        popup->_totalRewardedText = Node("Video", popupObject)->AddComponent<engine::ui::Text>();
        popup->_levelCompletedText = Node("Title", popupObject)->AddComponent<engine::ui::Text>();
        engine::GameObject* area = Node("Buttons", popupObject);
        popup->_buttonArea = &area->transform();
        popup->_skipButton = Node("Collect", area)->AddComponent<ButtonBase>();
        popup->_earnButton = Node("Video", area)->AddComponent<ButtonBase>();
        // Three gifts in total, so a test that gives the user 1, 2 and 3 leaves none to win.
        popup->_giftItemDatas = {1, 2, 3};
        // Installed after the bindings and the fields above are in place. A test that assigns more
        // view fields has to call the view's OnInstaller again.
        popup->OnInstaller(c);
        view->OnInstaller(c);
        popups->AddPopup(popup);

        events.OnMoneyCatchState += engine::Delegate<>([this] { ++moneyCatch; });
        events.OnGiftState += engine::Delegate<>([this] { ++gifts; });
        services.ShowNoRewardedMessage = [this] { ++noVideoMessages; };
        services.ShowNoRewardMessage = [this] { ++noRewardMessages; };
        // Keeps the name and drops the number, so tests compare names alone.
        services.SendButtonEvent = [this](const std::string& name, int) { buttonEvents.push_back(name); };
    }

    void TearDown() override {
        sdk::Attribution::Reset();
        Game::Config::GameRules::Reset();
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot break the
        // test run.
        std::filesystem::remove_all(dataDir, ec);
    }

    static engine::GameObject* Node(const std::string& name, engine::GameObject* parent) {
        return engine::ui::CreateUiObject(name, &parent->transform());
    }

    // Turns seconds into frames at 60 a second. The cast cuts the fraction off and the extra frame
    // makes up for it, so a wait does not end short: 0.25 s gives 15 + 1 = 16 frames.
    void Advance(float seconds) { runtime.StepFrames(static_cast<int>(seconds * 60.0f) + 1); }

    // The data is filled in before the popup is shown, because the popup takes its reward and its
    // bar from it. "completed" is the number of days finished before this one.
    void OpenPopup(int completed, float initial, float final) {
        user->Progress->CompletedLevel = completed;
        level->CurrentLevelData->InitialProgress = initial;
        level->CurrentLevelData->FinalProgress = final;
        popups->ShowPopup(PopupSystem::PopupType::Success, true);
    }

    // Declared first and so destroyed last: the members below, including the user data that refers
    // to a scene component, go away while the runtime still exists.
    engine::Runtime runtime;
    std::shared_ptr<sdk::fakes::FakeAttribution> attribution =
        std::make_shared<sdk::fakes::FakeAttribution>();
    std::string dataDir;
    // The raw pointers in this fixture refer to scene objects and do not own them; nothing here
    // deletes them.
    Helpers::Config::ClientEnvironment* env = nullptr;
    std::unique_ptr<CountingUser> user;
    engine::Container c;
    Game::Managers::GameEvents events;
    Game::Views::HudServices services;
    engine::GameObject* root = nullptr;
    Game::Managers::LevelManager* level = nullptr;
    PopupSystem::PopupController* popups = nullptr;
    Game::Views::GameView* view = nullptr;
    Game::UI::Popup::SuccessPopup* popup = nullptr;
    int moneyCatch = 0, gifts = 0, noVideoMessages = 0, noRewardMessages = 0;
    std::vector<std::string> buttonEvents;
};

}  // namespace hudtest
