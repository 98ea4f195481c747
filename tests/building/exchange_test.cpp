// The exchange station: carried items turn into money on the station's pile in growing batches, the pile
// is collected into the money count and survives a restart (a saved count too large is clamped).
#include <string>
#include <vector>

#include "../core/core_fixture.h"
#include "building/exchange_building.h"
#include "building/register_building_types.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_text.h"
#include "player/register_player_types.h"
#include "player/resource.h"
#include "player/stacker.h"
#include "rooms/register_room_types.h"
#include "students/register_student_types.h"

namespace {

// Drives one exchange station through its start and stop calls in a small scene written as a JSON
// string, with no player movement involved. Carry puts items on the player's holder, the station
// takes them and fills its pile, and StartMoneyPickUp moves the pile into the money count. The
// results are read from child counts under the holders, from GameManager and from the save store.
// Time passes only through Frames and Seconds, so the expected numbers follow from the delays set
// in the scene.
constexpr float kDt = 1 / 60.0f;

// Books sell for 1, rolls for 5; a step every 0.3 s, the batch grows by 1 every second; the pile gives
// one item every 0.3 s, each landing 0.2 s after it leaves.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Managers", "components": [
    { "type": "GameManager",
      "resourcesManager": { "resourcesList": [
        { "resourceName": "Books", "perResourcePrice": 1 }, { "resourceName": "ToiletPapers", "perResourcePrice": 5 } ] },
      "exchangeBuildingManager": { "boxCountPerExchange": 1, "duplicationOfMaterialTransferInSeconds": 1,
        "delayPerExchange": 0.3, "delayPerMoneyStack": 0.05, "resourceJumpPower": 1, "resourceJumpCount": 1,
        "resourceJumpTime": 0.3, "randomRotationOnJump": true, "exchange_minRot": -30, "exchange_maxRot": 30,
        "moneyJumpPower": 1, "moneyJumpCount": 1, "moneyJumpTime": 0.2, "moneyBoxCountPerGet": 1,
        "delayPerMoneyGet": 0.3 } },
    { "type": "GameController", "moneyBoxTemplate": "money" }, { "type": "SaveSystemManager" } ] },
  { "name": "Player", "position": [0, 0, -2], "components": [ { "type": "PlayerController", "stacker": "Player/Books" } ],
    "children": [ { "name": "Books", "components": [ { "type": "Stacker", "collector": "Player/Books/Holder" } ],
      "children": [ { "name": "Holder", "position": [0, 1, 0] } ] } ] },
  { "name": "Station", "position": [3, 0, 0], "components": [ { "type": "ExchangeBuilding", "stacker": "#self/Pile",
      "meshTrans": "#self/Body", "resourceReceivePoint": "#self/Slot", "havePriceBox": true,
      "pricesBoxObj": "#self/Prices", "priceBoxCollector": "#self/Prices", "priceBoxTemplate": "price_box" } ],
    "children": [ { "name": "Body" }, { "name": "Slot", "position": [0, 1.3, 0] },
      { "name": "Prices", "active": false, "components": [ { "type": "UiRect" } ] },
      { "name": "Pile", "position": [0, 0, -2], "components": [ { "type": "Stacker", "collector": "Station/Pile/Holder",
          "tempCollector": "Station/Pile/Holder", "maxCountOf_Row": 3, "maxCountOf_Col": 2, "distanceEachBox": 0.55,
          "distanceEachBoxZ": 0.35, "distance_Y": 0.16, "receiveTime": 0.1 } ],
        "children": [ { "name": "Holder" } ] } ] }
] })";

// Fresh builds a new world, so the accessors look their objects up by path on each call. A
// reference taken before Fresh must not be used after it.
class ExchangeTest : public CoreTest {
protected:
    // The component types are registered before Fresh, because loading the scene creates
    // components from the type names in the JSON.
    ExchangeTest() {
        RegisterPlayerTypes();
        RegisterBuildingTypes();
        RegisterStudentTypes();
        RegisterRoomTypes();
        Fresh();
    }
    /// A new world on the same save store with the station, run for its first frame.
    void Fresh() {
        Restart();
        const std::string assets = std::string(SCHOOL_SOURCE_DIR) + "/assets";
        ProjectSettings settings;
        std::string error;
        EXPECT_TRUE(LoadProjectSettings(assets, settings, error)) << error;
        // The loaders are installed into the world just made, so each Fresh has to repeat this. It
        // comes before Load because the scene names templates such as "money" and "price_box".
        InstallAssetLoaders(world, assets, settings);
        Load(kScene);
        Frames(1);
    }
    ExchangeBuilding& Station() { return *Find("Station")->GetComponent<ExchangeBuilding>(); }
    Transform& Carried() { return Find("Player/Books/Holder")->transform(); }
    int Pile() { return Find("Station/Pile/Holder")->transform().childCount(); }
    int Money() { return GameManager::instance->resourcesManager.moneyCount; }
    // Index 0 is Books and index 1 is ToiletPapers, in the order of the scene's resourcesList.
    int Books() { return GameManager::instance->resourcesManager.resourcesList[0].resourceCount; }
    /// Puts `n` items of resource `index` on the player's stack, counted as picked up.
    void Carry(int n, int index = 0) {
        // An item is both a child of the holder and one unit in resourceCount. The two are raised
        // together because the station lowers both when it takes an item.
        for (int i = 0; i < n; ++i) {
            GameObject* item = world.CreateObject("Item", &Carried());
            // The index decides the payout: 0 sells for 1, 1 sells for 5.
            item->AddComponent<Resource>()->resourceIndex = index;
            GameManager::instance->resourcesManager.resourcesList[static_cast<size_t>(index)].resourceCount++;
        }
    }
};

