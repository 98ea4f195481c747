// The game scene's start: what the first ticks load, in which order, and what the HUD shows.
#include <limits>
#include <string>

#include "core_fixture.h"
#include "platform/serial/call.h"
#include "platform/tween/tween_manager.h"

namespace {

// The smallest game scene: the managers, a HUD with money and one resource, the two build sites the
// tutorial shows and three cleaners.
std::string Scene(int tutorialStep = 0) {
    // Builds a small scene as JSON text and checks what the game's first frame makes of it
    // together with a save. The loading tests fill the store first, then load the scene, run one
    // frame and read the managers, the HUD and the log; the order matters because saved values are
    // taken over during that start. The later tests change money, resources or upgrades on the
    // running managers and check that HUD, store and log follow. Tests that go through a table
    // build a new World for each row, while store and log are the fixture's and have to be emptied
    // between rows.
    return R"({ "objects": [
  { "name": "Managers", "components": [
    { "type": "GameManager",
      "resourcesManager": { "moneyCount": 7, "resourcesList": [ { "resourceName": "Books", "resourceCount": 2 } ] },
      "movementManager": { "playerMoveSpeed": 4 },
      "audioManager": { "sounds": [ { "name": "theme", "clip": "music", "loop": true } ] },
      "upgradeStats": [
        { "name": "Speed", "prices": [40, 80], "values": [0.5, 0.5] },
        { "name": "Cleaners", "prices": [150, 400, 900], "values": [1, 1, 1],
          "afterBuyUpgradeEvent": [ { "target": "Managers", "method": "Upgrade_1" } ] },
        { "name": "CleanerSpeed", "prices": [120], "values": [0.5] } ] },
    { "type": "GameController", "roomCount": 0, "cleanerWomenDalodebisDro": 3,
      "classrom1": "Site_Classroom1", "tualet1": "Site_Toilets1",
      "cleanerWomen": ["Cleaner0", "Cleaner1", "Cleaner2"] },
    { "type": "UIController", "inGamePanel": "Hud" },
    { "type": "TutorialController", "activeTutorialIndex": )" +
           std::to_string(tutorialStep) + R"(, "handObject": "Hand" } ] },
  { "name": "Analytics", "components": [ { "type": "VaboEventsManager" } ] },
  { "name": "Hud", "components": [
      { "type": "InGamePanel", "money_MaterialHudBox": "Hud/Money", "resource_MaterialHudBoxList": ["Hud/Books"] } ],
    "children": [
      { "name": "Money", "components": [ { "type": "MaterialHudBox", "countTxt": "Hud/Money/Text" } ],
        "children": [ { "name": "Text", "components": [ { "type": "UiText" } ] } ] },
      { "name": "Books", "components": [ { "type": "MaterialHudBox", "countTxt": "Hud/Books/Text" } ],
        "children": [ { "name": "Text", "components": [ { "type": "UiText" } ] } ] } ] },
  { "name": "Hand" },
  { "name": "Site_Classroom1", "active": false },
  { "name": "Site_Toilets1", "active": false },
  { "name": "Cleaner0", "active": false },
  { "name": "Cleaner1", "active": false },
  { "name": "Cleaner2", "active": false }
] })";
}

// Shortcuts to the singletons and the HUD. They dereference the instance pointers unchecked, so a
// test must first load a scene that has these components.
class GameStartTest : public CoreTest {
protected:
    GameManager& gm() { return *GameManager::instance; }
    GameController& gc() { return *GameController::instance; }
    InGamePanel& hud() { return *UIController::instance->inGamePanel; }
    Transform& MoneyText() { return Find("Hud/Money/Text")->transform(); }
};

