// The upgrade station and its panel: rows made from the button template, taps that buy through pointer
// events, the three purchases, saves in one group, restarts, the cleaners' gate, the press feedback, the
// show and leave animations, and the tutorial's office and upgrade steps.
#include <string>
#include <vector>

#include "../core/core_fixture.h"
#include "building/register_building_types.h"
#include "building/upgrade_btn.h"
#include "building/upgrade_building.h"
#include "building/upgrade_panel.h"
#include "game_types.h"
#include "platform/input/input.h"
#include "platform/serial/scene_assets.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_rect.h"
#include "rooms/cleaner_woman.h"
#include "support/game_sounds.h"
#include "support/group_recording_store.h"

namespace {

// Runs the upgrade panel with the game's own button template and checks what a purchase does to
// the game state, the save store and the labels. A tap is sent as pointer events at a button's
// centre, the button buys the row's next level, and the row's event calls back into Managers to
// apply the value. A test sets up the store if it needs to, then calls Start, which loads the
// scene and opens the panel. The store outlives the world, so Restart followed by Start plays the
// part of closing and reopening the game.
constexpr int kRows = 3;

// Managers with three rows (speed 10/20/30, cleaners 100/200/300, cleaner speed 50/60), the tutorial
// with markers for steps 6 to 8, a HUD canvas holding the panel (the game's button template), the
// station (inactive until shown), the second classroom and hallway (inactive) and three cleaners.
std::string Scene(int money, bool stationActive = false) {
    // The two parameters are spliced into the JSON text. The money is only a starting value: once
    // a moneyCount has been saved, that one wins, as the restart test shows by starting with 0.
    return R"({ "objects": [
  { "name": "Managers", "components": [
    { "type": "GameManager",
      "resourcesManager": { "moneyCount": )" +
           std::to_string(money) + R"( },
      "movementManager": { "playerMoveSpeed": 4 },
      "hapticManager": { "haptics": [ { "name": "Upgrade", "power": 60 } ] },
      "audioManager": { "sounds": [ { "name": "theme", "clip": "music" } ] },
      "upgradeStats": [
        { "name": "Speed", "prices": [10, 20, 30], "values": [0.5, 0.5, 0.5], "upgradeIconTemplate": "upgrade_icon_speed",
          "afterBuyUpgradeEvent": [ { "target": "Managers", "method": "Upgrade_0" } ] },
        { "name": "Cleaners", "prices": [100, 200, 300], "values": [1, 1, 1],
          "afterBuyUpgradeEvent": [ { "target": "Managers", "method": "Upgrade_1" } ] },
        { "name": "CleanerSpeed", "prices": [50, 60], "values": [0.5, 0.5],
          "afterBuyUpgradeEvent": [ { "target": "Managers", "method": "Upgrade_2" } ] } ] },
    { "type": "GameController", "cleanerWomenDalodebisDro": 3, "classrom2": "Classroom2", "hallway2": "HallwayB",
      "cleanerWomen": ["Cleaner0", "Cleaner1", "Cleaner2"] },
    { "type": "UIController", "inGamePanel": "Hud" },
    { "type": "TutorialController", "tutrialEnabled": true, "startTutorialAtStart": true,
      "handObject": "Hud/Panel/Hand" } ] },
  { "name": "Analytics", "components": [ { "type": "VaboEventsManager" } ] },
  { "name": "Step6", "components": [ { "type": "TutorialPoint", "tutorialPointIndex": 6,
      "findInstantlyNextTutorialPoint": true, "saveStep": true } ] },
  { "name": "Step7", "components": [ { "type": "TutorialPoint", "tutorialPointIndex": 7,
      "findInstantlyNextTutorialPoint": true, "saveStep": true } ] },
  { "name": "Step8", "components": [ { "type": "TutorialPoint", "tutorialPointIndex": 8 } ] },
  { "name": "Hud", "components": [ { "type": "Canvas", "referenceResolution": [1080, 1920] },
      { "type": "InGamePanel", "money_MaterialHudBox": "Hud/Money" } ],
    "children": [
      { "name": "Money", "components": [ { "type": "MaterialHudBox", "countTxt": "Hud/Money/Text" } ],
        "children": [ { "name": "Text", "components": [ { "type": "UiText" } ] } ] },
      { "name": "Panel", "active": false, "components": [
          { "type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
            "anchoredPosition": [0, 100], "size": [940, 700] },
          { "type": "UpgradePanel", "upgradePanelAnimator": "#self", "upgradeBtnTemplate": "upgrade_btn",
            "upgradeBtnsCollector": "Hud/Panel/Rows", "tutorialHandObj": "Hud/Panel/Hand" },
          { "type": "Animator", "set": { "defaultState": "Show",
              "params": [ { "name": "Leave", "kind": "Trigger" } ],
              "states": [ { "name": "Show", "pose": "PanelShow", "length": 0.3, "loop": false },
                          { "name": "Shown", "pose": "Idle" },
                          { "name": "Leave", "pose": "PanelHide", "length": 0.25, "loop": false,
                            "events": [ { "time": 0.25, "method": "HideUpgradePanel_OnEvent" } ] } ],
              "transitions": [ { "from": "Show", "to": "Shown", "hasExitTime": true, "duration": 0 },
                               { "from": "any", "to": "Leave", "duration": 0,
                                 "conditions": [ { "param": "Leave", "mode": "Trigger" } ] } ] } },
          { "type": "PanelPose" } ],
        "children": [
          { "name": "Rows", "components": [ { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0],
              "pivot": [0.5, 0], "anchoredPosition": [0, 150], "size": [-60, 510] } ] },
          { "name": "Hand" } ] } ] },
  { "name": "Station", "active": )" +
           (stationActive ? "true" : "false") + R"(,
    "components": [ { "type": "UpgradeBuilding", "upgradePanel": "Hud/Panel" } ] },
  { "name": "Classroom2", "active": false },
  { "name": "HallwayB", "active": false },
  { "name": "Cleaner0", "active": false, "components": [ { "type": "CleanerWoman", "dalodebisDro": 3 } ] },
  { "name": "Cleaner1", "active": false, "components": [ { "type": "CleanerWoman", "dalodebisDro": 3 } ] },
  { "name": "Cleaner2", "active": false, "components": [ { "type": "CleanerWoman", "dalodebisDro": 3 } ] }
] })";
}

