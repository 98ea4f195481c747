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
#include "support/alloc_counter.h"

namespace {

/// Walk with the joystick to (x, z) on the floor, then stand still for a while.
struct Leg {
    Vec2 to;
    float pause;  ///< [s]
};

// From the start (1, -5): a turn in the entrance yard, in through the lobby door and onto the second
// book, out again and onto the first; then laps of the yard with both books in hand, with stops.
const Leg kFetch[] = {
    {{-2, -6}, 0.5f},   {{2, -6}, 0.0f},     {{-2, -4}, 0.0f},   {{-2, 1.5f}, 0.0f}, {{-0.3f, 1.5f}, 0.5f},
    {{-2, 1.5f}, 0.0f}, {{-2, -3.5f}, 0.0f}, {{1, -3.5f}, 0.0f}, {{1, -2}, 0.5f},
};
const Leg kLap[] = {
    {{-4, -3}, 0.0f}, {{-4, -7}, 0.3f}, {{4, -7}, 0.0f}, {{4, -3}, 1.0f}, {{0, -5}, 0.0f},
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

}  // namespace