// The store is empty here, so every value checked must come from the scene text.
TEST_F(GameStartTest, FreshInstallKeepsTheSceneValues) {
    Load(Scene());
    Frames(1);
    EXPECT_EQ(gm().resourcesManager.moneyCount, 7);
    EXPECT_EQ(Text("Hud/Money/Text"), "7");
    EXPECT_EQ(Text("Hud/Books/Text"), "2");
    EXPECT_EQ(gc().roomCount, 0);
    EXPECT_EQ(gc().cleanerWomenDalodebisDro, 3.0f);
    EXPECT_EQ(gm().movementManager.playerMoveSpeed, 4.0f);
    // Levels are zero-based and name the last one bought, so -1 means that none was bought.
    EXPECT_EQ(gm().upgradeStats[0].upgradeIndex, -1);
    EXPECT_EQ(gm().cleanerCount, 0);
    EXPECT_FALSE(Active("Site_Classroom1"));
    EXPECT_FALSE(Active("Site_Toilets1"));
    for (const char* c : {"Cleaner0", "Cleaner1", "Cleaner2"}) EXPECT_FALSE(Active(c)) << c;
    EXPECT_EQ(Count(LogLevel::Info, "Test Logging!"), 1);
    // Asserted rather than expected, because the next line dereferences the source.
    ASSERT_TRUE(gm().audioManager.sounds[0].source);
    EXPECT_TRUE(gm().audioManager.sounds[0].source->IsPlaying());  // the music starts with the game
    EXPECT_EQ(CountLevel(LogLevel::Warning), 0);
    // Loading writes nothing back.
    EXPECT_FALSE(store.HasKey("moneyCount"));
}

TEST_F(GameStartTest, SavedTutorialStepShowsTheBuildSitesItHasPassed) {
    struct Case {
        int step;
        bool classroom, toilet;
    };
    // The rows sit on both sides of each change: the classroom site appears between steps 0 and 1,
    // the toilets between 8 and 9. Step 12 shows that both stay visible later on.
    const Case cases[] = {
        {0, false, false}, {1, true, false}, {8, true, false}, {9, true, true}, {12, true, true}};
    for (const Case& c : cases) {
        World w;
        CurrentSaveStore::Scope s(&store);
        store.DeleteAll();
        store.SetInt("activeTutorialIndex", c.step);
        std::string error;
        ASSERT_TRUE(LoadSceneText(w, Scene(), "test.json", error)) << error;  // the scene says step 0
        w.Frame(1 / 60.0f, 1 / 60.0f);
        // Looks in w directly, since the fixture's Active() searches the fixture's own world,
        // where nothing was loaded.
        EXPECT_EQ(w.Find("Site_Classroom1")->activeSelf(), c.classroom) << c.step;
        EXPECT_EQ(w.Find("Site_Toilets1")->activeSelf(), c.toilet) << c.step;
    }
}

TEST_F(GameStartTest, SavedProgressReplacesTheSceneValues) {
    store.SetInt("moneyCount", 950);
    store.SetInt("Books", 0);
    store.SetInt("roomCount", 3);
    // The scene's 3 less the 0.5 of one level gives 2.5.
    store.SetFloat("DalodebisDro", 2.5f);  // one cleaner-speed level bought
    store.SetFloat("playerMoveSpeed", 5.0f);
    // Level 1 is the second one, which matches the saved speed: 4 + 0.5 + 0.5 = 5.
    store.SetInt("SpeedupgradeIndex", 1);
    store.SetInt("CleanersupgradeIndex", 1);
    store.SetInt("Cleaners", 2);
    Load(Scene());
    Frames(1);
    // 950 is 0.95 thousand; the second decimal is cut off, not rounded up.
    EXPECT_EQ(Text("Hud/Money/Text"), "0.9k");
    EXPECT_FALSE(Active("Hud/Books"));  // a count of 0 hides its counter
    EXPECT_EQ(gc().roomCount, 3);
    EXPECT_EQ(gc().cleanerWomenDalodebisDro, 2.5f);
    EXPECT_EQ(gm().movementManager.playerMoveSpeed, 5.0f);
    EXPECT_EQ(gm().upgradeStats[0].upgradeIndex, 1);
    EXPECT_EQ(gm().cleanerCount, 2);
    // The saved count of 2 switches on the first two cleaners in the order of the cleanerWomen
    // list.
    EXPECT_TRUE(Active("Cleaner0"));
    EXPECT_TRUE(Active("Cleaner1"));
    EXPECT_FALSE(Active("Cleaner2"));
}

TEST_F(GameStartTest, CleanerCountIsReadOnlyOnceACleanerWasBought) {
    store.SetInt("Cleaners", 2);  // a stale count without a bought level
    Load(Scene());
    Frames(1);
    // CleanersupgradeIndex is not in the store, so the level stays -1 and the saved 2 is ignored.
    EXPECT_EQ(gm().cleanerCount, 0);
    EXPECT_FALSE(Active("Cleaner0"));
}