TEST_F(ExchangeTest, CarriedItemsGoInGrowingBatchesAndBecomeMoneyOnThePileNotInTheCount) {
    Carry(7);
    Station().StartExchanging();
    EXPECT_EQ(Count(LogLevel::Info, "Exchanging..."), 1);
    std::vector<int> batches;
    int before = Carried().childCount();
    for (int frame = 0; frame < 150 && Carried().childCount() > 0; ++frame) {  // 2.5 s
        Frames(1, kDt);
        // Items taken in the same frame show up as one drop in the child count, so a batch of two
        // is recorded as a single 2. The last entry is 1 because six of the seven books are gone
        // by then, although the batch size would allow two.
        if (const int now = Carried().childCount(); now != before) {
            batches.push_back(before - now);
            before = now;
        }
    }
    // Steps at 0, 0.3, 0.6, 0.9 s take one each; from 1 s the batch is two.
    EXPECT_EQ(batches, (std::vector<int>{1, 1, 1, 1, 2, 1}));
    EXPECT_EQ(Books(), 0) << "the resource count falls as each item is taken";
    // The last book is still in its 0.3 s jump when the loop ends. A second lets it land and its
    // money reach the pile.
    Seconds(1);
    EXPECT_EQ(Pile(), 7);
    EXPECT_EQ(Money(), 0) << "money counts only once collected";
    // The uncollected pile has a save key of its own, apart from the money count.
    EXPECT_EQ(store.GetInt("MoneyCountExchange", -1), 7);
    EXPECT_EQ(Find("Station/Slot")->transform().childCount(), 0) << "every item landed and is gone";
}

TEST_F(ExchangeTest, AnItemWorthFivePutsOutFiveItemsOneByOneWhileItStillFlies) {
    Carry(1, 1);
    Station().StartExchanging();
    Frames(1, kDt);
    // This falls inside the roll's 0.3 s flight. With 0.05 s between money items some are out but
    // not all five, and the loose bounds leave room for frame rounding.
    Seconds(0.12f);
    EXPECT_GE(Pile(), 1);
    EXPECT_LT(Pile(), 5);
    EXPECT_EQ(Find("Station/Slot")->transform().childCount(), 1) << "the roll is still in the air";
    Seconds(0.5f);
    EXPECT_EQ(Pile(), 5);
}

TEST_F(ExchangeTest, WithEmptyHandsThePricePanelShowsOnceAndLeavingHidesIt) {
    Station().StartExchanging();
    EXPECT_TRUE(Active("Station/Prices"));
    EXPECT_TRUE(Tweens(world).IsTweening(&Find("Station/Prices")->transform())) << "a punch as it appears";
    Transform& prices = Find("Station/Prices")->transform();
    ASSERT_EQ(prices.childCount(), 2) << "one label per resource";
    EXPECT_EQ(Text("Station/Prices/PriceBox/Name"), "Books");
    EXPECT_EQ(prices.GetChild(1)->gameObject().GetComponent<PriceBox>()->priceTxt->text, "5");
    Seconds(1);
    // A second of running with nothing to sell must not produce money.
    EXPECT_EQ(Pile(), 0);
    Station().StartExchanging();  // already running
    EXPECT_EQ(Count(LogLevel::Info, "Exchanging..."), 1);
    Station().StopExchanging();
    EXPECT_FALSE(Active("Station/Prices"));
    // The book arrives after the stop, and the second that follows spans several 0.3 s steps, so a
    // loop still running would take it.
    Carry(1);
    Seconds(1);
    EXPECT_EQ(Carried().childCount(), 1) << "stopped: nothing is taken";
}

