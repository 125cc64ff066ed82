/*
 * Exercises popups, settings switches, buttons, a slider, messages and a screen transition inside
 * a runtime that is stepped by hand. The fixture sets up the runtime, the UI system and a player
 * whose saves are counted; a test then builds the widgets it needs, acts on them and steps enough
 * frames for starts and animations to finish before it looks at the result. Tests of the popup
 * layer put stored progress in place first where it matters, then call BuildLayer, which creates,
 * injects and starts the dialogs. Store links are recorded in the fixture instead of being opened.
 */
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/ClientEnvironment.h"
#include "config/GameConfigManager.h"
#include "content/ui/PopupPrefabs.h"
#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "feedback/HapticManager.h"
#include "ui/messages/InfoText.h"
#include "ui/widgets/SafeAreaUtil.h"
#include "ui/widgets/TavoSlider.h"
#include "userdata/UserDataManager.h"

namespace {

using PopupSystem::PopupType;
namespace P = Game::Content::UiPrefabs;

// The count goes up before the real save runs, so it measures attempts, including any that fail.
// Tests compare it with an earlier reading instead of expecting an absolute number.
class CountingUser : public Game::User::UserDataManager {
public:
    using UserDataManager::UserDataManager;
    int saves = 0;
    bool SaveUserData() override {
        ++saves;
        return UserDataManager::SaveUserData();
    }
};

/// A popup standing in for the end-of-day dialog.
class FakeSuccess : public PopupSystem::PopupBase {
public:
    PopupSystem::PopupType PopupType() const override { return PopupSystem::PopupType::Success; }
};

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime and its scene come first because the Env object below is created in them,
        // and the user data manager in turn needs that component.
        runtime = std::make_unique<engine::Runtime>();
        runtime->scenes().CreateScene("widgets");
        ui = std::make_unique<engine::ui::UiSystem>();
        ui->SetScreenSize({1080, 1920});
        // mkdtemp replaces the six X characters inside this buffer, so it needs a writable string
        // of its own. On success the same string holds the path of the new directory; on failure
        // dataDir is left empty.
        std::string tmpl = ::testing::TempDir() + "mintline_widgets_XXXXXX";
        dataDir = mkdtemp(tmpl.data()) ? tmpl : std::string();
        env = engine::GameObject::Create("Env")->AddComponent<Helpers::Config::ClientEnvironment>();
        user = std::make_unique<CountingUser>(*env, dataDir);
        user->Progress = std::make_shared<Helpers::UserData::UserProgress>();
        c.BindInstance<Game::User::UserDataManager>(user.get());
        c.BindInstance<Helpers::Config::GameConfigManager>(&config);
        Game::Managers::HapticManager::Reset();
        // Opener is static and outlives the test, while the lambda captures this fixture. TearDown
        // must clear it, or a later call would write into a destroyed object. Returning true
        // reports the link as opened.
        Game::UI::Popup::StoreLinks::Opener = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    void TearDown() override {
        Game::UI::Popup::StoreLinks::Opener = nullptr;
        // Released in the reverse order of SetUp, so the UI system goes while the runtime it was
        // created under still exists.
        ui.reset();
        runtime.reset();
    }
    // The success dialog is placed under PopupParents before injection and the first frames, so it
    // is already there when the controller collects its dialogs. Added later, it would miss that
    // moment.
    void BuildLayer() {
        layer = P::BuildPopupLayer();
        runtime->Build([&] {
            auto* go = engine::ui::CreateUiObject("SuccessPopup", layer.PopupParents);
            success = go->AddComponent<FakeSuccess>();
        });
        P::InjectPopupLayer(c, layer);
        Step(0.02f);  // Start: the controller takes the dialogs
    }
    // Turns seconds into frames at 60 per second, rounded to the nearest, plus one spare so that
    // an animation of exactly that length has ended. For example 0.4 gives 24 + 1 = 25 frames, and
    // 0.02 gives 1 + 1 = 2.
    void Step(float seconds) { runtime->StepFrames(static_cast<int>(seconds * 60.0f + 0.5f) + 1); }
    int DimmerIndex() const { return layer.Backdrop->transform().GetSiblingIndex(); }
    int IndexOf(engine::Component* component) const { return component->transform().GetSiblingIndex(); }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::ui::UiSystem> ui;
    std::string dataDir;
    Helpers::Config::ClientEnvironment* env = nullptr;
    std::unique_ptr<CountingUser> user;
    Helpers::Config::GameConfigManager config;
    engine::Container c;
    P::PopupLayer layer;
    FakeSuccess* success = nullptr;
    std::vector<std::string> opened;
};