TEST_F(GameStartTest, OutOfRangeSavedValuesAreClampedWithOneWarning) {
    struct Case {
        const char* key;
        int saved;
        int expectLevel0, expectLevel1, expectCleaners;
    };
    // Speed has 2 prices (levels -1..1), Cleaners 3 (-1..2) and 3 cleaners in the scene.
    const Case cases[] = {
        {"SpeedupgradeIndex", 7, 1, -1, 0},
        {"SpeedupgradeIndex", -5, -1, -1, 0},
        {"CleanersupgradeIndex", 3, -1, 2, 0},
        {"Cleaners", 9, -1, 0, 3},
        {"Cleaners", -2, -1, 0, 0},
    };
    for (const Case& c : cases) {
        World w;
        store.DeleteAll();
        // The count is read only when a cleaner level was bought, so the rows for it need level 0
        // as well. Without it the bad count would go unread and no warning would come.
        if (std::string(c.key) == "Cleaners") store.SetInt("CleanersupgradeIndex", 0);
        store.SetInt(c.key, c.saved);
        // The log is shared by all rows; warnings of an earlier row would spoil the count of
        // exactly one.
        log.clear();
        std::string error;
        ASSERT_TRUE(LoadSceneText(w, Scene(), "test.json", error)) << error;
        w.Frame(1 / 60.0f, 1 / 60.0f);
        GameManager& g = *GameManager::instance;
        EXPECT_EQ(g.upgradeStats[0].upgradeIndex, c.expectLevel0) << c.key << " " << c.saved;
        EXPECT_EQ(g.upgradeStats[1].upgradeIndex, c.expectLevel1) << c.key << " " << c.saved;
        EXPECT_EQ(g.cleanerCount, c.expectCleaners) << c.key << " " << c.saved;
        EXPECT_EQ(CountLevel(LogLevel::Warning), 1) << c.key << " " << c.saved;
        int active = 0;
        // Counts the cleaner objects that are really switched on, so that cleanerCount and the
        // scene cannot drift apart unnoticed.
        for (const char* n : {"Cleaner0", "Cleaner1", "Cleaner2"}) active += w.Find(n)->activeSelf();
        EXPECT_EQ(active, c.expectCleaners) << c.key << " " << c.saved;
    }
}

// Speed 4 with a row of +0.5 +0.5; waiting time 3 with a row of -0.5 (see Scene()).
TEST_F(GameStartTest, SavedSpeedAndWaitingTimeStayWithinWhatUpgradesReach) {
    struct Case {
        const char* what;
        const char* key;
        float saved;
        float speed, waiting;
        int warnings;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Speed may lie between 4 and 4 + 0.5 + 0.5 = 5, the waiting time between 3 - 0.5 = 2.5 and 3.
    // A value on the edge is taken silently; one outside goes to the nearest end with one warning,
    // so 5.5 gives 5 and a waiting time of 0.5 gives 2.5. No row saves a level and 5 is still
    // accepted: the limits come from the whole upgrade row, not from the levels bought.
    const Case cases[] = {
        {"speed after both levels", "playerMoveSpeed", 5.0f, 5.0f, 3.0f, 0},
        {"speed beyond the last level", "playerMoveSpeed", 5.5f, 5.0f, 3.0f, 1},
        {"huge speed", "playerMoveSpeed", inf, 5.0f, 3.0f, 1},
        {"negative speed", "playerMoveSpeed", -50.0f, 4.0f, 3.0f, 1},
        {"speed below the scene's", "playerMoveSpeed", 3.0f, 4.0f, 3.0f, 1},
        {"waiting time after the level", "DalodebisDro", 2.5f, 4.0f, 2.5f, 0},
        {"waiting time beyond the level", "DalodebisDro", 0.5f, 4.0f, 2.5f, 1},
        {"negative waiting time", "DalodebisDro", -1.0f, 4.0f, 2.5f, 1},
        {"waiting time above the scene's", "DalodebisDro", 1e30f, 4.0f, 3.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        store.DeleteAll();
        store.SetFloat(c.key, c.saved);
        log.clear();
        std::string error;
        ASSERT_TRUE(LoadSceneText(w, Scene(), "test.json", error)) << error;
        w.Frame(1 / 60.0f, 1 / 60.0f);
        // Exact comparison works for these floats, as 4, 5, 2.5 and 3 have exact binary forms.
        EXPECT_EQ(GameManager::instance->movementManager.playerMoveSpeed, c.speed);
        EXPECT_EQ(GameController::instance->cleanerWomenDalodebisDro, c.waiting);
        EXPECT_EQ(CountLevel(LogLevel::Warning), c.warnings);
        // Counts the log lines that hold the key in quotes. Together with the number of warnings
        // this checks that the message names the value that was corrected, and that an accepted
        // value is not mentioned.
        int naming = 0;
        for (const LogLine& l : log)
            naming += l.text.find(std::string("\"") + c.key + "\"") != std::string::npos;
        EXPECT_EQ(naming, c.warnings);
    }
}

// Without the upgrade rows: speed from the scene's value up to a fixed top, waiting time 0 up to the scene's.
TEST_F(GameStartTest, WithoutUpgradeRowsSavedValuesStayInAFixedRange) {
    const std::string scene = R"({ "objects": [ { "name": "Managers", "components": [
        { "type": "GameManager", "movementManager": { "playerMoveSpeed": 4 } },
        { "type": "GameController", "cleanerWomenDalodebisDro": 3 } ] } ] })";
    struct Case {
        const char* key;
        float saved, speed, waiting;
    };
    // A speed of 9 would be far above the 5 of the full scene, but without a row only the fixed
    // top limits it, and 1e30 falls back to that top. A waiting time of 0 is allowed, while 7
    // returns to the scene's 3.
    const Case cases[] = {{"playerMoveSpeed", 9.0f, 9.0f, 3.0f},
                          {"playerMoveSpeed", 1e30f, GameController::kMaxSavedPlayerSpeed, 3.0f},
                          {"DalodebisDro", 0.0f, 4.0f, 0.0f},
                          {"DalodebisDro", 7.0f, 4.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.saved);
        World w;
        store.DeleteAll();
        store.SetFloat(c.key, c.saved);
        std::string error;
        ASSERT_TRUE(LoadSceneText(w, scene, "test.json", error)) << error;
        w.Frame(1 / 60.0f, 1 / 60.0f);
        EXPECT_EQ(GameManager::instance->movementManager.playerMoveSpeed, c.speed);
        EXPECT_EQ(GameController::instance->cleanerWomenDalodebisDro, c.waiting);
    }
}

