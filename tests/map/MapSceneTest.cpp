// The map scene end to end: what each item shows on open, buying, rewarded unlocks, gifts,
// leaving, and adverts that answer after the scene is gone.
#include "MapFixture.h"

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/AdPattern.h"
#include "map/GiftIdleItem.h"
#include "map/GiftItem.h"
#include "map/MapMoneyDisplay.h"
#include "map/MapPriceTag.h"

namespace maptest {
namespace {

using Helpers::Ads::AdResult;

/// What an item shows: "owned", "tag+" (affordable), "tag-", "ad" or "locked".
std::string Look(Game::Map::MapItem& item) {
    const bool ownedModel = item.activeModel() && item.activeModel()->activeSelf();
    // Exactly one of the two models may show. Checking it here covers every item a test looks at.
    EXPECT_NE(ownedModel, item.inactiveModel() && item.inactiveModel()->activeSelf()) << item.Id();
    // No test expects "owned+ui", so a tag left behind on a bought item fails the comparison.
    if (ownedModel) return item.hasUi() ? "owned+ui" : "owned";
    if (!item.hasUi()) return "locked";
    // An element without a price tag is taken for the advert button.
    if (auto* tag = item.ui()->gameObject().GetComponent<Game::Map::MapPriceTag>()) {
        const bool active = tag->_activeImage->gameObject().activeSelf();
        EXPECT_NE(active, tag->_inactiveImage->gameObject().activeSelf());
        return active ? "tag+" : "tag-";
    }
    return "ad";
}

// One row of the opening table: the record to start from, and what the items and the two flags
// must then show.
struct OpenCase {
    const char* name;
    int64_t money;
    std::vector<std::string> owned;
    // Items in unlock order, up to the first locked one after the shown ones.
    std::vector<std::pair<const char*, const char*>> looks;
    // In the rows below hasNew goes with an affordable item on sale and hasFree with a waiting
    // advert item.
    bool hasNew, hasFree;
};

TEST_F(MapTest, ItemsShowTheirStateOnOpen) {
    // The fountain costs 5,000, and exactly that much is enough. An advert item takes no sale
    // slot: with three items owned, flower_bed shows its advert button and kiosk still gets a tag.
    // Owning the bench early doesn't move the sale past the fountain, the first priced item still
    // missing.
    const OpenCase cases[] = {
        {"fresh, no money",
         0,
         {},
         {{"fountain", "tag-"}, {"bench", "locked"}, {"flower_bed", "locked"}},
         false,
         false},
        {"exactly the price", 5000, {}, {{"fountain", "tag+"}, {"bench", "locked"}}, true, false},
        {"an advert item before the next priced one",
         0,
         {"fountain", "bench", "street_lamp"},
         {{"fountain", "owned"},
          {"street_lamp", "owned"},
          {"flower_bed", "ad"},
          {"kiosk", "tag-"},
          {"bus_stop", "locked"}},
         false,
         true},
        {"owned out of order",
         1'000'000,
         {"bench"},
         {{"bench", "owned"}, {"fountain", "tag+"}, {"street_lamp", "locked"}},
         true,
         false},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.money, c.owned);
        for (const auto& [id, look] : c.looks) {
            Game::Map::MapItem* item = Item(id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_EQ(Look(*item), look) << id;
        }
        // These flags come from the map data, which was computed from the record in Open, not from
        // the scene.
        EXPECT_EQ(mapData->HasNew(), c.hasNew);
        EXPECT_EQ(mapData->HasFree(), c.hasFree);
        CloseScene();
    }
}

TEST_F(MapTest, EveryConfiguredItemAndGiftHasItsObject) {
    Open(0);
    for (const std::string& id : config.MapConfig.Items) EXPECT_NE(Item(id), nullptr) << id;
    for (const auto& ref : manager->mapItems()) {
        Game::Map::MapItem* item = ref.Get();
        ASSERT_TRUE(item->activeModel() && item->inactiveModel() && item->particle()) << item->Id();
    }
    // The argument true includes inactive objects; gifts the player lacks are hidden and would be
    // missed without it.
    EXPECT_EQ(engine::FindObjectsOfType<Game::Map::MapGift::GiftItem>(true).size(), 6u);
    EXPECT_EQ(engine::FindObjectsOfType<Game::Map::MapGift::GiftIdleItem>(true).size(), 6u);
}

TEST_F(MapTest, BuyingTakesThePriceOnceEvenWhenTappedAgain) {
    Open(30000);
    auto* display = canvas->_moneyText.Get();
    auto* tag = Item("fountain")->ui()->gameObject().GetComponent<ButtonBase>();
    tag->Click();
    tag->Click();  // the old tag is still there until the frame ends
    Step(1);
    // One price is taken for two taps: 30,000 - 5,000. A second charge would leave 20,000.
    EXPECT_EQ(user->Progress->CurrentMoney, 25000);
    EXPECT_EQ(Events("map_unlock_with_currency_id:fountain"), 1);
    EXPECT_EQ(Look(*Item("fountain")), "owned");
    EXPECT_TRUE(Item("fountain")->particle()->activeSelf());
    EXPECT_EQ(Look(*Item("bench")), "tag+");  // 23,000 of 25,000

    TapItem("bench");
    Step(1);
    EXPECT_EQ(user->Progress->CurrentMoney, 2000);
    EXPECT_EQ(Look(*Item("bench")), "owned");
    EXPECT_EQ(Look(*Item("street_lamp")), "tag-");
    // The display's amount is already the new one here, while its text still counts towards it;
    // the text is checked 1.2 seconds later.
    EXPECT_EQ(display->currentMoney(), 2000);

    // The saved record agrees once it is read back.
    Game::User::UserDataManager reread(*env, dataDir);
    reread.OnInitialize();
    EXPECT_EQ(reread.Progress->CurrentMoney, 2000);
    EXPECT_EQ(reread.Progress->OwnedMapItems, (std::vector<std::string>{"fountain", "bench"}));

    Advance(1.2f);
    EXPECT_EQ(display->_moneyText->text, "2K");
}

TEST_F(MapTest, AnUnaffordableTagChangesNothing) {
    // One short of the fountain's price, the closest amount that must still be refused.
    Open(4999);
    TapItem("fountain");
    Step(1);
    EXPECT_EQ(user->Progress->CurrentMoney, 4999);
    EXPECT_FALSE(Owns("fountain"));
    EXPECT_EQ(Look(*Item("fountain")), "tag-");
}

TEST_F(MapTest, ARewardedItemIsClaimedOnceForACompletedVideo) {
    Open(100, {"fountain", "bench", "street_lamp"});
    TapItem("flower_bed");
    TapItem("flower_bed");  // a second tap while the advert is up asks for nothing more
    EXPECT_EQ(provider.rewardedShown, 1);
    EXPECT_EQ(ads.CurrentRewardedRequest().Placement, "map");
    EXPECT_EQ(ads.CurrentRewardedRequest().RewardName, "map_item_flower_bed");

    // A skipped video gives nothing but ends the request, so the next tap can ask again.
    provider.AnswerRewarded(AdResult::Skipped);
    EXPECT_FALSE(Owns("flower_bed"));
    TapItem("flower_bed");
    EXPECT_EQ(provider.rewardedShown, 2);
    provider.AnswerRewarded(AdResult::Completed);
    provider.AnswerRewarded(AdResult::Completed);  // a duplicate answer finds no handler
    Step(1);
    EXPECT_TRUE(Owns("flower_bed"));
    EXPECT_EQ(user->Progress->CurrentMoney, 100);
    EXPECT_EQ(Look(*Item("flower_bed")), "owned");
    // The handler is on the advert manager only while a request is open. That is why the duplicate
    // answer above claims nothing.
    EXPECT_EQ(ads.OnRewardedResult.size(), 0u);
}

TEST_F(MapTest, AnAdvertButtonOutlivesAPurchaseElsewhereAndStillAsks) {
    Open(1'000'000, {"fountain", "bench", "street_lamp"});
    ASSERT_EQ(Look(*Item("flower_bed")), "ad");
    // The address is kept to show that buying the kiosk, which lays the items out again, leaves
    // this very button in place and not a new copy.
    engine::ui::RectTransform* advert = Item("flower_bed")->ui();
    TapItem("kiosk");
    Step(1);
    ASSERT_TRUE(Owns("kiosk"));
    EXPECT_EQ(Item("flower_bed")->ui(), advert);
    TapItem("flower_bed");
    EXPECT_EQ(provider.rewardedShown, 1);
}

TEST_F(MapTest, NoVideoReadyLeavesTheItem) {
    provider.rewardedReady = false;
    Open(0, {"fountain", "bench", "street_lamp"});
    TapItem("flower_bed");
    EXPECT_EQ(provider.rewardedShown, 0);
    // A request flag left up here would make later taps count as second taps and be ignored.
    EXPECT_FALSE(manager->rewardedPending());
}

TEST_F(MapTest, AnAdvertAnsweredAfterTheMapClosedReachesNothing) {
    Open(0, {"fountain", "bench", "street_lamp"});
    TapItem("flower_bed");
    // The advert manager belongs to the fixture and outlives the scene, so the map has to take its
    // handler off when it closes. Otherwise the late answer below would call a destroyed manager.
    ASSERT_EQ(ads.OnRewardedResult.size(), 1u);
    CloseScene();
    ASSERT_EQ(engine::FindObjectOfType<Game::Map::MapManager>(true), nullptr);
    EXPECT_EQ(ads.OnRewardedResult.size(), 0u);
    provider.AnswerRewarded(AdResult::Completed);
    EXPECT_FALSE(Owns("flower_bed"));
}

TEST_F(MapTest, ClaimingARecordWithoutAnItemInTheSceneGoesOn) {
    Open(50000);
    // Destroyed at once, so the item is already gone when its record is claimed.
    engine::DestroyImmediate(&Item("fountain")->gameObject());
    auto records = mapData->ItemDatas();
    auto fountain =
        *std::find_if(records.begin(), records.end(), [](const auto& r) { return r->Id == "fountain"; });
    // Called directly, since without the object there is no tag to tap. The purchase must still
    // take 5,000, save the item and put the bench on sale, which 45,000 covers.
    manager->OnItemClicked(fountain);
    Step(1);
    EXPECT_TRUE(Owns("fountain"));
    EXPECT_EQ(user->Progress->CurrentMoney, 45000);
    EXPECT_EQ(Look(*Item("bench")), "tag+");
}

TEST_F(MapTest, ANewGiftIsPresentedOnceAndTheFlagSaved) {
    // Set before Open, which leaves the gift fields as they are. The last gift, 3, is the new one:
    // it shows as a GiftItem, while 1 and 2 show as resting GiftIdleItems.
    user->Progress->OwnedGiftItems = {1, 2, 3};
    user->Progress->NewGiftClaimed = true;
    Open(0);
    auto shown = [](auto* gift) { return gift->gameObject().activeSelf(); };
    for (auto* gift : engine::FindObjectsOfType<Game::Map::MapGift::GiftItem>(true))
        EXPECT_EQ(shown(gift), gift->Id == 3) << gift->Id;
    for (auto* gift : engine::FindObjectsOfType<Game::Map::MapGift::GiftIdleItem>(true))
        EXPECT_EQ(shown(gift), gift->Id < 3) << gift->Id;
    // The flag is cleared by the first frame, before the flight ends, and the second manager reads
    // the same directory to show that it was saved.
    EXPECT_FALSE(user->Progress->NewGiftClaimed);
    Game::User::UserDataManager reread(*env, dataDir);
    reread.OnInitialize();
    EXPECT_FALSE(reread.Progress->NewGiftClaimed);
    Advance(0.55f);
    EXPECT_NEAR(camera->camera()->orthographicSize, 0.5f, 1e-3f);  // the gift flight
    Advance(2.5f);
    // About three seconds after opening, the gift flight has zoomed back out.
    EXPECT_NEAR(camera->camera()->orthographicSize, 5.0f, 1e-3f);

    CloseScene();
    // With the flag down gift 3 rests too, hence <= 3 here where the first visit had < 3.
    Open(0);  // the next visit: resting gifts up to the newest, no presentation
    for (auto* gift : engine::FindObjectsOfType<Game::Map::MapGift::GiftItem>(true))
        EXPECT_FALSE(shown(gift));
    for (auto* gift : engine::FindObjectsOfType<Game::Map::MapGift::GiftIdleItem>(true))
        EXPECT_EQ(shown(gift), gift->Id <= 3);
}

TEST_F(MapTest, AGiftWithoutAnObjectIsSkippedAndTheCameraCentres) {
    // The newest gift, 9, has no object in the scene. The flag must still be cleared, or each
    // visit would try to present it again.
    user->Progress->OwnedGiftItems = {1, 2, 9};
    user->Progress->NewGiftClaimed = true;
    Open(5000);
    for (auto* gift : engine::FindObjectsOfType<Game::Map::MapGift::GiftItem>(true))
        EXPECT_FALSE(gift->gameObject().activeSelf());
    EXPECT_FALSE(user->Progress->NewGiftClaimed);
    const glm::ivec2 screen = engine::Camera::screenSize();
    const glm::vec3 centre = camera->MapPoint({screen.x / 2.0f, screen.y / 2.0f});
    const glm::vec3 fountain = Item("fountain")->transform().position();
    // With no gift to fly to, the camera is centred on the affordable fountain after a single
    // frame.
    EXPECT_NEAR(centre.x, fountain.x, 1e-2f);
    EXPECT_NEAR(centre.z, fountain.z, 1e-2f);
}

TEST_F(MapTest, CentringPicksTheAffordableItemElseTheFirstWaitingElseTheBank) {
    Open(0, {"fountain", "bench", "street_lamp"});
    // With no money nothing is affordable, so the first waiting item in unlock order is chosen.
    EXPECT_EQ(manager->CentringTarget()->Id, "flower_bed");  // the advert item comes first
    CloseScene();
    Open(1'000'000, {"fountain", "bench", "street_lamp"});
    // An affordable item wins even though the advert item comes before it.
    EXPECT_EQ(manager->CentringTarget()->Id, "kiosk");
    CloseScene();
    // With no sale slots and nothing owned there is no item to centre on, and the null target
    // stands for the bank.
    config.MapConfig.MaxItemsToShow = 0;
    Open(1'000'000);
    EXPECT_EQ(manager->CentringTarget(), nullptr);
}

TEST_F(MapTest, TheCloseButtonOfTheVariantLeavesOnce) {
    struct Case {
        const char* variant;
        bool back, x;
    };
    for (const Case& c : {Case{"A", true, false}, Case{"B", false, true}, Case{"C", true, true}}) {
        SCOPED_TRACE(c.variant);
        // Set before Open, because the buttons are checked right after the first frame.
        Game::Config::GameRules::MapCloseButton = c.variant;
        gameSceneLoads = 0;
        Open(0);
        EXPECT_EQ(canvas->_closeButtonBack->gameObject().activeSelf(), c.back);
        EXPECT_EQ(canvas->_closeButtonX->gameObject().activeSelf(), c.x);
        ButtonBase* button = c.back ? canvas->_closeButtonBack.Get() : canvas->_closeButtonX.Get();
        button->Click();
        // The second click comes with no frame in between and must neither load nor report again.
        button->Click();
        EXPECT_EQ(gameSceneLoads, 1);
        // Events add up over the three cases, but the variant is part of the name, so each count
        // is still 1.
        EXPECT_EQ(Events(std::string("map_close:") + c.variant), 1);
        CloseScene();
    }
}

TEST_F(MapTest, IdleInterstitialAfterThirtySecondsOnce) {
    Game::Managers::AdPattern::SetAdPattern("C");
    ASSERT_TRUE(Game::Managers::AdPattern::IsWaitForUserUnTouch);
    Open(0, {}, 2);
    ads.IsInterEnable = true;
    // The two steps straddle the limit: 29.5 s shows nothing, 30.5 s shows one.
    Advance(29.5f);
    EXPECT_EQ(provider.interstitialShown, 0);
    Advance(1.0f);
    EXPECT_EQ(provider.interstitialShown, 1);
    EXPECT_EQ(ads.CurrentInterRequest().Placement, "waiting_ad");
    // Longer than another full wait, so a timer that simply started over would show a second
    // advert.
    Advance(40.0f);
    EXPECT_EQ(provider.interstitialShown, 1);  // not again before a touch or an answer
    // The pattern is static and TearDown has no call for it, so the test sets it again itself.
    Game::Managers::AdPattern::SetAdPattern("");
}

TEST_F(MapTest, TheMoneyCounterCountsAndTheNewerCountWins) {
    Open(5000);
    Game::Map::MapMoneyDisplay* display = canvas->_moneyText.Get();
    display->SetMoney(0, true);
    std::vector<std::string> shown;
    // 70 frames are about 1.17 s, enough for the count to finish.
    for (int i = 0; i < 70; ++i) {
        Step(1);
        shown.push_back(display->_moneyText->text);
    }
    EXPECT_EQ(shown.back(), "0");
    // std::unique drops neighbouring repeats, so the size left is the number of times the text
    // changed, plus one. A text that jumped straight to zero would leave two at most.
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    EXPECT_GT(shown.size(), 10u);  // it counted down, frame by frame
    display->SetMoney(9000, true);
    Advance(0.5f);
    // Starts while the count to 9,000 is still running. After 1.3 s both would have ended, so an
    // older count still at work could overwrite the text with its own amount.
    display->SetMoney(1200, true);
    Advance(1.3f);
    EXPECT_EQ(display->_moneyText->text, "1.2K");
}

TEST_F(MapTest, AMapInjectedAheadPublishesItselfAndLaysOutItsItemsOnlyWhenItShows) {
    user->Progress->CurrentMoney = 0;
    // Items are computed with no money and not computed again, so a later "tag+" has to come from
    // the record as it stands when the map shows.
    mapData->Initialize(config, *user->Progress);
    engine::Scene& scene = runtime->scenes().CreateScene("Map");
    engine::GameObject* root = Game::Content::BuildMapTown(scene);
    auto* installer = root->AddComponent<Game::Installers::MapInstaller>();
    // Prepare injects the scene without publishing its container; MainContainer stays null until
    // Install.
    installer->Prepare(app);
    EXPECT_EQ(Game::Installers::MapInstaller::MainContainer, nullptr);
    // The payout lands while the map waits behind the scene on screen.
    user->Progress->CurrentMoney = 5000;
    installer->Install(app);
    EXPECT_EQ(Game::Installers::MapInstaller::MainContainer, installer->container());
    // This test doesn't go through Open, so it sets the manager itself; Item() reads it.
    manager = root->GetComponent<Game::Map::MapManager>();
    Step(1);
    ASSERT_NE(Item("fountain"), nullptr);
    EXPECT_EQ(Look(*Item("fountain")), "tag+");
}

}  // namespace
}  // namespace maptest