// The cases form one continuous story: each starts from the dialogs the previous one left open, so
// reordering, removing or inserting a case changes what the later ones must expect.
TEST_F(WidgetsTest, PopupQueueAndDimmerRules) {
    BuildLayer();
    auto* pc = layer.Controller;
    ASSERT_EQ(layer.Backdrop->transform().parent(), layer.PopupParents);
    EXPECT_FALSE(layer.Settings->gameObject().activeSelf());

    struct Case {
        const char* name;
        std::function<void()> act;
        // Listed from oldest to newest; the comparison with OpenTypes checks this order, and the
        // last entry is the dialog expected in front.
        std::vector<PopupType> open;
        PopupSystem::PopupBase* behind;  // the dialog the dimmer sits directly behind; null: dimmer hidden
    };
    PopupSystem::PopupBase* settings = layer.Settings;
    PopupSystem::PopupBase* rate = layer.RateUs;
    // Showing Settings with true closes Success and RateUs, while showing RateUs with false leaves
    // Success open beneath it. The final true in the waiting case queues RateUs until Settings
    // closes. Success does not come back then, because it was closed and not queued.
    std::vector<Case> cases = {
        {"success opens", [&] { pc->ShowPopup(PopupType::Success, true); }, {PopupType::Success}, success},
        {"rate over success",
         [&] { pc->ShowPopup(PopupType::RateUs, false); },
         {PopupType::Success, PopupType::RateUs},
         rate},
        {"same type again is ignored",
         [&] { pc->ShowPopup(PopupType::RateUs, false); },
         {PopupType::Success, PopupType::RateUs},
         rate},
        {"later closes rate only", [&] { layer.RateUs->Later(); }, {PopupType::Success}, success},
        {"settings hides others",
         [&] { pc->ShowPopup(PopupType::Settings, true); },
         {PopupType::Settings},
         settings},
        {"a waiting dialog waits",
         [&] { pc->ShowPopup(PopupType::RateUs, false, nullptr, {}, true); },
         {PopupType::Settings},
         settings},
        {"closing opens the waiting one", [&] { layer.Settings->Close(); }, {PopupType::RateUs}, rate},
        {"hiding a closed type keeps the open one",
         [&] { pc->HidePopup(PopupType::Settings); },
         {PopupType::RateUs},
         rate},
        {"closing the last hides the dimmer", [&] { pc->HidePopup(PopupType::RateUs); }, {}, nullptr},
        {"unknown type is only logged", [&] { pc->ShowPopup(PopupType::DailyReward, true); }, {}, nullptr},
    };
    for (const Case& k : cases) {
        k.act();
        // Gives the opening or closing animation 25 frames to finish; the dimmer's alpha and the
        // active flags are compared with their final values.
        Step(0.4f);
        EXPECT_EQ(pc->OpenTypes(), k.open) << k.name;
        // Dialogs expected to be closed are checked as well as open ones, so one that left the
        // list but stayed visible is caught. The object's active state and the popup's own flag
        // must agree.
        for (PopupType t : {PopupType::Success, PopupType::RateUs, PopupType::Settings}) {
            const bool open = std::find(k.open.begin(), k.open.end(), t) != k.open.end();
            EXPECT_EQ(pc->Find(t)->gameObject().activeSelf(), open) << k.name << " type " << int(t);
            EXPECT_EQ(pc->Find(t)->IsActive, open) << k.name << " type " << int(t);
        }
        // The newest open dialog is drawn in front of the others.
        for (PopupType t : k.open) {
            if (t == k.open.back()) continue;
            EXPECT_LT(IndexOf(pc->Find(t)), IndexOf(pc->Find(k.open.back()))) << k.name;
        }
        if (k.behind) {
            EXPECT_TRUE(layer.Backdrop->gameObject().activeSelf()) << k.name;
            // Siblings with a higher index are drawn later. With RateUs over Success, the dimmer
            // has to sit between them, one place below RateUs, so that it covers Success too.
            EXPECT_EQ(DimmerIndex() + 1, IndexOf(k.behind)) << k.name;
            EXPECT_NEAR(layer.Backdrop->gameObject().GetComponent<engine::ui::Image>()->color.a, 0.9f, 1e-3)
                << k.name;
        } else {
            EXPECT_FALSE(layer.Backdrop->gameObject().activeSelf()) << k.name;
        }
    }
}