// Restart here is the fixture's own and is used in place of the one from CoreTest, because each
// new world also needs the loaders, the sounds and the screen size. References to components or
// transforms do not survive it.
class UpgradeTest : public CoreTest {
protected:
    UpgradeTest() {
        RegisterGameTypes();
        std::string error;
        // Read once and kept in a member, since each Restart hands the settings to a new world.
        EXPECT_TRUE(LoadProjectSettings(assets_, settings_, error)) << error;
        Restart();
    }
    // Destroys the world and builds another at the same address, so `world` itself stays usable
    // while everything that lived in it is gone. The save store is left alone, which is what lets
    // a test see its saves come back. What was installed in the old world went with it and is
    // installed again before a scene is loaded.
    void Restart() {
        world.~World();
        new (&world) World();
        InstallAssetLoaders(world, assets_, settings_);
        InstallGameSounds(world);
        world.GetOrCreate<Input>().SetScreenSize(1080, 1920);  // one canvas unit per pixel
    }
    /// Loads the scene, runs the first tick and, unless told not to, opens the panel and waits until it
    /// and its buttons have stopped moving.
    void Start(int money, bool open = true) {
        Load(Scene(money));
        Frames(1);
        if (open) Open();
    }
    void Open() {
        Station().ShowUpgradePanel();
        // Longer than the 0.3 s Show clip, so the buttons are at their final place when a test
        // works out where to tap.
        Frames(40);
    }
    UpgradeBuilding& Station() { return *Find("Station")->GetComponent<UpgradeBuilding>(); }
    UpgradePanel& Panel() { return *Find("Hud/Panel")->GetComponent<UpgradePanel>(); }
    // at() throws for a row the panel has not made, where plain indexing would read past the list.
    UpgradeBtn& Btn(int row) { return *Panel().upgradeBtnsList.at(static_cast<size_t>(row)).Get(); }
    GameManager& gm() { return *GameManager::instance; }
    int Money() { return gm().resourcesManager.moneyCount; }
    std::string Txt(const Ref<UiText>& t) { return t ? t->text : "<none>"; }
    RgbaF Bg(int row) { return Btn(row).bgImg->color; }
    // The layout is refreshed first, because a rectangle from before the last move or size change
    // could put the tap beside the button.
    Vec2 Centre(int row) {
        world.GetOrCreate<Ui>().Refresh();
        return Btn(row).GetComponent<UiRect>()->screenRect().center();
    }
    // The event is only queued by PushPointer; the frame after it is what delivers it to the
    // button.
    void Press(int row) {
        world.GetOrCreate<Input>().PushPointer(1, Centre(row), PointerAction::Down);
        Frames(1);
    }
    // Uses the same pointer id as Press, so the two events form one tap. The centre is worked out
    // anew because the button may have changed size while held.
    void Release(int row) {
        world.GetOrCreate<Input>().PushPointer(1, Centre(row), PointerAction::Up);
        Frames(1);
    }
    // Takes two frames, one for the press and one for the release, without waiting for the press
    // animation.
    void Tap(int row) {
        Press(row);
        Release(row);
    }
    int Lines(const std::string& text) { return Count(LogLevel::Info, text); }

