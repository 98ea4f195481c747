// The cafeteria's and playground's furniture (tests/rooms/fixtures, written by tools/place_furniture.py):
// students sent there walk to their seats and spots, are served and leave; overlapping meals and every
// play leave things messy, and a cleaner on the tidy points puts them right.
#include <fstream>
#include <sstream>
#include <string>

#include "../core/core_fixture.h"
#include "platform/nav/nav_agent.h"
#include "player/register_player_types.h"
#include "player/trigger_point.h"
#include "rooms/dasalagebeli.h"
#include "rooms/register_room_types.h"
#include "rooms/room_controller.h"
#include "rooms/room_places.h"
#include "students/customer.h"
#include "students/register_student_types.h"
#include "students/room_manager.h"

namespace {

// Thirty frames a second. Waits given in seconds become frame counts by dividing by this and
// truncating, so 0.6 s is about 18 frames and rounding can cost one.
constexpr float kDt = 1 / 30.0f;
constexpr const char* kCafe = "School/MiddleWing/Cafeteria";
constexpr const char* kPlay = "School/NorthWing/Playground";
constexpr const char* kTables = "School/MiddleWing/Cafeteria/Tables";
constexpr const char* kSpots = "School/NorthWing/Playground/Spots";

class FurnitureTest : public CoreTest {
protected:
    // The component types and asset loaders are in place before Load builds the fixture's objects,
    // and the single frame afterwards lets them start before a test reads them. Settings are
    // checked with EXPECT because a fatal ASSERT cannot return from a constructor, so a failed
    // load is reported and setup carries on.
    FurnitureTest() {
        RegisterPlayerTypes();
        RegisterStudentTypes();
        RegisterRoomTypes();
        const std::string assets = std::string(SCHOOL_SOURCE_DIR) + "/assets";
        std::string error;
        EXPECT_TRUE(LoadProjectSettings(assets, settings, error)) << error;
        InstallAssetLoaders(world, assets, settings);
        std::ifstream file(std::string(SCHOOL_SOURCE_DIR) +
                           "/tests/rooms/fixtures/cafeteria_playground.json");
        std::stringstream text;
        text << file.rdbuf();
        Load(text.str());
        Frames(1, kDt);
    }
    // Hides the base version to fix the frame step at kDt. The qualified call is needed because
    // the shorter overload hides the base name inside this class.
    template <class F>
    bool RunUntil(F done, float seconds) {
        return CoreTest::RunUntil(done, seconds, kDt);
    }
    // Dereferences both lookups unchecked, so the path must name an object that carries a
    // RoomController.
    RoomController& Room(const char* path) { return *Find(path)->GetComponent<RoomController>(); }
    /// A student leaving a lesson at the school's south edge, sent on by `draw`.
    Ref<Customer> SendStudent(int draw, float x) {
        GameObject* o = world.Instantiate(world.FindTemplate("student"), Vec3(x, 0, -4), Quat(1, 0, 0, 0));
        o->transform().SetParent(&Find("School/Entrance/Inside")->transform(), true);
        Customer& s = *o->GetComponent<Customer>();
        // The draw picks the destination: the tests below rely on 40 giving a cafeteria seat and
        // 70 giving a play spot, both set before this call returns.
        s.ChooseOtherRoomWithDraw(draw);
        return Ref<Customer>(&s);
    }
    /// A cleaner stands on every shown tidy point under `group` until it fills.
    void CleanerTidies(const char* group) {
        // Tidy points are found through their owner's name, so names under a group have to be
        // unique. Children without a Dasalagebeli, such as seats, are passed over, and a hidden
        // point means there is nothing to tidy there.
        for (int i = 0; i < Find(group)->transform().childCount(); ++i) {
            GameObject& thing = Find(group)->transform().GetChild(i)->gameObject();
            if (!thing.GetComponent<Dasalagebeli>()) continue;
            GameObject* point = world.Find((std::string(group) + "/" + thing.name + "/TidyPoint").c_str());
            if (point && point->activeInHierarchy()) point->GetComponent<TriggerPoint>()->TriggerEnter(1);
        }
        // Runs after every point has been entered, so they all fill during the same 1.4 s instead
        // of one after another.
        Frames(static_cast<int>(1.4f / kDt), kDt);
    }

