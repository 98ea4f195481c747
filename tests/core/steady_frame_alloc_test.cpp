// The game scene's steady frames make no heap allocation: 30 game seconds of walking with the on-screen
// joystick, picking up both loose books and carrying them around, counted by the replaced operator new
// linked into this program. The first 2 seconds (loading, first frames, pools and buffers reaching
// their size) are left out of the count, and so are one-off actions a player takes now and then: the
// first write of a save key, a settings change (the settings file), the first opening of the debug
// panel (its template is loaded and copied).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "core/school_scene.h"
#include "core/school_sites.h"
#include "feedback/vabo_events_manager.h"
#include "platform/audio/audio.h"
#include "rooms/cleaner_woman.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"
#include "support/alloc_counter.h"

namespace {

/// Walk with the joystick to (x, z) on the floor, then stand still for a while.
struct Leg {
    Vec2 to;
    float pause;  ///< [s]
};

// From the start (1, -5): a turn in the entrance yard, in through the lobby door and onto the second
// book, out again and onto the first; then laps of the yard with both books in hand, with stops, past
// the queue of students walking in but clear of the tutorial's money pile (collecting it completes a
// tutorial step and shows a build site: one-off events of their own).
const Leg kFetch[] = {
    {{-2, -6}, 0.5f},   {{2, -6}, 0.0f},     {{-2, -4}, 0.0f},   {{-2, 1.5f}, 0.0f}, {{-0.3f, 1.5f}, 0.5f},
    {{-2, 1.5f}, 0.0f}, {{-2, -3.5f}, 0.0f}, {{1, -3.5f}, 0.0f}, {{1, -2}, 0.5f},
};
const Leg kLap[] = {
    {{-4, -3}, 0.0f}, {{-4, -7}, 0.3f}, {{4, -7}, 0.0f}, {{4, -5}, 1.0f}, {{0, -5}, 0.0f},
};

TEST(SteadyFrames, WalkingPickingUpAndCarryingAllocateNothing) {
    constexpr float kSeconds = 30;    // [s] of play
    constexpr float kWarmUp = 2.0f;   // [s] left out of the count
    constexpr float kReached = 0.2f;  // [m] from a leg's end
    constexpr float kDt = School::kDt;
    School s;
    // An earlier session saved the book count: the first write of a key makes the store's entry for it,
    // once in the life of a save, and is left out this way.
    s.store.SetInt("Books", 0);
    ASSERT_TRUE(s.Start("game"));
    Transform& books = s.Object("Player/BookStack/Holder").transform();

    float t = 0;
    uint64_t counted = 0;
    int countedFrames = 0;
    std::vector<std::string> offenders;  // filled after the frame, outside the count
    size_t leg = 0;
    float standing = -1;  // < 0 while walking
    for (; t < kSeconds; t += kDt) {
        const Leg& now =
            leg < std::size(kFetch) ? kFetch[leg] : kLap[(leg - std::size(kFetch)) % std::size(kLap)];
        const Vec3 at = s.player().position();
        const Vec2 ahead = now.to - Vec2(at.x, at.z);
        if (standing < 0 && glm::length(ahead) < kReached) standing = 0;
        const bool counting = t >= kWarmUp;
        const uint64_t before = alloc_counter::Count();
        if (standing < 0)
            s.Stick(glm::normalize(ahead));  // the camera looks along +z: up the screen is +z
        else
            s.LiftFinger();
        s.world.Frame(kDt, kDt);
        const uint64_t made = alloc_counter::Count() - before;
        countedFrames += counting;
        if (counting && made > 0) {
            counted += made;
            if (offenders.size() < 10)
                offenders.push_back(std::to_string(made) + " at " + std::to_string(t) + " s");
        }
        if (standing >= 0 && (standing += kDt) >= now.pause) {
            standing = -1;
            ++leg;
        }
    }
    EXPECT_GT(leg, std::size(kFetch) + std::size(kLap)) << "the walk reaches the yard laps";
    std::printf("steady frames: %llu allocations in %d frames of %.0f ms\n",
                static_cast<unsigned long long>(counted), countedFrames, kDt * 1000);
    EXPECT_EQ(books.childCount(), 2) << "the walk picks up both loose books and keeps them";
    EXPECT_EQ(counted, 0u) << "allocations in steady frames (count at game time): "
                           << ::testing::PrintToString(offenders);
    const TemplatePool::Stats pools = s.world.pool().stats();
    EXPECT_GT(pools.copies, 0);
    EXPECT_EQ(pools.grown, 0) << "the scene reserves enough footsteps and pick-up effects for a walk";
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

// Counts the allocations of each frame once `counting` is on, keeping the first few offenders.
struct FrameCounter {
    explicit FrameCounter(School& school) : s(school) {}
    School& s;
    bool counting = false;
    float t = 0;  ///< [s] of game time
    uint64_t counted = 0;
    int frames = 0;
    std::vector<std::string> offenders;  // filled after the frame, outside the count
    int leftOut = 0;                     ///< counted frames that sent the play-time event

    void Frame() {
        const int minutes = PlayMinutes();
        const uint64_t before = alloc_counter::Count();
        s.world.Frame(School::kDt, School::kDt);
        const uint64_t made = alloc_counter::Count() - before;
        t += School::kDt;
        if (!counting) return;
        // The once-a-minute play-time analytics event builds its JSON when it is sent.
        if (PlayMinutes() != minutes) {
            ++leftOut;
            return;
        }
        ++frames;
        if (made == 0) return;
        counted += made;
        if (offenders.size() < 10)
            offenders.push_back(std::to_string(made) + " at " + std::to_string(t) + " s");
    }
    static int PlayMinutes() {
        const VaboEventsManager* events = VaboEventsManager::instance;
        return events ? events->minutesReported() : 0;
    }
    /// Steers the player onto the object at `path` (through the floor points `via`), then stands there
    /// until `done` holds; false after a minute of game time.
    template <class Done>
    bool Walk(std::vector<Vec2> via, const char* path, Done done) {
        const Vec3 target = s.Object(path).transform().position();
        via.push_back({target.x, target.z});
        size_t next = 0;
        for (float limit = t + 60; t < limit;) {
            if (next == via.size() && done()) return true;
            if (next < via.size()) {
                const Vec3 at = s.player().position();
                const Vec2 ahead = via[next] - Vec2(at.x, at.z);
                if (glm::length(ahead) < 0.2f) {
                    if (++next == via.size()) s.LiftFinger();
                } else {
                    s.Stick(glm::normalize(ahead));
                }
            }
            Frame();
        }
        const Vec3 at = s.player().position();
        ADD_FAILURE() << "the walk to " << path << " did not finish: the player is at (" << at.x << ", "
                      << at.z << "), " << next << " of " << via.size() << " points passed";
        return false;
    }
    template <class Done>
    bool Until(Done done) {
        for (float limit = t + 60; t < limit; Frame())
            if (done()) return true;
        return false;
    }
};

// The player fills Classroom 1's four desks with books from the shelf and stands on the entrance point;
// counting starts with the first admission and goes on while four students walk in, sit down, are taught
// and leave the room messy.
void TeachOneClass(School& s, FrameCounter& run, RoomController*& room) {
    room = s.Object("School/GroundWing/Classroom1").GetComponent<RoomController>();
    ASSERT_NE(room, nullptr);
    const Transform& books = s.Object("Player/BookStack/Holder").transform();
    ASSERT_TRUE(run.Walk({{-2, -1}, {-2, 1}, {-2, 3}, {-6.5f, 3}, {-10, 5}},
                         "School/GroundWing/Classroom1/Shelf/BookPoint",
                         [&] { return books.childCount() >= 4; }));
    for (const char* desk : {"Desk1", "Desk3", "Desk4", "Desk2"}) {
        const std::string path = std::string("School/GroundWing/Classroom1/") + desk;
        const MagidaController* magida = s.Object(path.c_str()).GetComponent<MagidaController>();
        ASSERT_NE(magida, nullptr) << desk;
        ASSERT_TRUE(run.Walk({}, (path + "/GiveBook").c_str(), [&] { return !magida->needBook; }));
    }
    ASSERT_TRUE(run.Walk({{-6, 3}, {-2, 3}, {-2, 1}, {-2, -1}}, "School/Entrance/Point",
                         [&] { return !room->students.empty(); }));
    run.counting = true;
    ASSERT_TRUE(run.Until([&] { return room->students.size() == 4; })) << "four students are let in";
    s.LiftFinger();
    ASSERT_TRUE(run.Until([&] {
        for (const Ref<MagidaController>& desk : room->magidaControllers)
            if (!desk->hasStudent) return false;
        return true;
    })) << "a student sits at every desk";
    ASSERT_TRUE(run.Until([&] { return room->dirtyRoom; })) << "the lesson leaves the desks messy";
    ASSERT_TRUE(run.Until([&] { return room->students.empty(); })) << "the students leave";
}

/// Room in the pools for what this run leaves lying about: nobody collects the piles here, so more
/// money and pick-up effects are out at once than the scene keeps ready for a player who does.
void ReserveForUncollectedPiles(School& s) {
    for (const auto& [name, count] :
         std::vector<std::pair<const char*, int>>{{"money", 64}, {"pickup_effect", 24}})
        s.world.pool().Reserve(*s.world.FindTemplate(name).prototype.Get(), count);
}

void ExpectNothingAllocated(School& s, const FrameCounter& run, const char* what) {
    std::printf("steady frames %s: %llu allocations in %d frames of %.0f ms\n", what,
                static_cast<unsigned long long>(run.counted), run.frames, School::kDt * 1000);
    EXPECT_EQ(run.counted, 0u) << "allocations in steady frames (count at game time): "
                               << ::testing::PrintToString(run.offenders);
    EXPECT_EQ(s.world.pool().stats().grown, 0) << "the pools reserved above hold every copy at once";
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

// A save with Classroom 1 paid and the tutorial behind it: from the first admission on, the students
// walking in, sitting down, being taught and leaving, the messy desks and the money they bring allocate
// nothing.
TEST(SteadyFrames, StudentsWalkingInSittingAndLeavingAllocateNothing) {
    School s;
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, int>>{{"activeTutorialIndex", 12},
                                                  {"Site_Classroom1constructionHaveItems", 50},
                                                  {"Classroom1", 1},
                                                  {"RamdeniStudentiShignit", 4},
                                                  {"roomCount", 1},
                                                  {"moneyCount", 50},
                                                  {"Books", 0}})
        s.store.SetInt(key, value);
    ASSERT_TRUE(s.Start("game"));
    ReserveForUncollectedPiles(s);
    FrameCounter run(s);
    for (int i = 0; i < 2; ++i) run.Frame();
    RoomController* room = nullptr;
    TeachOneClass(s, run, room);
    if (HasFatalFailure()) return;
    for (int i = 0; i < 100; ++i) run.Frame();
    ExpectNothingAllocated(s, run, "with students");
}

// The whole school built, with the three cleaners hired in an earlier run: the same class taught, then
// its students on to the rest of the school and the cleaners tidying what they leave, all without an
// allocation.
TEST(SteadyFrames, TheWholeSchoolWithCleanersAtWorkAllocatesNothing) {
    School s;
    SeedPaid(s, kSiteCount);
    for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{
             {"CleanersupgradeIndex", 2}, {"Cleaners", 3}, {"moneyCount", 50}, {"Books", 0}})
        s.store.SetInt(key, value);
    ASSERT_TRUE(s.Start("game"));
    ReserveForUncollectedPiles(s);
    s.world.GetOrCreate<Audio>().clips().BuildAll();  // as the game does when a sound device opens
    Log::SetMinLevel(LogLevel::Warning);  // info lines are kept in memory by the test's capture alone
    FrameCounter run(s);
    for (int i = 0; i < kRestoreFrames; ++i) run.Frame();
    RoomController* room = nullptr;
    TeachOneClass(s, run, room);
    if (HasFatalFailure()) return;
    const int tidied = room->dalagebuli;
    std::vector<RoomController*> rooms = s.world.FindAll<RoomController>();
    std::vector<CleanerWoman*> cleaners = s.world.FindAll<CleanerWoman>();
    ASSERT_EQ(cleaners.size(), 3u) << "the saved level hires all three";
    ASSERT_TRUE(run.Until([&] {
        for (const RoomController* r : rooms)
            if (!r->students.empty() || r->dirtyRoom) return false;
        for (const CleanerWoman* c : cleaners)
            if (c->goingToClean) return false;
        return true;
    })) << "the students go on and home, and the cleaners tidy every room they leave";
    EXPECT_GT(room->dalagebuli, tidied) << "a cleaner, not the player, tidies the classroom";
    EXPECT_GT(run.leftOut, 0) << "the count runs past a minute of play";
    ExpectNothingAllocated(s, run, "in the whole school");
}

}  // namespace