    const std::string assets_ = std::string(SCHOOL_SOURCE_DIR) + "/assets";
    ProjectSettings settings_;
};

// The tolerance is smaller than one step of an 8-bit channel (1/255, about 0.004), so a colour off
// by a single step fails. Alpha is not compared.
void ExpectColour(RgbaF got, Rgba32 want, const std::string& what) {
    const RgbaF w = ToRgbaF(want);
    EXPECT_NEAR(got.r, w.r, 1e-3f) << what;
    EXPECT_NEAR(got.g, w.g, 1e-3f) << what;
    EXPECT_NEAR(got.b, w.b, 1e-3f) << what;
}

TEST_F(UpgradeTest, TheRowsAreMadeOnceFromTheTemplateWithTheirNamesLevelsPricesAndIcons) {
    // 1000 covers the first price of all three rows, so no button is grey for lack of money.
    Start(1000);
    Transform& rows = Find("Hud/Panel/Rows")->transform();
    ASSERT_EQ(rows.childCount(), kRows);
    ASSERT_EQ(Panel().upgradeBtnsList.size(), static_cast<size_t>(kRows));
    const char* names[] = {"Speed", "Cleaners", "CleanerSpeed"};
    const char* prices[] = {"10", "100", "50"};
    world.GetOrCreate<Ui>().Refresh();
    float lastTop = -1;
    for (int k = 0; k < kRows; ++k) {
        UpgradeBtn& b = Btn(k);
        // List order, child order and upgradeStats order must agree, since Btn(k) is used
        // throughout as the button of row k.
        EXPECT_EQ(&b.transform(), rows.GetChild(k)) << k;
        EXPECT_EQ(b.ownerUpgradePanel.Get(), &Panel()) << k;
        EXPECT_EQ(b.upgradeStatsIndex, k);
        EXPECT_EQ(Txt(b.upgradeStatusTxt), names[k]);
        // The label shows upgradeIndex + 1: nothing bought is index -1 and reads Lv.0. The leading
        // spaces are part of the text.
        EXPECT_EQ(Txt(b.lvlTxt), "   Lv.0");
        EXPECT_EQ(Txt(b.priceTxt), prices[k]);
        EXPECT_TRUE(b.interactable) << k;
        // Each row sits one template height below the one before it.
        const float top = b.GetComponent<UiRect>()->screenRect().min.y;
        if (k > 0) {
            // The distance on screen can be compared with the size in canvas units because the
            // screen has the canvas's reference size.
            EXPECT_NEAR(top - lastTop, b.GetComponent<UiRect>()->size.y, 1e-3f) << k;
        }
        lastTop = top;
    }
    EXPECT_EQ(Btn(0).iconHolder->childCount(), 1);  // the speed row's icon
    EXPECT_EQ(Btn(1).iconHolder->childCount(), 0);  // a row without an icon shows none

    // Closing and opening again reuses the buttons and their icons.
    Panel().HideUpgradePanel();
    // Outlasts the 0.25 s leave clip. The panel has to be really closed, or opening it again would
    // prove nothing about reuse.
    Frames(30);
    ASSERT_FALSE(Active("Hud/Panel"));
    Open();
    EXPECT_EQ(rows.childCount(), kRows);
    EXPECT_EQ(Panel().upgradeBtnsList.size(), static_cast<size_t>(kRows));
    EXPECT_EQ(Btn(0).iconHolder->childCount(), 1);
    for (const LogLine& l : log) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}