TEST_F(WidgetsTest, RateRequestOpensWithNoStarLitAndTheTappedStarsLight) {
    BuildLayer();
    // Counts stars by exact colour, so it sees what the player would see and not just the stored
    // selection.
    auto lit = [&] {
        int n = 0;
        for (auto& star : layer.RateUs->_starList)
            if (star->gameObject().GetComponent<engine::ui::Image>()->color ==
                Game::UI::Popup::RateUsPopup::kLitColor)
                ++n;
        return n;
    };
    layer.Controller->ShowPopup(PopupType::RateUs, false);
    Step(0.5f);
    EXPECT_EQ(lit(), 0);
    ASSERT_EQ(layer.RateUs->_starList.size(), 5u);
    // Index 2 is the third star, so a tap lights stars 0, 1 and 2. Tapping index 0 afterwards
    // brings the count down to 1: a new tap replaces the rating and does not add to it.
    EXPECT_TRUE(layer.RateUs->_starList[2]->gameObject().GetComponent<ButtonBase>()->Click());
    EXPECT_EQ(lit(), 3);
    EXPECT_EQ(layer.RateUs->selectedStars(), 3);
    layer.RateUs->_starList[0]->gameObject().GetComponent<ButtonBase>()->Click();
    EXPECT_EQ(lit(), 1);
    // Shown again later, it asks afresh.
    layer.RateUs->Later();
    // The closing animation must be over before the dialog is shown again, so that the reset is
    // seen on a real second opening.
    Step(0.5f);
    layer.Controller->ShowPopup(PopupType::RateUs, false);
    Step(0.5f);
    EXPECT_EQ(lit(), 0);
}

TEST_F(WidgetsTest, ClosingTwiceCallsBackOnce) {
    BuildLayer();
    layer.Controller->ShowPopup(PopupType::Success, true);
    Step(0.3f);
    int calls = 0;
    // The second call arrives with no frame in between, while the first hide is still under way.
    // Both callbacks raise the same counter, so the test requires one call without fixing which of
    // the two is kept.
    success->Hide([&] { ++calls; });
    success->Hide([&] { ++calls; });
    Step(0.3f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(success->gameObject().activeSelf());
}

TEST_F(WidgetsTest, SettingsShowStoredSwitchesFromTheStart) {
    // Stored values are set before the layer is built, and the dialog is never shown, so the
    // switches must take their state during setup. The values alternate so that a switch reading
    // its neighbour's field fails.
    user->Progress->Music = false;
    user->Progress->Effects = true;
    user->Progress->Vibration = false;
    user->Progress->Notification = true;
    BuildLayer();
    auto& s = *layer.Settings;
    EXPECT_FALSE(s._musicToggle->IsEnable());
    EXPECT_TRUE(s._effectsToggle->IsEnable());
    EXPECT_FALSE(s._vibrationToggle->IsEnable());
    EXPECT_TRUE(s._notificationToggle->IsEnable());
}

TEST_F(WidgetsTest, SwitchHandlersStoreSaveAndReachHaptics) {
    user->Progress->Music = user->Progress->Effects = user->Progress->Vibration =
        user->Progress->Notification = true;
    BuildLayer();
    // Needs the layer to exist, since it takes the settings dialog along with the user data.
    // Vibration is stored as on here, hence enabled at first; the loop below switches it off.
    Game::Managers::HapticManager::Initialize(user.get(), layer.Settings);
    EXPECT_TRUE(Game::Managers::HapticManager::enabled());
    layer.Controller->ShowPopup(PopupType::Settings, true);
    Step(0.4f);
    ASSERT_TRUE(layer.Settings->IsActive);

    // Pairs a switch with a pointer to the progress field it should change, so one loop can check
    // all four and a handler wired to the wrong field is noticed.
    struct Case {
        Game::UI::Helpers::Toggle* toggle;
        bool Helpers::UserData::UserProgress::*field;
    };
    auto& s = *layer.Settings;
    for (Case k : {Case{s._musicToggle.Get(), &Helpers::UserData::UserProgress::Music},
                   Case{s._effectsToggle.Get(), &Helpers::UserData::UserProgress::Effects},
                   Case{s._vibrationToggle.Get(), &Helpers::UserData::UserProgress::Vibration},
                   Case{s._notificationToggle.Get(), &Helpers::UserData::UserProgress::Notification}}) {
        const int before = user->saves;
        k.toggle->Click();  // a tap: on → off
        EXPECT_FALSE((*user->Progress).*k.field);
        EXPECT_EQ(user->saves, before + 1);
    }
    EXPECT_FALSE(Game::Managers::HapticManager::enabled());

    // Reopening binds each handler exactly once: one tap, one save.
    layer.Settings->Close();
    Step(0.4f);
    layer.Controller->ShowPopup(PopupType::Settings, true);
    Step(0.4f);
    // A handler left over from the first opening would make this tap save twice. Music was
    // switched off in the loop, so a single tap has to turn it on again.
    const int before = user->saves;
    s._musicToggle->Click();
    EXPECT_EQ(user->saves, before + 1);
    EXPECT_TRUE(user->Progress->Music);

    // Rate opens the store page and remembers it.
    s._rateUsButton->Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(Game::UI::Popup::StoreLinks::kDefaultApplicationId), std::string::npos);
    EXPECT_TRUE(user->Progress->IsRateUsShowed);
    EXPECT_TRUE(layer.Settings->IsActive);
}

