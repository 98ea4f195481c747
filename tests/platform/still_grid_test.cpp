#include "platform/physics/still_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

std::vector<uint32_t> Found(const StillGrid& grid, const Aabb& box) {
    std::vector<uint32_t> out;
    grid.ForEachOverlapping(box, [&](uint32_t slot) { out.push_back(slot); });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<uint32_t> Expected(const std::vector<StillGrid::Member>& members, const Aabb& box) {
    std::vector<uint32_t> out;
    for (const StillGrid::Member& m : members)
        if (m.bounds.Overlaps(box)) out.push_back(m.slot);
    return out;  // members are in slot order
}

Aabb Box(Vec3 center, Vec3 half) { return {center - half, center + half}; }

// Every look-up finds exactly the members whose bounds overlap, each once: small and large members,
// members far outside the grid's span, boxes that only touch, and look-ups from far away.
TEST(StillGrid, FindsExactlyTheOverlappingMembersOnce) {
    struct Case {
        const char* what;
        float spread;    // members' centres within ± this [m]
        float maxHalf;   // members' half sizes up to this [m]
        float probeFar;  // look-ups within ± this [m]
    };
    const Case cases[] = {
        {"a school", 20, 1.5f, 25},
        {"spread wider than 64 cells", 400, 3, 450},
        {"large members over many cells", 30, 40, 60},
        {"one spot", 0, 0.5f, 2},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(11);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        std::vector<StillGrid::Member> members;
        for (uint32_t slot = 0; slot < 150; ++slot) {
            const Vec3 at(uniform(-c.spread, c.spread), uniform(-1, 3), uniform(-c.spread, c.spread));
            const Vec3 half(uniform(0, c.maxHalf), uniform(0, 1), uniform(0, c.maxHalf));
            members.push_back({Box(at, half), slot});
        }
        members.push_back({Box({0, 0, 0}, {5000, 0.1f, 5000}), 150});         // a ground far past any cell
        members.push_back({Box({9000, 0, -9000}, {0.5f, 0.5f, 0.5f}), 151});  // far off on its own
        StillGrid grid;
        grid.Build(members);
        EXPECT_EQ(grid.size(), members.size()) << c.what;
        for (int probe = 0; probe < 400; ++probe) {
            const Vec3 at(uniform(-c.probeFar, c.probeFar), uniform(-1, 3), uniform(-c.probeFar, c.probeFar));
            const Aabb box = Box(at, Vec3(uniform(0, 2), uniform(0, 1), uniform(0, 2)));
            ASSERT_EQ(Found(grid, box), Expected(members, box)) << c.what << ", look-up " << probe;
        }
        // Touching counts: a box whose face meets a member's face finds it.
        const Aabb& first = members[0].bounds;
        const Aabb touching{{first.max.x, first.min.y, first.min.z},
                            {first.max.x + 1, first.max.y, first.max.z}};
        EXPECT_TRUE(std::ranges::binary_search(Found(grid, touching), 0u)) << c.what;
        EXPECT_EQ(Found(grid, Box({9000, 0, -9000}, Vec3(0.1f))), (std::vector<uint32_t>{151})) << c.what;
        EXPECT_EQ(Found(grid, Box({4000, 0, -4000}, Vec3(0.1f))), (std::vector<uint32_t>{150})) << c.what;
    }
}

TEST(StillGrid, BuildingAnewForgetsTheLastMembers) {
    StillGrid grid;
    grid.Build({{Box({0, 0, 0}, Vec3(1)), 3}, {Box({10, 0, 0}, Vec3(1)), 4}});
    EXPECT_EQ(Found(grid, Box({0, 0, 0}, Vec3(0.5f))), (std::vector<uint32_t>{3}));
    grid.Build({{Box({10, 0, 0}, Vec3(1)), 4}});
    EXPECT_TRUE(Found(grid, Box({0, 0, 0}, Vec3(0.5f))).empty());
    EXPECT_EQ(Found(grid, Box({10, 0, 0}, Vec3(0.5f))), (std::vector<uint32_t>{4}));
    grid.Build({});
    EXPECT_EQ(grid.size(), 0u);
    EXPECT_TRUE(Found(grid, Box({10, 0, 0}, Vec3(0.5f))).empty());
}

}  // namespace