TEST_F(UpgradeTest, ATapBuysTheNextLevelAppliesItTakesThePriceSavesTogetherAndReportsOnce) {
    struct Case {
        int row;
        int price;
        const char* report;
        const char* valueKey;
        SaveKind valueKind;
    };
    // The index in the report is the level just bought, counted from 0. The cleaners row saves a
    // whole number of cleaners, the two speed rows a float.
    const Case cases[] = {
        {0, 10, "[Stats] - Player Speed Upgraded  Index: 0", "Speed", SaveKind::Float},
        {1, 100, "[Stats] - Cleaner Upgrade Bought  Index: 0", "Cleaners", SaveKind::Int},
        {2, 50, "[Stats] - Cleaner Speed Upgraded  Index: 0", "CleanerSpeed", SaveKind::Float},
    };
    for (const Case& c : cases) {
        GroupRecordingStore recording;
        // The recording store is made current before Restart, so the new world loads from it and
        // saves to it. Each case gets an empty one and does not see the purchases of the case
        // before.
        CurrentSaveStore::Scope use(&recording);
        Restart();
        Start(1000);
        // Drops what the start itself wrote, leaving the tap's writes. The commit counter is not
        // reset, so the single commit expected below also means that the start made none.
        recording.writes.clear();
        log.clear();
        Tap(c.row);
        const std::string what = "row " + std::to_string(c.row);
        EXPECT_EQ(gm().upgradeStats[static_cast<size_t>(c.row)].upgradeIndex, 0) << what;
        EXPECT_EQ(Money(), 1000 - c.price) << what;
        EXPECT_EQ(recording.GetInt("moneyCount", -1), 1000 - c.price) << what;
        // The default -9 is neither a bought level nor the -1 of nothing bought, so a missing key
        // cannot pass.
        EXPECT_EQ(recording.GetInt(SaveKeys::UpgradeIndex(c.valueKey), -9), 0) << what;
        EXPECT_EQ(recording.KindOf(c.valueKey), c.valueKind) << what;
        EXPECT_EQ(Lines(c.report), 1) << what;
        EXPECT_EQ(Txt(Btn(c.row).lvlTxt), "   Lv.1") << what;
        // Level, value and money in one group, committed once.
        EXPECT_GE(recording.writes.size(), 3u) << what;
        // At least three writes are expected and not exactly three, because a row may save its
        // value under a second key, as the speed row does with playerMoveSpeed.
        for (const auto& w : recording.writes) EXPECT_TRUE(w.inGroup) << what << ": " << w.key;
        EXPECT_EQ(recording.commits, 1) << what;
    }
}