TEST_F(WidgetsTest, UpdateOffer) {
    // The running version is 1.0 and the configured latest is 2.0, so an update exists in all
    // three cases. Status 1 offers it without a Later button, status 0 offers it with one, and an
    // ignored 2.0 suppresses the optional offer.
    Helpers::Config::GameConfigManagerBase::SetApplicationVersion("1.0");
    struct Case {
        const char* name;
        int status;
        std::vector<std::string> ignored;
        bool offered, later;
    };
    for (const Case& k : {Case{"necessary", 1, {}, true, false}, Case{"optional", 0, {}, true, true},
                          Case{"declined before", 0, {"2.0"}, false, false}}) {
        // Cleared for each case, because a set flag blocks further offers in the same run and
        // would hide the results of the later cases.
        config.IsUpdatePopupOpened = false;
        config.GetConfig().LatestVersion.AndroidVersion = "2.0";
        config.GetConfig().LatestVersion.AndroidStatus = k.status;
        user->Progress->IgnoredVersions = k.ignored;
        auto* popup = P::BuildUpdatePopup();
        popup->OnInstaller(c);
        Step(0.02f);
        EXPECT_EQ(popup->isOffered(), k.offered) << k.name;
        if (k.offered) {
            EXPECT_EQ(popup->_laterButton->gameObject().activeSelf(), k.later) << k.name;
        }
        if (k.later) {
            popup->_laterButton->Click();
            // Declining must add the offered version to the ignored list, which is the state the
            // third case starts from.
            EXPECT_EQ(user->Progress->IgnoredVersions->back(), "2.0");
            EXPECT_FALSE(popup->gameObject().activeSelf());
        }
        engine::Destroy(&popup->gameObject());
        Step(0.02f);
    }
    // Once a run: a second check does not offer again.
    user->Progress->IgnoredVersions = std::vector<std::string>{};
    auto* again = P::BuildUpdatePopup();
    again->OnInstaller(c);
    // The ignored list was emptied above, so this flag is the one thing left that can stop the
    // offer. It is set after OnInstaller and before the first frame, which is when the popup has
    // to consult it.
    config.IsUpdatePopupOpened = true;
    Step(0.02f);
    EXPECT_FALSE(again->isOffered());
}

