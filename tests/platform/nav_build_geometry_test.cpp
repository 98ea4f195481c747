// What the browser build hands to the wasm Recast: the same soup and numbers the desktop's builder makes.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/nav/nav_build_geometry.h"

namespace {

NavBox Box(Vec3 center, Vec3 half, float yawDegrees = 0, float rollDegrees = 0) {
    NavBox b;
    b.center = center;
    b.halfExtents = half;
    const glm::mat4 r = glm::rotate(glm::rotate(glm::mat4(1), glm::radians(yawDegrees), Vec3(0, 1, 0)),
                                    glm::radians(rollDegrees), Vec3(0, 0, 1));
    b.rotation = glm::mat3(r);
    return b;
}

TEST(NavBuildGeometry, EveryTriangleFacesOutOfItsBoxAndFloorsComeFirst) {
    NavBuildInput input;
    input.floors = {Box({0, -0.5f, 0}, {10, 0.5f, 10}), Box({3, 0, 2}, {1, 0.2f, 2}, 30, 10)};
    input.walls = {Box({0, 1, 5}, {5, 1, 0.1f}, 45)};
    const NavTriangles t = NavBuildTriangles(input);
    ASSERT_EQ(t.tris.size(), 3u * 12u * 3u);
    EXPECT_EQ(t.floorTris, 24);
    const std::vector<NavBox> boxes = {input.floors[0], input.floors[1], input.walls[0]};
    int upward = 0;
    for (size_t i = 0; i < t.tris.size() / 3; ++i) {
        Vec3 v[3];
        for (int k = 0; k < 3; ++k) {
            const int index = t.tris[i * 3 + static_cast<size_t>(k)];
            v[k] = Vec3(t.verts[index * 3], t.verts[index * 3 + 1], t.verts[index * 3 + 2]);
        }
        const Vec3 normal = glm::cross(v[1] - v[0], v[2] - v[0]);
        const Vec3 outward = (v[0] + v[1] + v[2]) / 3.0f - boxes[i / 12].center;
        EXPECT_GT(glm::dot(normal, outward), 0) << "triangle " << i;
        if (i < 24 && glm::normalize(normal).y > 0.7f) ++upward;
    }
    EXPECT_EQ(upward, 4) << "each floor box has one top face of two triangles";
}

TEST(NavBuildGeometry, GridCountsVoxelsAsTheDesktopBuilderDoes) {
    NavBuildInput input;
    input.floors = {Box({0, -0.5f, 0}, {10, 0.5f, 5})};
    NavBuildSettings s;  // cells 0.2 × 0.1 m, radius 0.3, height 1.6, climb 0.3
    const NavGrid g = NavBuildGrid(s, NavBuildTriangles(input));
    EXPECT_EQ(g.walkableRadius, 2);   // 0.3 / 0.2 rounds up
    EXPECT_EQ(g.walkableHeight, 16);  // 1.6 / 0.1, not 17 from float error
    EXPECT_EQ(g.walkableClimb, 3);    // 0.3 / 0.1, not 2 from float error
    EXPECT_EQ(g.width, 100);
    EXPECT_EQ(g.height, 50);
    EXPECT_FLOAT_EQ(g.bmin.x, -10);
    // A whole metre under the lowest point, nudged up a hair: the floor at y = 0 then lies just under a
    // voxel boundary instead of on one, so the mesh lies on it rather than a cell above.
    EXPECT_FLOAT_EQ(g.bmin.y, -2.0f + 0.01f * 0.1f);
    EXPECT_FLOAT_EQ(g.bmax.y, 1.0f);
    s.agentHeight = 0.1f;
    EXPECT_EQ(NavBuildGrid(s, NavBuildTriangles(input)).walkableHeight, 3) << "Recast's least";
}

TEST(NavBuildGeometry, AnAreaIsItsFootprintOverItsHeight) {
    NavBuildInput input;
    input.areas = {{Box({4, 1, 4}, {2, 1, 1}), 3}, {Box({0, 0, 0}, {1, 1, 1}, 45), 2}};
    const std::vector<NavAreaOutline> outlines = NavBuildAreaOutlines(input);
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].id, 3);
    EXPECT_EQ(outlines[0].count, 4);
    EXPECT_FLOAT_EQ(outlines[0].hmin, 0);
    EXPECT_FLOAT_EQ(outlines[0].hmax, 2);
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = outlines[0].points[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(std::abs(p.x - 4), 2);
        EXPECT_FLOAT_EQ(std::abs(p.z - 4), 1);
    }
    EXPECT_EQ(outlines[1].count, 4) << "a turned box is still four corners from above";
}

}  // namespace