TEST_F(UpgradeTest, EachPurchaseAppliesItsRowsValue) {
    Start(1000);
    Tap(0);
    // The row's values are steps added to the current speed: 4 + 0.5 = 4.5. Halves are exact in a
    // float, so plain equality is enough.
    EXPECT_EQ(gm().movementManager.playerMoveSpeed, 4.5f);
    EXPECT_EQ(store.GetFloat("playerMoveSpeed", 0), 4.5f);
    EXPECT_EQ(store.GetFloat("Speed", 0), 4.5f);

    Tap(1);
    // The first value is 1, so one cleaner is hired, and they are switched on in the order of the
    // cleanerWomen list.
    EXPECT_EQ(gm().cleanerCount, 1);
    EXPECT_TRUE(Active("Cleaner0"));
    EXPECT_FALSE(Active("Cleaner1"));
    EXPECT_EQ(store.GetInt("Cleaners", -1), 1);

    Tap(2);  // every cleaner's waiting time drops at once, hired or not
    // Here the step is subtracted: 3 - 0.5 = 2.5, since a shorter wait is the improvement.
    EXPECT_EQ(GameController::instance->cleanerWomenDalodebisDro, 2.5f);
    EXPECT_EQ(store.GetFloat("DalodebisDro", 0), 2.5f);
    EXPECT_EQ(store.GetFloat("CleanerSpeed", 0), 2.5f);
    for (const char* c : {"Cleaner0", "Cleaner1", "Cleaner2"})
        EXPECT_EQ(Find(c)->GetComponent<CleanerWoman>()->dalodebisDro, 2.5f) << c;
}

TEST_F(UpgradeTest, EveryLevelCanBeBoughtInTurnUntilTheButtonShowsMaxAndRefuses) {
    Start(1000);
    // The texts are what the button shows before the tap, the money is what is left after it.
    struct Step {
        const char* level;
        const char* price;
        int moneyAfterTap;
    };
    const Step steps[] = {
        {"   Lv.0", "10", 990}, {"   Lv.1", "20", 970}, {"   Lv.2", "30", 940}, {"   Lv.3", "MAX", 940}};
    for (const Step& s : steps) {
        EXPECT_EQ(Txt(Btn(0).lvlTxt), s.level);
        EXPECT_EQ(Txt(Btn(0).priceTxt), s.price);
        Tap(0);
        EXPECT_EQ(Money(), s.moneyAfterTap) << s.level;
    }
    // Index 2 is the last of three prices. The fourth tap must not push it to 3, where there is no
    // price to read.
    EXPECT_EQ(gm().upgradeStats[0].upgradeIndex, 2);
    EXPECT_FALSE(Btn(0).interactable);
    ExpectColour(Bg(0), Btn(0).disableColor, "a full row is grey");
    // Three steps of 0.5 on top of 4; a fourth would have given 6.
    EXPECT_EQ(gm().movementManager.playerMoveSpeed, 5.5f);
    EXPECT_EQ(Lines("[Stats] - Player Speed Upgraded  Index: 2"), 1);
    EXPECT_EQ(Lines("[Stats] - Player Speed Upgraded  Index: 3"), 0);
}

TEST_F(UpgradeTest, TooLittleMoneyGreysTheButtonAndATapDoesNothing) {
    struct Case {
        int money;
        bool buyable;
    };
    // The first price is 10, so 9 is just short and 10 is just enough, leaving 0.
    const Case cases[] = {{9, false}, {10, true}, {0, false}};
    for (const Case& c : cases) {
        // Saved money and levels would override the scene's, so the store is emptied before the
        // next case starts.
        store.DeleteAll();
        Restart();
        Start(c.money);
        log.clear();
        const std::string what = std::to_string(c.money) + " money";
        EXPECT_EQ(Btn(0).interactable, c.buyable) << what;
        ExpectColour(Bg(0), c.buyable ? Btn(0).normalColor : Btn(0).disableColor, what);
        Tap(0);
        EXPECT_EQ(gm().upgradeStats[0].upgradeIndex, c.buyable ? 0 : -1) << what;
        EXPECT_EQ(Money(), c.buyable ? 0 : c.money) << what;
        // A refused tap leaves no key at all, not a saved -1.
        EXPECT_EQ(store.HasKey("SpeedupgradeIndex"), c.buyable) << what;
        EXPECT_EQ(Lines("[Stats] - Player Speed Upgraded  Index: 0"), c.buyable ? 1 : 0) << what;
    }
}