TEST_F(GameStartTest, ResourceCounterHidesAtZeroAndComesBack) {
    Load(Scene());
    Frames(1);
    ResourcesManager& r = gm().resourcesManager;
    // The first argument is a change, not a new total, and the second is the index in
    // resourcesList: 2 - 2 = 0 hides the counter and saves 0.
    r.UpdateResourceCount(-2, 0);
    EXPECT_FALSE(Active("Hud/Books"));
    EXPECT_EQ(store.GetInt("Books", -1), 0);
    r.UpdateResourceCount(-1, 0);
    EXPECT_FALSE(Active("Hud/Books"));
    // The count is not held at zero. It goes on to -1, so the next +3 gives 2 and not 3.
    EXPECT_EQ(r.resourcesList[0].resourceCount, -1);
    r.UpdateResourceCount(3, 0);
    EXPECT_TRUE(Active("Hud/Books"));
    EXPECT_EQ(Text("Hud/Books/Text"), "2");
    EXPECT_EQ(store.GetInt("Books", -1), 2);
}

TEST_F(GameStartTest, EveryMoneyChangeIsShownAndSavedAtOnce) {
    Load(Scene());
    Frames(1);
    ResourcesManager& r = gm().resourcesManager;
    // The running total is 7 + 1 = 8, then 8 - 10 = -2, then -2 + 1000 = 998, and at last 998 +
    // 100 + 10000 = 11098.
    r.UpdateMoneyCount(1);
    EXPECT_EQ(store.GetInt("moneyCount", -1), 8);
    EXPECT_EQ(Text("Hud/Money/Text"), "8");
    r.UpdateMoneyCount(-10);  // callers never overspend; nothing here stops them
    EXPECT_EQ(store.GetInt("moneyCount", 0), -2);
    EXPECT_EQ(Text("Hud/Money/Text"), "-2");
    r.UpdateMoneyBy_1000();
    // 998 would round to 1k; the display cuts the digits off and gives 0.9k.
    EXPECT_EQ(Text("Hud/Money/Text"), "0.9k");
    r.UpdateMoneyBy_100();
    r.UpdateMoneyBy_10000();
    EXPECT_EQ(store.GetInt("moneyCount", 0), 11098);
    // 11.098 thousand is cut to 11.0, and the zero decimal is left out.
    EXPECT_EQ(Text("Hud/Money/Text"), "11k");
}

