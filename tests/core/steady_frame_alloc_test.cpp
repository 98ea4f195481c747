// The game scene's steady frames make no heap allocation: 30 game seconds of walking with the on-screen
// joystick, picking up both loose books and carrying them around, counted by the replaced operator new
// linked into this program. The first 2 seconds (loading, first frames, pools and buffers reaching
// their size) are left out of the count, and so are one-off actions a player takes now and then: the
// first write of a save key, a settings change (the settings file), the first opening of the debug
// panel (its template is loaded and copied).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/school_scene.h"
#include "support/alloc_counter.h"

namespace {

/// Joystick held in one direction (x right, y up the screen) for a while; a zero direction lifts the
/// finger.
struct Leg {
    float seconds;
    Vec2 dir;
};

// From the start (1, -5): a lap of the entrance yard, in through the lobby door and onto the second
// book, out again and onto the first, then laps of the yard with both books in hand, with stops between.
const Leg kWalk[] = {
    {0.75f, {-1, 0}}, {0.5f, {0, -1}}, {1.0f, {1, 0}},  {0.5f, {0, 0}},   {1.0f, {-1, 0}}, {0.5f, {0, 1}},
    {2.8f, {0, 1}},   {0.45f, {1, 0}}, {0.5f, {0, 0}},  {0.45f, {-1, 0}}, {2.0f, {0, -1}}, {0.75f, {1, 0}},
    {0.8f, {0, 1}},   {0.5f, {0, 0}},  {1.5f, {-1, 0}}, {0.8f, {0, -1}},  {1.5f, {1, 0}},  {0.6f, {0, 1}},
    {1.2f, {-1, -1}}, {1.0f, {1, 1}},  {0.5f, {0, 0}},  {1.5f, {-1, 0}},  {0.8f, {0, -1}}, {1.5f, {1, 0}},
    {0.6f, {0, 1}},   {1.5f, {-1, 0}}, {0.8f, {0, -1}}, {1.5f, {1, 0}},   {0.6f, {0, 1}},  {1.7f, {0, 0}},
};

TEST(SteadyFrames, WalkingPickingUpAndCarryingAllocateNothing) {
    constexpr float kWarmUp = 2.0f;  // [s] left out of the count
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
    for (const Leg& leg : kWalk) {
        for (float held = 0; held < leg.seconds - 1e-4f; held += kDt) {
            const bool counting = t >= kWarmUp;
            const uint64_t before = alloc_counter::Count();
            if (leg.dir == Vec2(0))
                s.LiftFinger();
            else
                s.Stick(glm::normalize(leg.dir));
            s.world.Frame(kDt, kDt);
            const uint64_t made = alloc_counter::Count() - before;
            countedFrames += counting;
            if (counting && made > 0) {
                counted += made;
                if (offenders.size() < 10)
                    offenders.push_back(std::to_string(made) + " at " + std::to_string(t) + " s");
            }
            t += kDt;
        }
    }
    EXPECT_GE(t, 30.0f - 1e-3f);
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