TEST_F(UpgradeTest, ARowThatRefusesItsPurchaseCostsNothing) {
    // The panel stays closed until the values are emptied, so the buttons are set up on the
    // changed row. Its prices are untouched, so the row is still offered and the refusal comes
    // from the purchase itself.
    Start(1000, false);
    gm().upgradeStats[2].values = {};  // the purchase action finds no value and changes nothing
    Open();
    // Cleared after opening, so the single warning counted below comes from the tap.
    log.clear();
    Tap(2);
    EXPECT_EQ(gm().upgradeStats[2].upgradeIndex, -1);
    EXPECT_EQ(Money(), 1000);
    // The money key is missing altogether: the refusal does not save even an unchanged amount.
    EXPECT_EQ(store.HasKey("moneyCount"), false);
    EXPECT_EQ(CountLevel(LogLevel::Warning), 1);
}

TEST_F(UpgradeTest, LevelsValuesAndHiredCleanersComeBackAfterARestart) {
    Start(1000);
    Tap(0);
    Tap(0);
    Tap(1);
    Tap(2);
    Restart();
    // The scene now says 0 money, so the 820 found below can only come from the save.
    Start(0);
    EXPECT_EQ(gm().upgradeStats[0].upgradeIndex, 1);
    EXPECT_EQ(gm().upgradeStats[1].upgradeIndex, 0);
    EXPECT_EQ(gm().upgradeStats[2].upgradeIndex, 0);
    // Two speed levels were bought: 4 + 0.5 + 0.5 = 5.
    EXPECT_EQ(gm().movementManager.playerMoveSpeed, 5.0f);
    EXPECT_EQ(gm().cleanerCount, 1);
    EXPECT_TRUE(Active("Cleaner0"));
    EXPECT_FALSE(Active("Cleaner1"));
    EXPECT_EQ(GameController::instance->cleanerWomenDalodebisDro, 2.5f);
    EXPECT_EQ(Money(), 1000 - 10 - 20 - 100 - 50);
    // The buttons go on from where the rows stopped.
    EXPECT_EQ(Txt(Btn(0).lvlTxt), "   Lv.2");
    EXPECT_EQ(Txt(Btn(0).priceTxt), "30");
    EXPECT_EQ(Txt(Btn(1).priceTxt), "200");
    EXPECT_EQ(Txt(Btn(2).priceTxt), "60");
}

// The clamp itself is the game start's (tests/core/game_start_test.cpp); here the panel built on it.
TEST_F(UpgradeTest, AClampedSavedCleanerLevelShowsAPriceThatExistsAndATapBuysNothingPastTheEnd) {
    struct Case {
        const char* name;
        int level;  // saved under "CleanersupgradeIndex"; the row has 3 prices: -1..2
        int count;  // saved under "Cleaners"; the scene has 3 cleaners
        int hired;  // cleaners active after the start
        const char* lv;
        const char* price;
    };
    // Level 7 is cut to 2, so the row is full. Level -4 becomes -1 and the saved count of 2 is
    // dropped, so nobody is hired. In the last case level 0 is valid and stays, and the count of 9
    // is cut to the 3 cleaners present; the price shown is that of the next level, 200.
    const Case cases[] = {
        {"a level past the price list", 7, 3, 3, "   Lv.3", "MAX"},
        {"a level below nothing bought", -4, 2, 0, "   Lv.0", "100"},
        {"more cleaners than the scene has", 0, 9, 3, "   Lv.1", "200"},
    };
    for (const Case& c : cases) {
        Restart();
        store.DeleteAll();
        log.clear();
        // Written after the store is emptied and before Start, because the saves are read when the
        // game starts.
        store.SetInt("CleanersupgradeIndex", c.level);
        store.SetInt("Cleaners", c.count);
        Start(1000);
        EXPECT_EQ(gm().cleanerCount, c.hired) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Active(("Cleaner" + std::to_string(i)).c_str()), i < c.hired) << c.name << " " << i;
        EXPECT_EQ(CountLevel(LogLevel::Warning), 1) << c.name;
        EXPECT_EQ(Txt(Btn(1).lvlTxt), c.lv) << c.name;
        EXPECT_EQ(Txt(Btn(1).priceTxt), c.price) << c.name;
        // Only the full row is tapped; the other two cases still have a level for sale, so a tap
        // there could buy one.
        if (std::string(c.price) == "MAX") {
            Tap(1);
            EXPECT_EQ(Money(), 1000) << c.name << ": nothing past the end is bought";
            EXPECT_EQ(gm().cleanerCount, 3) << c.name;
        }
    }
}