    ProjectSettings settings;
};

TEST_F(FurnitureTest, FourStudentsEatAtTwoTablesLeaveThemMessyAndACleanerTidiesBoth) {
    RoomController& cafe = Room(kCafe);
    ASSERT_EQ(cafe.cafeteriaControllers.size(), 4u);
    Ref<Customer> eaters[4];
    for (int i = 0; i < 4; ++i) {
        eaters[i] = SendStudent(40, -3.0f + 2 * static_cast<float>(i));
        ASSERT_TRUE(eaters[i]->archeuliCafeteria) << i;
        // Six frames put 0.2 s between students, close enough for the meals at a shared table to
        // overlap.
        Frames(6, kDt);
    }
    EXPECT_TRUE(RunUntil(
        [&] {
            // A student that has already left counts as served; without the null test the lambda
            // would read through an empty reference.
            for (const Ref<Customer>& s : eaters)
                if (s && !s->archeuliCafeteria->hasStudent) return false;
            return true;
        },
        15))
        << "every student takes its plate";
    EXPECT_TRUE(RunUntil(
        [&] {
            for (const Ref<Customer>& s : eaters)
                if (s) return false;
            return true;
        },
        40))
        << "every student eats and leaves the school";
    int messy = 0;
    // Contains adds at most one per table however often it is listed, so 2 means both tables are
    // messy. The size check further down covers the duplicates.
    for (const char* table : {"/Table1", "/Table2"})
        messy +=
            Contains(cafe.Gasasuftaveblebi, Ref<GameObject>(Find((std::string(kTables) + table).c_str())));
    EXPECT_EQ(messy, 2) << "meals that overlap at a table leave it messy";
    EXPECT_TRUE(cafe.dirtyRoom);
    EXPECT_TRUE(Active("School/MiddleWing/Cafeteria/NeedsCleaning"));

    // Both meals at a table ended with two plates counted: each table is listed twice.
    EXPECT_EQ(cafe.Gasasuftaveblebi.size(), 4u);
    CleanerTidies(kTables);
    EXPECT_EQ(cafe.Gasasuftaveblebi.size(), 2u) << "one tidy takes one listing";
    // The second pass finds work because a table that is still listed keeps its tidy point
    // showing.
    CleanerTidies(kTables);
    EXPECT_TRUE(cafe.Gasasuftaveblebi.empty());
    // The room needs a frame to notice its empty list and hide the sign.
    Frames(1, kDt);
    EXPECT_FALSE(Active("School/MiddleWing/Cafeteria/NeedsCleaning"));
    for (const char* seat : {"/Seat1A", "/Seat2A"})
        EXPECT_FALSE(
            Find((std::string(kTables) + seat).c_str())->GetComponent<CafeteriaController>()->needsCleaning)
            << seat << ": its table's mess is gone";
}

TEST_F(FurnitureTest, StudentsSlideSwingAndSitThenEachToyWaitsForATidy) {
    RoomController& ground = Room(kPlay);
    const char* spots[] = {"/Slide", "/Swing", "/Chair"};
    Ref<Customer> players[3];
    // No frame runs between the sends, so the order of assignment is the list order: slide, swing,
    // chair.
    for (int i = 0; i < 3; ++i) {
        players[i] = SendStudent(70, -2.0f + 2 * static_cast<float>(i));
        const PlaygroundController* spot = players[i]->archeuliPlayground.Get();
        ASSERT_NE(spot, nullptr) << i;
        EXPECT_EQ(&spot->gameObject(), Find((std::string(kSpots) + spots[i]).c_str()));
    }
    const PlaygroundController& slide =
        *Find("School/NorthWing/Playground/Spots/Slide")->GetComponent<PlaygroundController>();
    // Fatal on failure, since the height check below is timed from the moment the slide is taken.
    ASSERT_TRUE(RunUntil([&] { return slide.hasStudent; }, 20)) << "reaches the ladder";
    Frames(static_cast<int>(0.6f / kDt), kDt);
    EXPECT_GT(players[0]->transform().position().y, 1.0f) << "up on the slide";
    EXPECT_TRUE(RunUntil(
        [&] {
            for (const Ref<Customer>& s : players)
                if (s) return false;
            return true;
        },
        40))
        << "every student plays and leaves the school";
    EXPECT_TRUE(ground.playgroundControllers.empty()) << "every toy is messy";
    EXPECT_EQ(ground.Gasasuftaveblebi.size(), 3u);

    // One pass is enough here: each toy was played on once and is listed once, unlike the tables.
    CleanerTidies(kSpots);
    EXPECT_TRUE(ground.Gasasuftaveblebi.empty());
    EXPECT_EQ(ground.playgroundControllers.size(), 3u) << "tidied toys are back in use";
}

}  // namespace