TEST_F(WidgetsTest, ButtonPressSlideOffAndDisabled) {
    ButtonBase* b = nullptr;
    runtime->Build([&] {
        auto* canvas = engine::ui::CreateUiObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        b = P::MakeButton(&canvas->transform(), "B", "button_green", {300, 100}, {0, 0}, "GO");
    });
    Step(0.02f);
    int clicks = 0;
    b->OnClickEvent += [&] { ++clicks; };
    b->PressStart();
    Step(0.3f);
    EXPECT_NEAR(b->AnimationObject->localScale().x, 0.9f, 1e-3);
    // Sliding off restores the full scale without counting as a click.
    b->PressExit();
    Step(0.3f);
    EXPECT_NEAR(b->AnimationObject->localScale().x, 1.0f, 1e-3);
    EXPECT_EQ(clicks, 0);

    int refused = 0;
    b->OnClickNotEnable += [&] { ++refused; };
    // A disabled button neither shrinks when pressed nor raises OnClickEvent; the click goes to
    // OnClickNotEnable instead, which leaves clicks at 0 and brings refused to 1.
    b->Enable = false;
    b->PressStart();
    Step(0.3f);
    EXPECT_NEAR(b->AnimationObject->localScale().x, 1.0f, 1e-3);
    b->Click();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(refused, 1);
}

TEST_F(WidgetsTest, SliderSafeAreaAndMessages) {
    Game::UI::TavoSlider* slider = nullptr;
    runtime->Build([&] {
        auto* canvas = engine::ui::CreateUiObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        auto* track = engine::ui::CreateUiObject("Track", &canvas->transform());
        engine::ui::RectOf(*track)->SetSizeDelta({400, 40});
        // The fill stretches across its track; its right edge is what moves.
        auto* bar = engine::ui::CreateUiObject("Bar", &track->transform());
        // Anchors from 0 to 1 with no size delta make the bar as wide as its 400 unit track. A
        // value of 0.25 therefore gives 100, 1.5 is held at the full 400, and 0 hides the bar
        // altogether.
        engine::ui::RectOf(*bar)->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        engine::ui::RectOf(*bar)->SetSizeDelta({0, 0});
        slider = bar->AddComponent<Game::UI::TavoSlider>();
    });
    auto width = [&] { return engine::ui::RectOf(slider->gameObject())->rect().width; };
    slider->SetValue(0.25f);
    EXPECT_NEAR(width(), 100.0f, 1e-3);
    slider->SetValue(1.5f);
    EXPECT_NEAR(width(), 400.0f, 1e-3);
    EXPECT_TRUE(slider->gameObject().activeSelf());
    slider->SetValue(0.0f);
    EXPECT_FALSE(slider->gameObject().activeSelf());

    // The height is 50 scaled by dpi / 160, so 320 gives 100 and 160 gives 50. Readings of 0 and
    // 2000 are treated as unusable and fall back to 50.
    for (auto [dpi, banner] : {std::pair{320.0f, 100.0f}, {0.0f, 50.0f}, {2000.0f, 50.0f}, {160.0f, 50.0f}})
        EXPECT_FLOAT_EQ(SafeAreaUtil::BannerHeightFor(dpi), banner) << dpi;

    auto* info = P::BuildInfoText();
    info->OnInstaller();
    using T = Game::UI::InfoText::Type;
    // The message must be gone after 37 + 49 = 86 frames. Had the repeated call restarted it, only
    // 49 would have counted, fewer than the 61 frames a restarted message survives at the end of
    // this test.
    info->Show(T::NoRewarded);
    Step(0.6f);
    info->Show(T::NoRewarded);  // not restarted
    Step(0.8f);
    EXPECT_FALSE(info->gameObject().activeSelf());
    info->Show(T::NoRewarded);
    Step(0.2f);
    info->Show(T::InsufficientFunds);
    EXPECT_EQ(info->_text->text, "You don't have enough money!");
    Step(1.0f);
    EXPECT_TRUE(info->gameObject().activeSelf());  // restarted with the new text
}

TEST_F(WidgetsTest, TransitionHideCancelsShowAndReportsOnce) {
    auto* t = P::BuildTransitionCanvas();
    t->OnInstaller();
    int shown = 0, hidden = 0, hideEvents = 0;
    std::vector<std::string> order;
    t->OnHideCompleted += [&] {
        ++hideEvents;
        order.push_back("event");
    };
    // Hide comes about halfway through the half-second show, so the show callback must never run.
    // The following 0.7 seconds are long enough for a full hide, after which the callback passed
    // to Hide runs before the OnHideCompleted event.
    t->SetDuration(0.5f).Show([&] { ++shown; });
    Step(0.25f);
    t->Hide([&] {
        ++hidden;
        order.push_back("callback");
    });
    Step(0.7f);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(hideEvents, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "event"}));
    EXPECT_FALSE(t->gameObject().activeSelf());
}

}  // namespace
