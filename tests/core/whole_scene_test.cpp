// The real scenes from assets/: the splash hands over to the game, the game starts without a warning,
// the player walks with the same input a finger gives, doors let it (and the students' paths) through and
// walls do not, and the saved tutorial step brings back the build sites it has passed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/school_scene.h"
#include "core/tutorial_controller.h"
#include "core/ui_controller.h"
#include "feedback/vabo_events_manager.h"
#include "game_types.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/nav/navigation.h"
#include "platform/save/current_save_store.h"
#include "platform/save/memory_save_store.h"
#include "platform/scene/world.h"
#include "platform/serial/scene_loader.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "player/player_controller.h"
#include "player/resource.h"
#include "presentation/virtual_camera_controller.h"

namespace {

// Runs the shipped scenes through School and checks what a player would notice, such as active
// objects, HUD text, positions and saved values. Progress is set up by writing to the store before
// Start, since the scene reads it while loading. Walking and buying are driven by stick, key and
// pointer events, and only the trips between places are shortened by setting the player's
// position. The door and saved-step tables build a new School for each row, so no row inherits the
// state of the one before.
constexpr float kDt = School::kDt;

TEST(WholeScene, SplashHandsOverToAGameThatStartsClean) {
    School s;
    ASSERT_TRUE(s.Start("splash"));
    ASSERT_EQ(s.world.sceneName(), "splash");
    int frames = 0;
    // The cap ends the loop if the splash never hands over. A full second has to fit into these 40
    // frames, so a shorter kDt would need a higher cap.
    while (s.world.sceneName() == "splash" && frames < 40) {
        s.Frames(1);
        ++frames;
    }
    ASSERT_EQ(s.world.sceneName(), "game");
    EXPECT_GE(frames * kDt, 1.0f - 1e-4f) << "the splash shows for a second";
    EXPECT_EQ(s.world.Find("Splash"), nullptr);
    // Lets the game run for a while before the log is examined, so that problems raised after
    // loading are caught too.
    s.Frames(40);

    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
    EXPECT_EQ(s.Text("HUD/InGamePanel/MoneyCounter/Count"), "0");
    EXPECT_FALSE(s.Active("HUD/InGamePanel/BooksCounter")) << "no books yet: the counter hides";
    EXPECT_EQ(GameManager::instance->movementManager.playerMoveSpeed, 4.0f);
    const Sound* theme = GameManager::instance->audioManager.Find("theme");
    ASSERT_NE(theme, nullptr);
    ASSERT_TRUE(theme->source);
    EXPECT_TRUE(theme->source->IsPlaying()) << "the music starts with the game";
    // The tutorial starts at step 0: its marker shows and the player's arrow points away towards it.
    EXPECT_TRUE(s.Active("Tutorial/Step00_CollectTutorialMoney/View"));
    EXPECT_FALSE(s.Active("Tutorial/Step01_BuildClassroom1/View"));
    EXPECT_TRUE(s.Active("Player/Arrow"));
    // The fallback of -1 is no valid step, so getting it back means that the key is absent.
    EXPECT_EQ(s.store.GetInt("activeTutorialIndex", -1), -1) << "nothing saved before a step completes";
    for (const char* site :
         {"School/Sites/Site_Classroom1", "School/Sites/Site_Office", "School/Sites/Site_Toilets1"})
        EXPECT_FALSE(s.Active(site)) << site;
}

/// Every game `instance`, by name.
struct Instances {
    // The initialisers read the statics when an Instances is constructed, so each object is a
    // snapshot of that moment. The pointers are only compared and never dereferenced, so they may
    // outlive what they pointed to.
    const void* gameManager = GameManager::instance;
    const void* gameController = GameController::instance;
    const void* ui = UIController::instance;
    const void* player = PlayerController::instance;
    const void* tutorial = TutorialController::instance;
    const void* cameras = VirtualCameraController::instance;
    const void* events = VaboEventsManager::instance;
};

TEST(WholeScene, LeavingTheGameSceneClearsItsSingletonsAndKeepsTheAnalytics) {
    {
        // School lives in this inner block so that its world is destroyed before `ended` takes its
        // snapshot below.
        School s;
        ASSERT_TRUE(s.Start("game"));
        s.Frames(2);
        const Instances loaded;
        for (const void* p : {loaded.gameManager, loaded.gameController, loaded.ui, loaded.player,
                              loaded.tutorial, loaded.cameras, loaded.events})
            ASSERT_NE(p, nullptr) << "the game scene sets every instance";

        ASSERT_TRUE(s.Start("splash"));
        const Instances left;
        EXPECT_EQ(left.gameManager, nullptr);
        EXPECT_EQ(left.gameController, nullptr);
        EXPECT_EQ(left.ui, nullptr);
        EXPECT_EQ(left.player, nullptr);
        EXPECT_EQ(left.tutorial, nullptr);
        EXPECT_EQ(left.cameras, nullptr);
        // Compared with the earlier pointer and not just with null: the same manager has to
        // survive the change of scene.
        EXPECT_EQ(left.events, loaded.events) << "the analytics manager lives across scene loads";
    }
    const Instances ended;  // the world is gone
    for (const void* p : {ended.gameManager, ended.gameController, ended.ui, ended.player, ended.tutorial,
                          ended.cameras, ended.events})
        EXPECT_EQ(p, nullptr);
}

TEST(WholeScene, WalkingOntoABookStacksItCountsItAndTheCameraFollows) {
    School s;
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    // Held by reference across the walk, because picking the book up moves this same object under
    // the holder; the loop below waits for that change of parent.
    GameObject& book = s.Object("School/Pickups/LooseBook1");
    Transform& holder = s.Object("Player/BookStack/Holder").transform();
    const Vec3 from = s.player().position();

    int frames = 0;
    bool walked = false;
    while (book.transform().parent() != &holder && frames < 80) {
        // The stick is pushed again before each frame, which keeps the player walking until the
        // book is stacked.
        s.Stick({0, 1});
        s.Frames(1);
        ++frames;
        // Latched, because the loop ends at the pickup and the state in that last frame need not
        // be the walk.
        walked = walked || s.Object("Player").GetComponent<Animator>()->currentState() == "Walk";
    }
    ASSERT_EQ(book.transform().parent(), &holder) << "never reached the book";
    EXPECT_TRUE(walked);
    EXPECT_GT(s.player().position().z, from.z + 1.5f) << "pushing up walks away from the camera";
    EXPECT_NEAR(s.player().position().x, from.x, 0.05f);
    int dust = 0;
    // The comparison adds 1 for each scene root with that name and 0 for the others.
    for (GameObject* root : s.world.roots()) dust += root->name == "FootDust";
    EXPECT_GT(dust, 0) << "the walk's footstep events leave dust";

    s.LiftFinger();
    s.Frames(1);
    ASSERT_TRUE(s.Active("HUD/InGamePanel/BooksCounter"));
    EXPECT_EQ(s.Text("HUD/InGamePanel/BooksCounter/Count"), "1");
    // The pickup must show in four places that have to agree: the HUD text, the saved value, the
    // resource list and the holder's children.
    EXPECT_EQ(s.store.GetInt("Books", -1), 1);
    EXPECT_EQ(GameManager::instance->resourcesManager.resourcesList[0].resourceCount, 1);
    EXPECT_EQ(holder.childCount(), 1);
    EXPECT_EQ(s.Object("Player").GetComponent<Animator>()->set.name, "Holding") << "a stack in hand";

    // Standing still, the camera settles 14 m up and 9 m behind, looking down at the player.
    s.Frames(30);
    EXPECT_FALSE(s.world.GetOrCreate<Input>().joystickView().active);
    const Camera* camera = Camera::Main(s.world);
    ASSERT_NE(camera, nullptr);
    // Measured relative to the player, so the distance walked to the book does not matter.
    const Vec3 offset = camera->transform().position() - s.player().position();
    EXPECT_NEAR(offset.x, 0, 0.05f);
    EXPECT_NEAR(offset.y, 14, 0.1f);
    EXPECT_NEAR(offset.z, -9, 0.05f);
    // The forward vector has length 1, so its y is minus the sine of the downward angle, and the
    // factor turns radians into degrees: a y of about -0.819 gives 55. The straight line to the
    // player's origin would be about 57.3 degrees (14 down over 9 along), so the view aims roughly
    // a metre above it.
    const float downDegrees = std::asin(-camera->forward().y) * 57.29578f;
    EXPECT_NEAR(downDegrees, 55, 2);
    EXPECT_NEAR(camera->fieldOfView, 40, 0.01f);
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

TEST(WholeSceneLayout, DoorsLetThePlayerThroughAndWallsDoNot) {
    struct Case {
        const char* name;
        float x;      // start in the entrance yard at z = -2, walking straight in with W
        bool enters;  // reaches z > 1 inside the ground wing
    };
    // The x values pick out a door or a stretch of wall along the same front; 7, for example, is
    // the middle of the Toilets 1 door, which spans 6 to 8.
    const Case cases[] = {
        {"lobby door", -2, true},
        {"Toilets 1 door", 7, true},
        {"Classroom 1 front wall", -10, false},
        {"office front wall", 3, false},
        {"Toilets 1 front wall", 12, false},
    };
    for (const Case& c : cases) {
        School run;
        ASSERT_TRUE(run.Start("game"));
        run.player().SetPosition({c.x, 0, -2});
        Input& input = run.world.GetOrCreate<Input>();
        // One press is enough: the key counts as held through the 60 frames until the release is
        // pushed.
        input.PushKey(Key::W, true);
        run.Frames(60);
        input.PushKey(Key::W, false);
        run.Frames(1);
        const Vec3 at = run.player().position();
        // The two limits leave a gap on purpose: a player stuck at z = 0.5, in the doorway or
        // inside the wall, fails either expectation.
        if (c.enters)
            EXPECT_GT(at.z, 1.0f) << c.name;
        else
            EXPECT_LT(at.z, -0.3f) << c.name << ": stops at the wall";
        // Catches a player who slid sideways along the wall instead of going straight on.
        EXPECT_NEAR(at.x, c.x, 0.3f) << c.name;
        EXPECT_NEAR(at.y, 0, 0.05f) << c.name << ": stays on the floor";
    }
}

TEST(WholeSceneLayout, StudentsFindAWayFromTheEntranceIntoEveryGroundWingRoom) {
    School s;
    ASSERT_TRUE(s.Start("game"));
    s.Frames(1);
    Navigation& nav = s.world.GetOrCreate<Navigation>();
    // Without a mesh the closed-room checks below would succeed for the wrong reason, as no full
    // path could be found anywhere.
    ASSERT_TRUE(nav.hasMesh());
    struct Case {
        const char* room;
        Vec3 goal;
        Vec2 doorMin, doorMax;  // x, z of the door the path must pass
    };
    // Each rectangle is thin across its wall and wide along the opening. Classroom 1 is entered
    // through a side wall at x = -5, between z = 2 and 4, whereas the Toilets 1 door lies in the
    // front wall at z = 0.
    const Case cases[] = {
        {"Classroom 1", {-10, 0, 5}, {-5.3f, 2}, {-4.7f, 4}},
        {"office", {3, 0, 5}, {0.7f, 6}, {1.3f, 8}},
        {"Toilets 1", {10, 0, 5}, {6, -0.3f}, {8, 0.3f}},
    };
    const Vec3 leavePoint{-2, 0, -8};
    std::vector<Vec3> path;
    // Closed until built: the built rooms open their areas when they appear.
    for (const Case& c : cases)
        EXPECT_NE(nav.FindPath(leavePoint, c.goal, path), NavPathStatus::Full) << c.room;
    // All three rooms are opened before the first search, so each path has to choose its own door
    // while the others are open too.
    for (const char* room :
         {"School/GroundWing/Classroom1", "School/GroundWing/Office", "School/GroundWing/Toilets1"})
        s.Object(room).SetActive(true);
    for (const Case& c : cases) {
        // An assertion, because path.back() below needs a path with at least one point.
        ASSERT_EQ(nav.FindPath(leavePoint, c.goal, path), NavPathStatus::Full) << c.room;
        EXPECT_TRUE(PathCrosses(path, c.doorMin, c.doorMax)) << c.room;
        EXPECT_NEAR(path.back().x, c.goal.x, 0.3f) << c.room;
        EXPECT_NEAR(path.back().z, c.goal.z, 0.3f) << c.room;
    }
}

TEST(WholeSceneSaves, ASavedTutorialStepBringsBackTheSitesItPassed) {
    struct Case {
        int step;
        bool classroom1, office, toilets1;
        const char* marker;  // the marker shown for that step
    };
    // The sites add up as the step grows: step 1 has only Classroom 1, step 6 adds the office and
    // step 9 adds Toilets 1. A site that has appeared stays in the later rows.
    const Case cases[] = {
        {0, false, false, false, "Tutorial/Step00_CollectTutorialMoney/View"},
        {1, true, false, false, "Tutorial/Step01_BuildClassroom1/View"},
        {6, true, true, false, "Tutorial/Step06_OpenOffice/View"},
        {9, true, true, true, "Tutorial/Step09_BuildToilets1/View"},
    };
    for (const Case& c : cases) {
        School run;
        run.store.SetInt("activeTutorialIndex", c.step);
        ASSERT_TRUE(run.Start("game"));
        run.Frames(2);
        EXPECT_EQ(run.Active("School/Sites/Site_Classroom1"), c.classroom1) << c.step;
        EXPECT_EQ(run.Active("School/Sites/Site_Office"), c.office) << c.step;
        EXPECT_EQ(run.Active("School/Sites/Site_Toilets1"), c.toilets1) << c.step;
        EXPECT_TRUE(run.Active(c.marker)) << c.step;
        // Two frames have run, so this also shows that bringing the sites back does not itself
        // complete a step.
        EXPECT_EQ(TutorialController::instance->activeTutorialIndex, c.step);
        EXPECT_EQ(run.Problems(), std::vector<std::string>{}) << c.step;
    }
}

TEST(WholeSceneUpgrades, TheOfficesStationOpensThePanelWhereTheFirstSpeedUpgradeIsBought) {
    School s;
    s.store.SetInt("activeTutorialIndex", 6);
    s.store.SetInt("Site_OfficeconstructionHaveItems", 40);  // the office was paid for in an earlier run
    // Enough for the first speed upgrade at 40, leaving 10, which is too little for the next level
    // at 80.
    s.store.SetInt("moneyCount", 50);
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    ASSERT_TRUE(s.Active("School/GroundWing/Office/UpgradeStation"));
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 7) << "the station's appearance ends step 6";
    EXPECT_FALSE(s.Active("HUD/UpgradePanel"));

    // Standing on the station's pad opens the panel with one row per upgrade.
    s.player().SetPosition(s.Object("School/GroundWing/Office/UpgradeStation/Pad").transform().position());
    s.Frames(20);
    ASSERT_TRUE(s.Active("HUD/UpgradePanel"));
    EXPECT_TRUE(s.Active("HUD/UpgradePanel/Hand"));
    // Row object, title and starting price; the level is 0 in all three because no upgrade has
    // been saved.
    const char* rows[][3] = {{"UpgradeBtn0", "Player Speed", "40"},
                             {"UpgradeBtn1", "Cleaners", "150"},
                             {"UpgradeBtn2", "Cleaner Speed", "120"}};
    for (const auto& row : rows) {
        const std::string path = std::string("HUD/UpgradePanel/Rows/") + row[0];
        EXPECT_EQ(s.Text((path + "/Name").c_str()), row[1]);
        // The three leading spaces are part of the label, and the comparison is exact.
        EXPECT_EQ(s.Text((path + "/Level").c_str()), "   Lv.0");
        EXPECT_EQ(s.Text((path + "/Price/Amount").c_str()), row[2]);
        EXPECT_EQ(s.Object((path + "/Icon").c_str()).transform().childCount(), 1) << row[1];
    }

    // A finger on the speed row buys it: the step's hand goes and the tutorial moves on.
    Ui& ui = s.world.GetOrCreate<Ui>();
    // The panel has only just opened, so the layout is refreshed before the row's rectangle is
    // read for the tap position.
    ui.Refresh();
    const Vec2 at =
        s.Object("HUD/UpgradePanel/Rows/UpgradeBtn0").GetComponent<UiRect>()->screenRect().center();
    Input& input = s.world.GetOrCreate<Input>();
    // Press and release go in at the same point with the same pointer id, a frame apart, so the
    // game sees a complete tap.
    input.PushPointer(2, at, PointerAction::Down);
    s.Frames(1);
    input.PushPointer(2, at, PointerAction::Up);
    s.Frames(1);
    // One level adds 0.5 to the starting speed of 4.
    EXPECT_EQ(GameManager::instance->movementManager.playerMoveSpeed, 4.5f);
    EXPECT_EQ(GameManager::instance->resourcesManager.moneyCount, 10);
    EXPECT_EQ(s.Text("HUD/InGamePanel/MoneyCounter/Count"), "10");
    EXPECT_EQ(TutorialController::instance->activeTutorialIndex, 8);
    EXPECT_FALSE(s.Active("HUD/UpgradePanel/Hand"));
    EXPECT_EQ(s.Text("HUD/UpgradePanel/Rows/UpgradeBtn0/Price/Amount"), "80");

    // Walking off closes it once its leave animation has played.
    s.player().SetPosition({0, 0, 7});
    s.Frames(20);
    EXPECT_FALSE(s.Active("HUD/UpgradePanel"));
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

}  // namespace