TEST_F(GameStartTest, TwoQuickChangesGiveOnePunch) {
    Load(Scene());
    Frames(1);
    TweenManager& tweens = Tweens(world);
    // 20 frames are a third of a second. The tween count below is taken only after this, so that
    // the punch from the start is not part of it.
    Frames(20);  // the start-up punch is over
    ASSERT_FALSE(tweens.IsTweening(&MoneyText()));
    const size_t before = tweens.activeCount();
    gm().resourcesManager.UpdateMoneyCount(1);
    Frames(3);  // 0.05 s later
    gm().resourcesManager.UpdateMoneyCount(1);
    // The second change shows its number at once, 7 + 1 + 1 = 9, although it adds no tween of its
    // own.
    EXPECT_EQ(Text("Hud/Money/Text"), "9");
    EXPECT_TRUE(tweens.IsTweening(&MoneyText()));
    EXPECT_EQ(tweens.activeCount(), before + 1);
    Frames(12);  // 0.25 s after the first change: the punch is over and the scale is back
    EXPECT_FALSE(tweens.IsTweening(&MoneyText()));
    EXPECT_NEAR(MoneyText().localScale().x, 1.0f, 1e-4f);
    // Once the punch has ended, the next change starts a new one.
    gm().resourcesManager.UpdateMoneyCount(1);
    EXPECT_TRUE(tweens.IsTweening(&MoneyText()));
}

TEST_F(GameStartTest, ResourceIndexWithoutAStatOrCounterWarnsAndChangesNothing) {
    Load(Scene());
    Frames(1);
    log.clear();
    ResourcesManager& r = gm().resourcesManager;
    // The scene has one resource, at index 0, so 1 is just past the end and -1 just before the
    // start.
    r.UpdateResourceCount(5, 1);
    r.UpdateResourceCount(5, -1);
    EXPECT_EQ(CountLevel(LogLevel::Warning), 2);
    EXPECT_EQ(r.resourcesList[0].resourceCount, 2);
    // A resource the scene gave no HUD counter still counts and saves.
    r.resourcesList.push_back({"Paper", 0, 1});
    log.clear();
    // Index 1 now has a stat but no entry in the HUD's counter list. The missing counter costs one
    // warning, yet 0 + 4 = 4 is still saved.
    r.UpdateResourceCount(4, 1);
    EXPECT_EQ(CountLevel(LogLevel::Warning), 1);
    EXPECT_EQ(store.GetInt("Paper", -1), 4);
}

TEST_F(GameStartTest, CleanerPurchaseHiresSavesAndReports) {
    Load(Scene());
    Frames(1);
    // The scene has 7 money and the first cleaner is priced at 150, yet the hire goes through:
    // Upgrade_1 does not itself refuse for lack of money.
    gm().Upgrade_1();
    EXPECT_EQ(gm().cleanerCount, 1);
    EXPECT_TRUE(Active("Cleaner0"));
    EXPECT_FALSE(Active("Cleaner1"));
    // The kind matters as well as the number: the loading tests seed this key as an int and
    // playerMoveSpeed as a float.
    EXPECT_EQ(store.KindOf("Cleaners"), SaveKind::Int);
    EXPECT_EQ(store.GetInt("Cleaners", -1), 1);
    // After one purchase the count is 1 but the level is 0, because levels count from zero.
    EXPECT_EQ(store.GetInt("CleanersupgradeIndex", -9), 0);
    // Count compares the whole text, so the two spaces before Index are part of what is expected.
    EXPECT_EQ(Count(LogLevel::Info, "[Stats] - Cleaner Upgrade Bought  Index: 0"), 1);
    gm().Upgrade_1();
    gm().Upgrade_1();
    EXPECT_TRUE(Active("Cleaner2"));
    log.clear();
    gm().Upgrade_1();  // no fourth level: refused with a warning
    EXPECT_EQ(gm().cleanerCount, 3);
    EXPECT_EQ(gm().upgradeStats[1].upgradeIndex, 2);
    EXPECT_EQ(CountLevel(LogLevel::Warning), 1);
}

