// Build sites: payments from the player's money, the price label and filler, the finished building,
// saved progress across runs, locked sites, and one site receiving at a time.
#include <string>

#include "../core/core_fixture.h"
#include "building/construction.h"
#include "building/register_building_types.h"
#include "platform/serial/scene_assets.h"
#include "platform/tween/tween_manager.h"
#include "player/player_controller.h"
#include "player/register_player_types.h"
#include "support/group_recording_store.h"

namespace {

// Two sites (A price 100, B price 50) in front of a player; each opens a room.
std::string Scene(int money, bool lockedB = false) {
    // Both rooms start active and both Lock objects inactive, so a test that finds a room off or a
    // lock on sees the work of the site's start. The timings the tests count on are here too: a
    // step of 10 money every 0.2 s and a flight of 0.5 s. The + chain starts from a std::string,
    // so the plain literals chosen by lockedB are appended to it.
    return R"({ "objects": [
  { "name": "Managers", "components": [
      { "type": "GameManager",
        "resourcesManager": { "moneyCount": )" +
           std::to_string(money) + R"( },
        "constructionManager": { "moneyCountPerTransfer": 10, "moneyTransferJumpPower": 1,
          "moneyTransferJumpCount": 1, "moneyTransferTime": 0.5, "duplicationOfMoneyTransferInSeconds": 100,
          "sendMoneyEverySeconds": 0.2, "cameraShakeAmplitude": 2, "maxDistanceToKickPlayer": 3 } },
      { "type": "GameController", "moneyBoxTemplate": "money" },
      { "type": "SaveSystemManager" } ] },
  { "name": "Player", "components": [ { "type": "PlayerController" } ] },
  { "name": "RoomA", "position": [0, 0, 1] },
  { "name": "RoomB", "position": [20, 0, 0] },
  { "name": "Kick", "position": [0, 0, -6] },
  { "name": "SiteA", "children": [ { "name": "Site", "children": [
      { "name": "Hologram", "active": false }, { "name": "Land" }, { "name": "Price" },
      { "name": "Lock", "active": false }, { "name": "Label", "components": [ { "type": "UiText" } ] },
      { "name": "Filler", "components": [ { "type": "UiImage" } ] } ],
    "components": [ { "type": "Construction", "constructionPrice": 100, "builtObject": "RoomA",
      "hologram": "#self/Hologram", "itemReceivePoint": "#self/Land", "priceBoxObj": "#self/Price",
      "lockBoxObj": "#self/Lock", "priceTxt": "#self/Label", "priceFiller": "#self/Filler",
      "kickPlayerOnBuilt": true, "playerKickPosition": "Kick", "makePunchOnBuilt": true } ] } ] },
  { "name": "SiteB", "children": [ { "name": "Site", "children": [
      { "name": "Lock", "active": false }, { "name": "Price", "active": false },
      { "name": "Level", "components": [ { "type": "UiText" } ] },
      { "name": "Label", "components": [ { "type": "UiText" } ] } ],
    "components": [ { "type": "Construction", "constructionPrice": 50, "builtObject": "RoomB",
      "priceTxt": "#self/Label", "lockBoxObj": "#self/Lock", "priceBoxObj": "#self/Price",
      "unlockTxt": "#self/Level", "needsUnlock": )" +
           (lockedB ? "true" : "false") + R"(, "unlockLevelIndex": )" + (lockedB ? "2" : "0") + R"( } ] } ] }
] })";
}

// Runs the two-site scene on the world and save store used by the core tests. A test calls Start
// before it touches a site or the money, and Restart followed by Start to play on from the same
// save.
class ConstructionTest : public CoreTest {
protected:
    // The types are registered before any Load because the scene names its components by type
    // string. This happens once; Restart only has to install the loaders again for its new world.
    ConstructionTest() {
        RegisterPlayerTypes();
        RegisterBuildingTypes();
        const std::string assets = std::string(SCHOOL_SOURCE_DIR) + "/assets";
        std::string error;
        // A constructor can't use ASSERT, so a failed load is reported here and the test still
        // runs on.
        EXPECT_TRUE(LoadProjectSettings(assets, settings, error)) << error;
        InstallAssetLoaders(world, assets, settings);
    }
    void Start(int money, bool lockedB = false) {
        Load(Scene(money, lockedB));
        Frames(1);
    }
    /// A fresh world on the same store, as after quitting and starting again.
    void Restart() {
        // The world is rebuilt in its own storage, so references to the fixture's world stay
        // usable, while every object, component or Construction reference taken from the old one
        // is dead. The store is not touched, which is what carries progress over. The new world is
        // empty until Start loads the scene.
        world.~World();
        new (&world) World();
        InstallAssetLoaders(world, std::string(SCHOOL_SOURCE_DIR) + "/assets", settings);
    }
    // The path must name a live object with a Construction, since neither step is checked. The
    // reference lasts until the next Restart.
    Construction& Site(const char* path) { return *Find(path)->GetComponent<Construction>(); }
    int Money() { return GameManager::instance->resourcesManager.moneyCount; }
    float Filler() { return Find("SiteA/Site/Filler")->GetComponent<UiImage>()->fillAmount; }
    int Bundles() {
        int n = 0;
        // Bundles are recognised by their exact name, so the scene itself must hold no object
        // called "Money".
        world.ForEachObject([&](GameObject& o) { n += o.name == "Money" ? 1 : 0; });
        return n;
    }

    ProjectSettings settings;
};

// The amount paid is the smallest of the step, the money owned and what the site still lacks. With
// 95 of 100 paid and a step of 10, 5 is taken: 1000 becomes 995 and the label shows 0. The table
// expects five bundles for payments of 30 and 5, but three for a payment of 3.
TEST_F(ConstructionTest, APaymentTakesNoMoreThanThePlayerOwnsOrTheSiteLacks) {
    struct Case {
        const char* name;
        int owns, paidBefore, step;
        int paidAfter, moneyAfter, bundles;
        const char* label;
        bool finished;
    };
    const Case cases[] = {
        {"owns less than the step", 30, 0, 50, 30, 0, 5, "70", false},
        {"the site lacks less than the step", 1000, 95, 10, 100, 995, 5, "0", true},
        {"a small step throws as many bundles as money", 1000, 0, 3, 3, 997, 3, "97", false},
        {"nothing owned: nothing paid", 0, 0, 50, 0, 0, 0, "100", false},
    };
    for (const Case& c : cases) {
        // The order matters: the earlier case's save is wiped, the paid amount is written, and
        // only then does a new world start, because the site picks that amount up as it starts.
        store.DeleteAll();
        store.SetInt("SiteAconstructionHaveItems", c.paidBefore);
        Restart();
        Start(c.owns);
        Site("SiteA/Site").AddMoneyToConstruction(c.step, nullptr);
        EXPECT_EQ(Site("SiteA/Site").constructionHaveItems, c.paidAfter) << c.name;
        EXPECT_EQ(Money(), c.moneyAfter) << c.name;
        EXPECT_EQ(store.GetInt("SiteAconstructionHaveItems", -1), c.paidAfter) << c.name;
        // The wipe removed this key, so -1 means it was never written: neither the start nor a
        // payment of nothing saves the money.
        EXPECT_EQ(store.GetInt("moneyCount", -1), c.paidAfter > c.paidBefore ? c.moneyAfter : -1) << c.name;
        EXPECT_EQ(Bundles(), c.bundles) << c.name;
        EXPECT_EQ(Text("SiteA/Site/Label"), c.label) << c.name;
        Frames(20);  // 0.33 s: the filler has reached its value, the finish check (0.3 s) has run
        EXPECT_NEAR(Filler(), c.paidAfter / 100.0f, 1e-4f) << c.name;
        EXPECT_EQ(Active("RoomA"), c.finished) << c.name;
        EXPECT_EQ(Active("SiteA/Site"), !c.finished) << c.name;
        // With the 20 frames above this makes 50, about 0.83 s, well past the 0.5 s flight.
        Frames(30);
        EXPECT_EQ(Bundles(), 0) << c.name << ": every bundle is gone when it lands";
    }
}

TEST_F(ConstructionTest, StandingOnASitePaysStepByStepUntilThePlayerLeaves) {
    Start(45);
    Construction& a = Site("SiteA/Site");
    a.OnTriggerEnterConstruction();
    EXPECT_TRUE(Active("SiteA/Site/Hologram"));
    EXPECT_EQ(a.constructionHaveItems, 10);  // the first step runs inside the call
    Frames(13);                              // 0.217 s: a second step
    EXPECT_EQ(a.constructionHaveItems, 20);
    a.OnTriggerExitConstruction();
    EXPECT_FALSE(Active("SiteA/Site/Hologram"));
    // A full second would allow further steps, and 25 money is left to pay them, so an unchanged
    // amount shows that leaving stopped the transfer.
    Frames(60);
    EXPECT_EQ(a.constructionHaveItems, 20);
    EXPECT_EQ(Money(), 25);
}

TEST_F(ConstructionTest, ASecondSiteEnteredDuringATransferReceivesNothing) {
    Start(1000);
    Construction& a = Site("SiteA/Site");
    Construction& b = Site("SiteB/Site");
    a.OnTriggerEnterConstruction();
    b.OnTriggerEnterConstruction();
    Frames(30);
    // More than the first step's 10 shows that entering the second site did not interrupt the
    // first.
    EXPECT_GT(a.constructionHaveItems, 10);
    EXPECT_EQ(b.constructionHaveItems, 0);
    b.OnTriggerExitConstruction();  // leaving either site stops the transfer
    const int paid = a.constructionHaveItems;
    // The first site still lacks money and the player has plenty, so only the exit can explain the
    // standstill.
    Frames(30);
    EXPECT_EQ(a.constructionHaveItems, paid);
}

TEST_F(ConstructionTest, ProgressComesBackAfterARestartAndAFinishedSiteReturnsSilently) {
    // One site is left part paid at 30 of 100 and the other is paid in full, so the restart covers
    // both kinds of restore.
    Start(1000);
    Site("SiteA/Site").AddMoneyToConstruction(30, nullptr);
    Site("SiteB/Site").AddMoneyToConstruction(50, nullptr);
    // Half a second lets the finish check run, which opens RoomB before the world is replaced.
    Frames(30);
    ASSERT_TRUE(Active("RoomB"));

    Restart();  // a new run on the same save
    Start(0);
    EXPECT_EQ(Text("SiteA/Site/Label"), "70");
    EXPECT_TRUE(Active("SiteA/Site"));
    EXPECT_FALSE(Active("RoomA"));
    EXPECT_TRUE(Active("RoomB"));
    EXPECT_FALSE(Active("SiteB/Site"));
    EXPECT_FALSE(Tweens(world).IsTweening(&Find("RoomB")->transform())) << "no punch on a restore";
}

// The player owns enough to finish the site at once, so the refusal comes from the lock and not
// from a lack of money. The level text shows unlockLevelIndex as it stands, 2 giving "Lvl. 2".
TEST_F(ConstructionTest, ALockedSiteShowsItsLevelAndIgnoresPayments) {
    Start(1000, true);
    Construction& b = Site("SiteB/Site");
    EXPECT_TRUE(Active("SiteB/Site/Lock"));
    EXPECT_FALSE(Active("SiteB/Site/Price"));
    EXPECT_EQ(Text("SiteB/Site/Level"), "Lvl. 2");
    b.AddMoneyToConstruction(50, nullptr);
    EXPECT_EQ(b.constructionHaveItems, 0);
    EXPECT_EQ(Money(), 1000);
}

TEST_F(ConstructionTest, AFinishNearThePlayerKicksItOutAndPunchesTheBuilding) {
    Start(1000);
    Find("Player")->transform().SetPosition({0, 0, 0});  // 1 m from RoomA: inside the kick distance
    Site("SiteA/Site").AddMoneyToConstruction(100, nullptr);
    // 19 frames are about 0.317 s, just past the check and early enough to catch the punch still
    // running.
    Frames(19);  // 0.3 s of real time: the finish check
    EXPECT_TRUE(Tweens(world).IsTweening(&Find("RoomA")->transform()));
    Frames(3);
    EXPECT_LT(glm::length(Find("Player")->transform().position() - Vec3(0, 0, -6)), 1e-4f);
}

TEST_F(ConstructionTest, APaymentWritesMoneyAndThePaidAmountInOneGroup) {
    GroupRecordingStore recording;
    // Declared after the recording store, so the scope ends before the store it points to is
    // destroyed.
    CurrentSaveStore::Scope use(&recording);
    Start(1000);
    // Drops whatever the start wrote, so the two writes counted below belong to the payment. The
    // commit count is not reset, so the start must not commit a group either.
    recording.writes.clear();
    Site("SiteA/Site").AddMoneyToConstruction(40, nullptr);
    ASSERT_EQ(recording.writes.size(), 2u);
    // Money and paid amount belong together: saved apart, a stop between the two writes could keep
    // one without the other.
    for (const auto& w : recording.writes) EXPECT_TRUE(w.inGroup) << w.key;
    EXPECT_EQ(recording.commits, 1);
}

}  // namespace