TEST_F(UpgradeTest, TheSecondAndThirdCleanerWaitForTheSecondClassroomAndHallway) {
    // Starts from a save with one cleaner hired, so the next purchase is the second cleaner, at
    // 200.
    store.SetInt("CleanersupgradeIndex", 0);
    store.SetInt("Cleaners", 1);
    Start(1000);
    // There is money enough for the price, so the grey button is due to the closed classroom.
    EXPECT_FALSE(Btn(1).interactable);
    ExpectColour(Bg(1), Btn(1).disableColor, "closed classroom");
    Tap(1);
    EXPECT_EQ(gm().cleanerCount, 1);
    Frames(5);  // grey every frame, with money enough
    EXPECT_FALSE(Btn(1).interactable);

    Find("Classroom2")->SetActive(true);
    Frames(5);
    EXPECT_FALSE(Btn(1).interactable) << "only a new set-up lets it go";
    Tap(0);  // any purchase sets every button up again
    // The classroom was opened earlier, but the button changes here because buying in the speed
    // row set up the whole panel.
    EXPECT_TRUE(Btn(1).interactable);
    Tap(1);
    EXPECT_EQ(gm().cleanerCount, 2);
    EXPECT_TRUE(Active("Cleaner1"));
    // Buying the second cleaner ran the set-up again, and that one already asks for the hallway.
    EXPECT_FALSE(Btn(1).interactable) << "the third waits for the hallway";

    Find("HallwayB")->SetActive(true);
    // Closing and opening is the other way to get a new set-up, this time without a purchase.
    Panel().HideUpgradePanel();
    Frames(30);
    Open();
    Tap(1);
    EXPECT_EQ(gm().cleanerCount, 3);
    EXPECT_EQ(Txt(Btn(1).priceTxt), "MAX");
}

TEST_F(UpgradeTest, APressShrinksAndDarkensTheButtonAndTheReleaseRestoresIt) {
    Start(1000);
    UpgradeBtn& b = Btn(2);
    Press(2);
    // Gives the shrink animation time to reach its final size of 0.95.
    Frames(15);
    EXPECT_NEAR(b.upgradeBtnTransform->localScale().x, 0.95f, 1e-3f);
    ExpectColour(Bg(2), b.pointerDownColor, "held");
    // Released outside the button: no purchase, the look comes back.
    world.GetOrCreate<Input>().PushPointer(1, {5, 5}, PointerAction::Up);
    // The panel is 940 wide and centred on a 1080 screen, so it spans x from 70 to 1010 and the
    // point at x = 5 is off every button.
    Frames(15);
    EXPECT_NEAR(b.upgradeBtnTransform->localScale().x, 1.0f, 1e-3f);
    ExpectColour(Bg(2), b.normalColor, "released");
    EXPECT_EQ(gm().upgradeStats[2].upgradeIndex, -1);

    // A grey button does not react to a press.
    gm().resourcesManager.moneyCount = 0;
    // The money was changed directly and not through a purchase, so the set-up is called by hand
    // to make the buttons take the new amount in.
    Panel().SetUpUpgradePanel();
    Press(2);
    Frames(15);
    EXPECT_NEAR(b.upgradeBtnTransform->localScale().x, 1.0f, 1e-3f);
    ExpectColour(Bg(2), b.disableColor, "grey");
    // Lifts the pointer again, so the next Press starts from a released state.
    Release(2);

    // Hidden while held: shown again at full size in its normal colour before the set-up greys it.
    gm().resourcesManager.moneyCount = 1000;
    Panel().SetUpUpgradePanel();
    Press(2);
    // Just a few frames, so the panel is hidden while the button is pressed.
    Frames(5);
    // Switches the object off directly, without the leave animation. No release event arrives, so
    // the button has to restore its look as it is hidden.
    Find("Hud/Panel")->SetActive(false);
    Frames(20);
    EXPECT_NEAR(b.transform().localScale().x, 1.0f, 1e-4f);
    ExpectColour(Bg(2), b.normalColor, "hidden");
}