TEST_F(ExchangeTest, LeavingDuringABatchLetsTakenItemsLandAndPayOut) {
    Carry(3, 1);
    Station().StartExchanging();
    // Two frames cover the first step but not the second, due 0.3 s later, so one of the three
    // rolls has been taken.
    Frames(2, kDt);
    ASSERT_EQ(Carried().childCount(), 2);
    Station().StopExchanging();
    Seconds(1);
    EXPECT_EQ(Pile(), 5) << "the taken roll's money still comes";
    EXPECT_EQ(Carried().childCount(), 2);
    EXPECT_EQ(GameManager::instance->resourcesManager.resourcesList[1].resourceCount, 2);
}

TEST_F(ExchangeTest, AnItemTheStationDoesNotBuyStaysWithThePlayer) {
    // The stone has no Resource component, so there is no index to look a price up with.
    world.CreateObject("Stone", &Carried());
    Station().StartExchanging();
    Seconds(1);
    EXPECT_EQ(Carried().childCount(), 1);
    EXPECT_EQ(Pile(), 0);
    // One warning in a whole second, which spans several steps, means the refusal is not logged
    // again at each step.
    EXPECT_EQ(capture.Count(LogLevel::Warning, "ExchangeBuilding"), 1);
}

TEST_F(ExchangeTest, ThePileIsCollectedItemByItemIntoTheMoneyCountOnce) {
    Carry(4);
    Station().StartExchanging();
    // Four books leave at 0, 0.3, 0.6 and 0.9 s, so two seconds also cover the last flight and its
    // payout.
    Seconds(2);
    Station().StopExchanging();
    ASSERT_EQ(Pile(), 4);
    Station().StartMoneyPickUp();
    EXPECT_EQ(Pile(), 3) << "the first item leaves at once";
    EXPECT_EQ(Money(), 0) << "and counts when it lands";
    Station().StartMoneyPickUp();  // under way: nothing more
    EXPECT_EQ(Pile(), 3);
    Frames(1, kDt);
    // The repeated call is tried again after a frame, to show that it is refused while the first
    // item is in the air and not just within the same frame.
    Station().StartMoneyPickUp();
    EXPECT_EQ(Pile(), 3);
    std::vector<int> saved;
    // Items leave at about 0, 0.3, 0.6 and 0.9 s and fly for 0.2 s, so the last lands near 1.1 s;
    // 80 frames are about 1.33 s.
    for (int frame = 0; frame < 80; ++frame) {
        const int money = Money();
        Frames(1, kDt);
        // Landings are 0.3 s apart and so fall in different frames, which gives one sample of the
        // saved pile per item.
        if (Money() != money) saved.push_back(store.GetInt("MoneyCountExchange", -1));
    }
    EXPECT_EQ(Money(), 4);
    EXPECT_EQ(store.GetInt("moneyCount", -1), 4);
    EXPECT_EQ(saved, (std::vector<int>{3, 2, 1, 0})) << "the pile's rest is saved as each item lands";
    Station().StartMoneyPickUp();  // finished: an empty pile gives nothing
    Seconds(0.5f);
    EXPECT_EQ(Money(), 4);
}

TEST_F(ExchangeTest, ARestartRebuildsThePileAndATooLargeSavedCountIsClamped) {
    struct Case {
        int saved;
        int rebuilt;
        int warnings;
    };
    // A negative count rebuilds nothing and gives no warning. The largest int is cut to
    // kMostRestoredMoney with one warning.
    const Case cases[] = {
        {12, 12, 0}, {0, 0, 0}, {-5, 0, 0}, {2147483647, ExchangeBuilding::kMostRestoredMoney, 1}};
    for (const Case& c : cases) {
        store.SetInt("MoneyCountExchange", c.saved);
        // Cleared for each case, so that the warnings counted below belong to this start.
        log.clear();
        Fresh();
        Seconds(0.5f);
        EXPECT_EQ(Pile(), c.rebuilt) << c.saved;
        EXPECT_EQ(capture.Count(LogLevel::Warning, "ExchangeBuilding"), c.warnings) << c.saved;
        // The clamped case must also write the smaller count back, or the next start would meet
        // the oversized one again.
        if (c.rebuilt > 0) {
            EXPECT_EQ(store.GetInt("MoneyCountExchange", -1), c.rebuilt) << c.saved;
        }
    }
    // Rebuilt through the pile's layout: no two of the 12 share a slot.
    store.SetInt("MoneyCountExchange", 12);
    Fresh();
    Seconds(0.5f);
    Transform& holder = Find("Station/Pile/Holder")->transform();
    // Each pair is compared once, 66 in all. The spacings set for the pile are 0.55, 0.35 and
    // 0.16, so separate slots are well over 0.05 apart.
    for (int i = 0; i < 12; ++i)
        for (int j = i + 1; j < 12; ++j)
            EXPECT_GT(glm::length(holder.GetChild(i)->localPosition() - holder.GetChild(j)->localPosition()),
                      0.05f)
                << i << " and " << j;
}

}  // namespace