TEST_F(GameStartTest, SpeedPurchaseAtTheUpgradeStepHidesTheHand) {
    // Step 7 is set before loading, since the saved step replaces the scene's 0 at the start.
    store.SetInt("activeTutorialIndex", 7);
    Load(Scene());
    Frames(1);
    gm().Upgrade_0();
    // The first level adds its value to the scene's speed: 4 + 0.5 = 4.5.
    EXPECT_EQ(gm().movementManager.playerMoveSpeed, 4.5f);
    EXPECT_EQ(store.KindOf("playerMoveSpeed"), SaveKind::Float);
    EXPECT_EQ(store.GetFloat("playerMoveSpeed", 0), 4.5f);
    EXPECT_EQ(store.KindOf("Speed"), SaveKind::Float);
    EXPECT_EQ(store.GetInt("SpeedupgradeIndex", -9), 0);
    EXPECT_FALSE(Active("Hand"));
    EXPECT_EQ(Count(LogLevel::Info, "[Stats] - Player Speed Upgraded  Index: 0"), 1);

    // A restart gives the level and the speed back.
    World w;
    std::string error;
    ASSERT_TRUE(LoadSceneText(w, Scene(), "test.json", error)) << error;
    w.Frame(1 / 60.0f, 1 / 60.0f);
    // The scene text alone would give level -1 and speed 4, so 0 and 4.5 show that the store was
    // read.
    EXPECT_EQ(GameManager::instance->upgradeStats[0].upgradeIndex, 0);
    EXPECT_EQ(GameManager::instance->movementManager.playerMoveSpeed, 4.5f);
}

TEST_F(GameStartTest, SceneActionsReachTheBoundOperations) {
    Load(Scene());
    Frames(1);
    std::string error;
    // Scenes name their actions as text, with a dotted path into a part of the manager. Renaming a
    // bound operation therefore breaks scenes without a compile error; here such a name would fail
    // the assertion and print the error.
    ASSERT_TRUE(CallMethod(gm(), "resourcesManager.UpdateMoneyBy_100", {}, &error)) << error;
    ASSERT_TRUE(CallMethod(gm(), "resourcesManager.UpdateMoneyBy_1000", {}, &error)) << error;
    ASSERT_TRUE(CallMethod(gm(), "resourcesManager.UpdateMoneyBy_10000", {}, &error)) << error;
    // 7 + 100 + 1000 + 10000 = 11107, so each of the three calls took effect exactly once.
    EXPECT_EQ(store.GetInt("moneyCount", 0), 11107);
    ASSERT_TRUE(CallMethod(gm(), "audioManager.PlayAudio", std::string("theme"), &error)) << error;
    ASSERT_TRUE(CallMethod(gm(), "hapticManager.DisableVibration", {}, &error)) << error;
    EXPECT_FALSE(gm().hapticManager.hapticsEnabled);
    // Row 1 is Cleaners, whose event in the scene text targets Managers with Upgrade_1; invoking
    // it has the same effect as the direct call.
    gm().upgradeStats[1].afterBuyUpgradeEvent.Invoke();  // a row's purchase action from the scene
    EXPECT_EQ(gm().cleanerCount, 1);
    EXPECT_TRUE(Active("Cleaner0"));
}

TEST_F(GameStartTest, SingletonsLeftFromAnEndedWorldAreNeverUsed) {
    {
        // This world sets up a full scene and ends with the block, before the next manager is
        // created. A HUD or controller pointer kept from it would then lead to destroyed objects.
        World old;
        std::string error;
        ASSERT_TRUE(LoadSceneText(old, Scene(), "old.json", error)) << error;
    }
    // A world with a game manager only: no HUD, no controller, no cleaners.
    GameManager* gm = world.CreateObject("Managers")->AddComponent<GameManager>();
    gm->resourcesManager.moneyCount = 3;
    Frames(1);
    // 3 + 2 = 5 must reach the store even though there is no HUD to show it.
    gm->resourcesManager.UpdateMoneyCount(2);
    gm->cleanerCount = 1;
    // Upgrade_1 works on row 1, so an empty row 0 has to stand before it. Row 1 starts at level -1
    // and has a single level worth one cleaner, which makes 1 + 1 = 2.
    gm->upgradeStats = {{}, {{}, {}, "Cleaners", -1, {10}, {1}}};
    gm->Upgrade_1();
    EXPECT_EQ(store.GetInt("moneyCount", 0), 5);
    EXPECT_EQ(gm->cleanerCount, 2);  // nothing to activate, nothing touched
}

}  // namespace