TEST_F(UpgradeTest, ThePanelGrowsInAndItsLeaveAnimationClosesIt) {
    Start(1000, false);
    Transform& panel = Find("Hud/Panel")->transform();
    Station().ShowUpgradePanel();
    // Early in the 0.3 s Show clip, when the panel must still be less than half its size.
    Frames(2);
    EXPECT_LT(panel.localScale().x, 0.5f) << "growing in";
    Frames(30);
    EXPECT_NEAR(panel.localScale().x, 1.0f, 1e-4f);

    Station().HideUpgradePanel();
    // The leave clip lasts 0.25 s, 15 frames at 60 a second. Twelve frames are just before its
    // end, and the five that follow pass it.
    Frames(12);
    EXPECT_TRUE(Active("Hud/Panel")) << "still leaving";
    EXPECT_LT(panel.localScale().x, 0.9f);
    Frames(5);
    EXPECT_FALSE(Active("Hud/Panel")) << "the leave clip's end closes it";

    // A hide while closed leaves nothing behind that would close the next opening.
    Station().HideUpgradePanel();
    Station().ShowUpgradePanel();
    // Show and leave together last 0.55 s, about 33 frames, so a Leave trigger kept from the
    // earlier hide would have closed the panel within these 40.
    Frames(40);
    EXPECT_TRUE(Active("Hud/Panel"));

    // Shown again while leaving: it stays.
    Station().HideUpgradePanel();
    // Part of the way into the leave clip, before the event at its end that closes the panel.
    Frames(5);
    Station().ShowUpgradePanel();
    // Well past the moment when the interrupted leave clip would have ended, so a closing event
    // that still fired would be seen.
    Frames(40);
    EXPECT_TRUE(Active("Hud/Panel"));
    EXPECT_NEAR(panel.localScale().x, 1.0f, 1e-4f);
}

TEST_F(UpgradeTest, TheStationsAppearanceCompletesTheOfficeStepOnly) {
    struct Case {
        int step, after;
    };
    // At step 6 the station's appearance moves the tutorial on to 7. One step earlier or later it
    // changes nothing, so the station can appear at another time without skipping a step.
    const Case cases[] = {{5, 5}, {6, 7}, {7, 7}};
    for (const Case& c : cases) {
        store.DeleteAll();
        store.SetInt("activeTutorialIndex", c.step);
        Restart();
        Start(0, false);
        // No frame is run before the checks, so the step has to be completed within this call.
        Find("Station")->SetActive(true);
        EXPECT_EQ(TutorialController::instance->activeTutorialIndex, c.after) << c.step;
        // The new step is saved at once, so a restart right after it goes on from 7.
        EXPECT_EQ(store.GetInt("activeTutorialIndex", -1), c.after) << c.step;
    }
    // A station already shown when the game starts (an office paid in an earlier run) does it too.
    store.DeleteAll();
    store.SetInt("activeTutorialIndex", 6);
    Restart();
    // Loaded directly, because Start uses the scene in which the station is hidden.
    Load(Scene(0, true));
    Frames(2);
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 7);
}

TEST_F(UpgradeTest, TheFirstSpeedPurchaseHidesTheHandAndLaterOpeningsKeepItHidden) {
    // Step 7 is the one that asks for the first speed upgrade.
    store.SetInt("activeTutorialIndex", 7);
    Start(1000);
    EXPECT_TRUE(Active("Hud/Panel/Hand"));
    Tap(1);  // another row does not end the step
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 7);
    // Buying in the speed row ends step 7 and hides the hand in the same tap.
    Tap(0);
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 8);
    EXPECT_FALSE(Active("Hud/Panel/Hand"));
    // The hand is switched on again on purpose. Otherwise it would still be hidden from the
    // purchase, and the last check would pass even if opening the panel did nothing to it.
    Find("Hud/Panel/Hand")->SetActive(true);
    Panel().HideUpgradePanel();
    Frames(30);
    Open();
    EXPECT_FALSE(Find("Hud/Panel/Hand")->activeSelf());
}

}  // namespace
