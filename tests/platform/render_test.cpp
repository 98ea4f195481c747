/*
 * Checks the drawing path stage by stage, from the scene walk to finished pixels and the desktop
 * window. The early tests need no graphics context: they fill a World, let CollectScene turn it
 * into a RenderList, or call the mesh, font and UI builders directly, and read the results back as
 * numbers. The RenderPixels tests share one offscreen renderer but have their own World and
 * camera; they compare the pixel under a projected point with a colour range. The WindowEvents
 * tests push SDL events, run whole frames and read the outcome from the Input service of the same
 * World.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/app/window_keys_sdl.h"
#include "platform/app/window_sdl.h"
#include "platform/camera/camera.h"
#include "platform/fx/particle_effect.h"
#include "platform/input/input.h"
#include "platform/render/character_look.h"
#include "platform/render/character_rig.h"
#include "platform/render/font.h"
#include "platform/render/mesh_batch.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/scene_collector.h"
#include "platform/render/screenshot.h"
#include "platform/render/ui_batch.h"
#include "platform/scene/scene.h"
#include "platform/scene/shape.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "support/temp_dir.h"

namespace {

constexpr RgbaF kRed{1, 0, 0, 1};
constexpr RgbaF kGreen{0, 1, 0, 1};

// `at` is local to `parent`, or a world position when there is none. The returned pointer lets a
// test change the shape further (centre, castShadow, enabled) before it calls CollectScene, which
// reads the fields as they are then.
Shape* AddShape(World& w, const std::string& name, ShapeKind kind, Vec3 at, Vec3 size, RgbaF color,
                Transform* parent = nullptr) {
    GameObject* o = w.CreateObject(name, parent);
    o->transform().SetLocalPosition(at);
    Shape* s = o->AddComponent<Shape>();
    s->kind = kind;
    s->size = size;
    s->color = color;
    return s;
}

float Dist(Vec3 a, Vec3 b) { return glm::length(a - b); }

// --- what the scene walk collects ------------------------------------------------------------------------

TEST(RenderCollect, ShapesBecomeUnitMeshesScaledToTheirSize) {
    struct Case {
        const char* name;
        ShapeKind kind;
        Vec3 size;
        // Instance counts expected per mesh kind. A capsule has no mesh of its own: it counts as
        // one cylinder and two hemispheres.
        size_t boxes, spheres, hemispheres, cylinders;
        Vec3 firstScale;  // axis lengths of the first instance's matrix
    };
    // The sizes hold odd values such as 9 on the axes a shape ignores, so reading the wrong axis
    // shows up. For the capsule the round ends take half the width at top and bottom, so 2 tall
    // and 0.6 wide leaves 2 - 0.6 = 1.4 of straight cylinder.
    const Case cases[] = {
        {"box", ShapeKind::Box, {2, 1, 3}, 1, 0, 0, 0, {2, 1, 3}},
        {"sphere uses x as its diameter", ShapeKind::Sphere, {0.5f, 9, 9}, 0, 1, 0, 0, {0.5f, 0.5f, 0.5f}},
        {"cylinder: x across, y tall", ShapeKind::Cylinder, {0.4f, 2, 9}, 0, 0, 0, 1, {0.4f, 2, 0.4f}},
        {"capsule: the straight part between two round ends",
         ShapeKind::Capsule,
         {0.6f, 2, 0.6f},
         0,
         0,
         2,
         1,
         {0.6f, 1.4f, 0.6f}},
    };
    for (const Case& c : cases) {
        World w;
        AddShape(w, "S", c.kind, {1, 2, 3}, c.size, kRed);
        RenderList list;
        CollectScene(w, list);
        EXPECT_EQ(list.solid(MeshKind::Box).size(), c.boxes) << c.name;
        EXPECT_EQ(list.solid(MeshKind::Sphere).size(), c.spheres) << c.name;
        EXPECT_EQ(list.solid(MeshKind::Hemisphere).size(), c.hemispheres) << c.name;
        // This count is an ASSERT because the next statement reads element 0 of the list.
        ASSERT_EQ(list.solid(MeshKind::Cylinder).size(), c.cylinders) << c.name;
        // Cylinders are asked for first because a capsule yields hemispheres as well, and its
        // firstScale describes the straight part.
        const MeshInstance& i = c.cylinders ? list.solid(MeshKind::Cylinder)[0]
                                : c.spheres ? list.solid(MeshKind::Sphere)[0]
                                            : list.solid(MeshKind::Box)[0];
        // An instance stores the top three rows of its matrix, so the x parts of the rows together
        // form the first column, which is where the mesh's x axis ends up. As the mesh is one unit
        // in size, the length of that column is the shape's width; y and z work alike.
        const Vec3 scale(glm::length(Vec3(i.row0.x, i.row1.x, i.row2.x)),
                         glm::length(Vec3(i.row0.y, i.row1.y, i.row2.y)),
                         glm::length(Vec3(i.row0.z, i.row1.z, i.row2.z)));
        EXPECT_LT(Dist(scale, c.firstScale), 1e-4f) << c.name;
        EXPECT_LT(Dist(InstancePosition(i), {1, 2, 3}), 1e-4f) << c.name;
        EXPECT_EQ(i.color, kRed) << c.name;
    }
    World w;
    AddShape(w, "Capsule", ShapeKind::Capsule, {0, 1, 0}, {0.6f, 2, 0.6f}, kRed);
    RenderList list;
    CollectScene(w, list);
    // With the centre at y = 1 and 1.4 of straight part, the ends sit at y = 0.3 and y = 1.7, both
    // 0.7 from the middle.
    for (const MeshInstance& end : list.solid(MeshKind::Hemisphere)) {
        const Vec3 at = InstancePosition(end);
        EXPECT_NEAR(std::fabs(at.y - 1), 0.7f, 1e-4f) << "the ends cap the straight part";
        // glm builds a mat3 from columns, so the rows are regrouped here and m[1] is the direction
        // the dome's own y axis points to. A mirrored end would have a negative determinant and
        // its triangles would wind the wrong way round.
        const glm::mat3 m(Vec3(end.row0.x, end.row1.x, end.row2.x), Vec3(end.row0.y, end.row1.y, end.row2.y),
                          Vec3(end.row0.z, end.row1.z, end.row2.z));
        EXPECT_GT(glm::determinant(m), 0.0f) << "turned over, not mirrored, so faces still wind outwards";
        EXPECT_GT(glm::dot(m[1], at - Vec3(0, 1, 0)), 0.0f) << "each dome bulges away from the middle";
    }
}

TEST(RenderCollect, ParentsMoveScaleAndTurnTheirChildrenAndInactivePartsAreSkipped) {
    World w;
    GameObject* root = w.CreateObject("Root");
    // Position, turn and scale are all set so that a wrong order of combining them gives a
    // different point. The child's (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 0, -2), then
    // moved to (10, 0, -2); its centre offset of 0.5 doubles to 1, giving (10, 1, -2).
    root->transform().SetLocalPosition({10, 0, 0});
    root->transform().SetLocalEulerAngles({0, 90, 0});
    root->transform().SetLocalScale(Vec3(2));
    Shape* child = AddShape(w, "Child", ShapeKind::Box, {1, 0, 0}, Vec3(1), kRed, &root->transform());
    child->center = {0, 0.5f, 0};
    // The two skipped shapes use kinds that occur nowhere else in this scene, so an empty list for
    // that kind proves the skip. One is switched off itself, the other is enabled but sits below
    // an inactive object.
    Shape* off = AddShape(w, "Off", ShapeKind::Sphere, {0, 0, 0}, Vec3(1), kRed, &root->transform());
    off->SetEnabled(false);
    GameObject* hidden = w.CreateObject("Hidden", &root->transform());
    hidden->SetActive(false);
    AddShape(w, "UnderHidden", ShapeKind::Cylinder, {0, 0, 0}, Vec3(1), kRed, &hidden->transform());

    RenderList list;
    CollectScene(w, list);
    ASSERT_EQ(list.solid(MeshKind::Box).size(), 1u);
    EXPECT_TRUE(list.solid(MeshKind::Sphere).empty()) << "disabled shape";
    EXPECT_TRUE(list.solid(MeshKind::Cylinder).empty()) << "shape under an inactive parent";
    // Local (1, 0, 0) turned a quarter about +y lands on -z; the centre offset scales with the parent.
    const Vec3 expected = child->transform().TransformPoint({0, 0.5f, 0});
    // The first check ties the collected matrix to the Transform's own arithmetic, the second ties
    // that arithmetic to fixed numbers, so an error shared by both is still caught.
    EXPECT_LT(Dist(InstancePosition(list.solid(MeshKind::Box)[0]), expected), 1e-4f);
    EXPECT_LT(Dist(expected, {10, 1, -2}), 1e-4f);
}

TEST(RenderCollect, ShadowsFollowFootprintsAndSkipFlatShapes) {
    World w;
    // A box of height 0.1 centred at -0.05 has its top at y = 0, the level the crate stands on and
    // the height the shadow patches are measured against below.
    AddShape(w, "Floor", ShapeKind::Box, {0, -0.05f, 0}, {20, 0.1f, 20}, kGreen);
    AddShape(w, "Rug", ShapeKind::Cylinder, {3, 0.01f, 0}, {2, 0.02f, 2}, kGreen);
    Shape* grounded = AddShape(w, "Crate", ShapeKind::Box, {0, 0.5f, 0}, {1, 1, 2}, kRed);
    Shape* floating = AddShape(w, "Balloon", ShapeKind::Sphere, {5, 3, 0}, Vec3(1), kRed);
    AddShape(w, "NoShadow", ShapeKind::Box, {-5, 0.5f, 0}, Vec3(1), kRed)->castShadow = false;
    RenderList list;
    CollectScene(w, list);
    // Must be an ASSERT, since both entries are read next. The shadows are taken to come in the
    // order the shapes were created: crate, then balloon.
    ASSERT_EQ(list.shadows.size(), 2u) << "floor, rug and the castShadow = false box cast none";
    const MeshInstance& crate = list.shadows[0];
    const MeshInstance& balloon = list.shadows[1];
    // The w parts of the rows hold the translation, so row0.w is the patch's x and row1.w its
    // height.
    EXPECT_NEAR(crate.row0.w, grounded->transform().position().x, 1e-4f);
    EXPECT_NEAR(balloon.row0.w, floating->transform().position().x, 1e-4f);
    // The patch has to lie slightly above the floor, because at exactly the same height the two
    // surfaces would fight in the depth buffer. The upper bound of 0.05 keeps it from visibly
    // floating.
    EXPECT_GT(crate.row1.w, 0.0f) << "just above the floor top";
    EXPECT_LT(crate.row1.w, 0.05f);
    // The patch covers the footprint (1 × 2) plus its blur on each side.
    EXPECT_GT(glm::length(Vec3(crate.row0.x, crate.row1.x, crate.row2.x)), 1.0f);
    EXPECT_GT(glm::length(Vec3(crate.row0.z, crate.row1.z, crate.row2.z)), 2.0f);
    // The crate touches the floor while the balloon's lowest point is at 3 - 0.5 = 2.5, so the
    // alpha has to drop with that gap.
    EXPECT_LT(balloon.color.a, crate.color.a) << "a shape high above the floor casts a lighter shadow";
}

// --- meshes and baking ----------------------------------------------------------------------------------

// Faces must wind counter-clockwise seen from outside (the renderer culls the others) and none may be
// degenerate, at every level of detail.
TEST(RenderMesh, EveryMeshWindsOutwardsWithoutDegenerateTriangles) {
    struct Case {
        MeshKind kind;
        bool round;
    };
    const Case cases[] = {{MeshKind::Box, false},
                          {MeshKind::Quad, false},
                          {MeshKind::Sphere, true},
                          {MeshKind::Hemisphere, true},
                          {MeshKind::Cylinder, true}};
    for (const Case& c : cases)
        for (int sides : kRoundDetails) {
            // Box and Quad do not depend on the number of sides, so one pass at the first level is
            // enough. They go through the next test too, so the first level has to be a multiple
            // of four for them to be checked at all.
            if (!c.round && sides != kRoundDetails[0]) continue;
            if (c.kind != MeshKind::Sphere && sides % 4 != 0) continue;  // levels only spheres use
            const MeshData m = BuildMesh(c.kind, sides);
            const std::string name =
                std::to_string(static_cast<int>(c.kind)) + " at " + std::to_string(sides);
            ASSERT_FALSE(m.indices.empty()) << name;
            // The loop below reads indices three at a time, so a count that is not a multiple of
            // three would run past the end.
            ASSERT_EQ(m.indices.size() % 3, 0u) << name;
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                // Checks the indices before they are used to fetch vertices; as an ASSERT it ends
                // the test instead of reading outside the vertex array.
                ASSERT_LT(std::max({m.indices[t], m.indices[t + 1], m.indices[t + 2]}), m.vertices.size());
                const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                                 &v = m.vertices[m.indices[t + 2]];
                // The cross product is perpendicular to the triangle, points to the side from
                // which a, b, v run counter-clockwise, and is twice the triangle's area long. A
                // length near zero therefore means a collapsed triangle.
                const Vec3 face = glm::cross(b.position - a.position, v.position - a.position);
                EXPECT_GT(glm::length(face), 1e-5f) << name << " triangle " << t / 3;
                // The vertex normals point out of the mesh, so a positive product with their sum
                // means that the winding agrees with them. The sum is used because on a round mesh
                // the three normals differ.
                EXPECT_GT(glm::dot(face, a.normal + b.normal + v.normal), 0.0f)
                    << name << " triangle " << t / 3;
            }
        }
}

TEST(RenderMesh, RoundPartsAreCutJustFinelyEnoughForTheirSizeOnScreen) {
    const float pi = 3.14159265f;
    // The largest gap, in pixels, between a circle and the polygon drawn for it, found at the
    // middle of an edge. For a radius of 40 and 20 sides it is 40 × (1 - cos 9°), about 0.49, just
    // inside the half pixel allowed; 19 sides would give about 0.55.
    auto strays = [&](int sides, float radius) {
        return radius * (1 - std::cos(pi / static_cast<float>(sides)));
    };
    for (float radius : {0.3f, 1.7f, 2.5f, 6.0f, 9.0f, 14.0f, 25.0f, 40.0f, 58.0f, 80.0f}) {
        const int level = RoundDetailFor(radius);
        EXPECT_LE(strays(kRoundDetails[level], radius), 0.5f)
            << radius << " px: the outline keeps to half a pixel";
        // Level 0 has no coarser neighbour to compare with. For the others the next coarser level
        // must miss the half pixel, which pins the choice to one level instead of merely a good
        // enough one.
        if (level > 0) {
            EXPECT_GT(strays(kRoundDetails[level - 1], radius), 0.5f)
                << radius << " px: no finer than needed";
        }
        // Hemispheres and cylinders may use just the levels whose side count divides by four, so
        // the choice moves up to the next such level. It must not move down, or the outline would
        // stray further than half a pixel.
        for (MeshKind kind : {MeshKind::Hemisphere, MeshKind::Cylinder}) {
            const int k = RoundDetailForKind(kind, radius);
            EXPECT_EQ(kRoundDetails[k] % 4, 0)
                << radius << " px: hemispheres and cylinders meet edge to edge";
            EXPECT_GE(k, level) << radius;
        }
    }
    // A radius beyond what the finest level can serve must clamp to the last index, not run past
    // the table.
    EXPECT_EQ(RoundDetailFor(1e6f), kRoundDetailCount - 1) << "huge parts get the finest level";
}

// The play camera's view of a 1280 × 720 frame from `eye`.
BakeView ViewFrom(Vec3 eye) {
    BakeView v;
    // Must stay the same camera that pixelsPerUnit is derived from: 40° vertical field of view on
    // a frame 720 pixels high.
    const Mat4 projection = glm::perspective(glm::radians(40.0f), 1280.0f / 720, 0.3f, 1000.0f);
    // The view looks at the origin with +y as up, so `eye` must not lie straight above or below
    // the origin, where lookAt has no sideways direction to work with.
    v.viewProjection = projection * glm::lookAt(eye, Vec3(0), Vec3(0, 1, 0));
    v.eye = eye;
    // projection[1][1] is 1 / tan(20°), about 2.75, and 360 is half the frame height, so one unit
    // at distance 1 covers about 989 pixels. Divided by distance this gives sizes on screen: a
    // radius of 0.5 seen from 16.2 away is about 30 pixels.
    v.pixelsPerUnit = projection[1][1] * 360;
    v.towardsSun = glm::normalize(Vec3(-0.3f, 1, -0.7f));
    return v;
}

TEST(RenderMesh, CapsuleEndsMatchTheirBodyAndFarPartsAreCoarser) {
    const BakeView view = ViewFrom({0, 14, -9});
    World w;
    AddShape(w, "Capsule", ShapeKind::Capsule, {0, 1, 0}, {0.5f, 1.5f, 0.5f}, kRed);
    // The two balls are the same size, so distance alone makes the difference: about 16 units for
    // the near one and 70 for the far one, or radii of roughly 30 and 7 pixels. Far enough apart
    // to fall on different levels.
    AddShape(w, "Near", ShapeKind::Sphere, {0, 0.5f, 0}, Vec3(1), kRed);
    AddShape(w, "Far", ShapeKind::Sphere, {0, 0.5f, 60}, Vec3(1), kRed);
    RenderList list;
    CollectScene(w, list);
    // The ends lie at other distances from the eye than the body does, yet must get its level.
    // With different side counts their edges would not meet and gaps would show along the seam.
    const int body = MeshBatch::DetailFor(MeshKind::Cylinder, list.solid(MeshKind::Cylinder)[0], view);
    for (const MeshInstance& end : list.solid(MeshKind::Hemisphere))
        EXPECT_EQ(MeshBatch::DetailFor(MeshKind::Hemisphere, end, view), body);
    const auto& balls = list.solid(MeshKind::Sphere);
    EXPECT_GT(MeshBatch::DetailFor(MeshKind::Sphere, balls[0], view),
              MeshBatch::DetailFor(MeshKind::Sphere, balls[1], view));
}

// A round sphere is baked as the cap facing the eye, its rim on the silhouette, a box as its three
// faces towards the eye (every triangle of both faces the eye) and a cylinder with the cap on the eye's
// side. A squashed sphere stays whole.
TEST(RenderMesh, SpheresBoxesAndCylindersBakeOnlyWhatFacesTheEye) {
    const Vec3 centre(1, 0.5f, 2);
    const float radius = 0.6f;
    World w;
    AddShape(w, "Ball", ShapeKind::Sphere, centre, Vec3(radius * 2), kGreen);
    GameObject* squashed = w.CreateObject("Squashed");
    // The uneven scale sits on the parent, so the sphere's own size still looks round. The bake
    // has to notice it from the final matrix.
    squashed->transform().SetLocalScale({1, 0.5f, 1});
    AddShape(w, "Egg", ShapeKind::Sphere, {-3, 1, 0}, Vec3(1), kRed, &squashed->transform());
    for (Vec3 at : {Vec3(-4, 0.5f, 6), Vec3(5, 0.5f, -12), Vec3(6, 20, -6)}) {  // ahead, behind, above
        Shape* crate = AddShape(w, "Crate", ShapeKind::Box, at, {1, 0.8f, 2}, kRed);
        // Turned by 30° so that no face is aligned with the world axes; the choice of faces has to
        // be made in the box's own frame.
        crate->gameObject().transform().SetEulerAngles({0, 30, 0});
    }
    for (Vec3 at : {Vec3(2, 0.5f, 3), Vec3(-2, 30, 3)})  // seen from above, from below
        AddShape(w, "Post", ShapeKind::Cylinder, at, {0.8f, 1, 0.8f}, kRed);
    RenderList list;
    CollectScene(w, list);
    // Near, the ball's cap has a full inner ring; far, a coarser one.
    for (const Vec3 eye : {Vec3(3, 12, -9), Vec3(15, 60, -45)}) {
        MeshBatch batch;
        batch.Bake(list, ViewFrom(eye));
        // Checks the triangles of every copy from its `from`-th index on.
        auto facesTheEye = [&](const MeshStream& s, size_t from) {
            const size_t per = s.mesh.indices.size();
            for (size_t t = 0; t < s.indexCount(); t += 3) {
                if (t % per < from) continue;
                const size_t base = t / per * s.mesh.vertices.size();
                const Vec3 a = s.vertices[base + s.mesh.indices[t % per]].position;
                const Vec3 b = s.vertices[base + s.mesh.indices[t % per + 1]].position;
                const Vec3 c = s.vertices[base + s.mesh.indices[t % per + 2]].position;
                // The cross product is the triangle's outward side, and eye - a leads from the
                // triangle to the eye; a positive product means the triangle is seen from the
                // front.
                EXPECT_GT(glm::dot(glm::cross(b - a, c - a), eye - a), 0.0f)
                    << static_cast<int>(s.kind) << " triangle " << t / 3 << " faces the eye";
            }
        };
        size_t caps = 0, whole = 0, boxes = 0, cylinders = 0;
        for (const MeshStream& s : batch.solids()) {
            // A stream can be present with nothing in it, and must not be judged as a drawn one.
            if (s.instances == 0) continue;
            if (s.kind == MeshKind::Box || s.kind == MeshKind::Cylinder) {
                (s.kind == MeshKind::Box ? boxes : cylinders) += s.instances;
                // A cylinder's side turns away on one half; its cap follows the side's quads.
                facesTheEye(s, s.kind == MeshKind::Box ? 0 : 6 * static_cast<size_t>(s.sides));
                continue;
            }
            ASSERT_EQ(s.kind, MeshKind::Sphere);
            (s.facing ? caps : whole) += s.instances;
            if (!s.facing) continue;
            // Starts at 1, the largest possible cosine. A cap that stops short of the silhouette
            // leaves the minimum above zero, and one that reaches behind it makes the minimum
            // negative, so comparing it with zero catches both.
            float grazing = 1;  // the least cosine between the line of sight and the ball's normal
            for (size_t v = 0; v < s.vertexCount(); ++v) {
                const Vec3 p = s.vertices[v].position;
                EXPECT_NEAR(glm::length(p - centre), radius, 1e-4f) << "on the ball";
                grazing = std::min(grazing, glm::dot(glm::normalize(p - centre), glm::normalize(eye - p)));
            }
            EXPECT_NEAR(grazing, 0.0f, 1e-3f) << "the rim lies on the silhouette, nothing beyond it";
            facesTheEye(s, 0);
        }
        // The counts are of instances, not streams, so they hold whether shapes share a stream or
        // are split over several detail levels.
        EXPECT_EQ(boxes, 3u);
        EXPECT_EQ(cylinders, 2u);
        EXPECT_EQ(caps, 1u);
        EXPECT_EQ(whole, 1u) << "a parent's uneven scale makes an egg, drawn whole";
    }
}

// --- characters -----------------------------------------------------------------------------------------

TEST(RenderCharacter, OnlyObjectsWithACharacterLookBecomeCharacters) {
    World w;
    GameObject* built = w.CreateObject("BuiltFromShapes");
    built->AddComponent<Animator>();
    AddShape(w, "Body", ShapeKind::Capsule, {0, 0.8f, 0}, {0.6f, 1.6f, 0.6f}, kRed, &built->transform());
    GameObject* kid = w.CreateObject("Kid");
    kid->AddComponent<CharacterLook>();
    RenderList list;
    CollectScene(w, list);
    EXPECT_EQ(list.characters, 1);
    EXPECT_EQ(list.shadows.size(), 2u) << "the capsule's and the character's";
    kid->GetComponent<CharacterLook>()->SetEnabled(false);
    // Reuses the list on purpose: the count falls from 1 to 0, so CollectScene starts its
    // character count afresh instead of adding to the last one.
    CollectScene(w, list);
    EXPECT_EQ(list.characters, 0);
}

// Instance order of AppendCharacter: thigh L, shin L, thigh R, shin R, body (a cylinder and two
// hemispheres), arm L, hand L, arm R, hand R, head, hair, eye, eye.
struct Figure {
    explicit Figure(PoseKind kind, float phase, Quat facing = Quat(1, 0, 0, 0), float height = 1.6f) {
        // Scales first, then turns. The character is built at kCharacterHeight, so a height of 1.6
        // gives the factor 1.6 / kCharacterHeight on every axis.
        const Mat4 world = glm::mat4_cast(facing) * glm::scale(Mat4(1), Vec3(height / kCharacterHeight));
        AppendCharacter(world, PoseAngles(kind, phase), CharacterColors{}, list);
        // `parts` mixes the kinds in list order and serves for measuring the whole figure. The
        // accessors below use `boxes` and `spheres`, where AppendCharacter's order within a kind
        // is kept.
        for (const auto& kindList : list.solids)
            for (const MeshInstance& i : kindList) parts.push_back(i);
        boxes = list.solid(MeshKind::Box);
        spheres = list.solid(MeshKind::Sphere);
    }
    // The indices count within one kind: boxes 0 to 3 are thigh L, shin L, thigh R and shin R,
    // while spheres 0 and 1 are the hands and 2 is the head. Reordering AppendCharacter would make
    // these point at other parts without a compile error. Side 0 is left, 1 is right.
    Vec3 shin(int side) const { return InstancePosition(boxes[side == 0 ? 1 : 3]); }
    Vec3 thigh(int side) const { return InstancePosition(boxes[side == 0 ? 0 : 2]); }
    Vec3 hand(int side) const { return InstancePosition(spheres[side == 0 ? 0 : 1]); }
    Vec3 head() const { return InstancePosition(spheres[2]); }
    Vec3 eye() const { return InstancePosition(spheres[4]); }
    // The height of the highest part's centre, not of its upper edge. That is enough for comparing
    // two figures, as centres scale along with everything else.
    float top() const {
        float y = 0;
        for (const MeshInstance& i : parts) y = std::max(y, InstancePosition(i).y);
        return y;
    }
    RenderList list;
    std::vector<MeshInstance> parts, boxes, spheres;
};

TEST(RenderCharacter, FacesItsForwardAndSwingsLimbsTheWayItWalks) {
    const Figure stand(PoseKind::Idle, 0);
    // Four leg parts, three for the body, four for arms and hands, and head, hair and two eyes
    // make 15.
    EXPECT_EQ(stand.list.solidCount(), 15u);
    EXPECT_GT(stand.eye().z, stand.head().z + 0.1f) << "the face looks along +z";
    EXPECT_NEAR(stand.shin(0).z, stand.shin(1).z, 1e-3f);

    // A quarter into the walk the left leg is forward and the right arm with it.
    const Figure walk(PoseKind::Walk, 0.25f);
    EXPECT_GT(walk.shin(0).z, 0.1f);
    EXPECT_LT(walk.shin(1).z, -0.1f);
    EXPECT_GT(walk.hand(1).z, walk.hand(0).z + 0.1f);
    const Figure later(PoseKind::Walk, 0.75f);
    EXPECT_LT(later.shin(0).z, later.shin(1).z) << "half a cycle later the other leg leads";

    // Turned to face +x, the swing goes along +x.
    const Figure turned(PoseKind::Walk, 0.25f, glm::angleAxis(glm::radians(90.0f), kUp));
    EXPECT_GT(turned.shin(0).x, 0.1f);
    EXPECT_GT(turned.eye().x, turned.head().x + 0.1f);
}

TEST(RenderCharacter, PosesAndCrossfades) {
    const Figure stand(PoseKind::Idle, 0);
    const Figure sit(PoseKind::Sit, 0);
    EXPECT_LT(sit.head().y, stand.head().y - 0.2f) << "sitting lowers the body";
    EXPECT_NEAR(sit.thigh(0).y, 0.45f, 0.05f) << "on the seat of a chair";
    EXPECT_GT(sit.thigh(0).z, 0.15f) << "thighs point forward";
    EXPECT_NEAR(sit.shin(0).x, sit.thigh(0).x, 1e-3f);
    const Figure carry(PoseKind::Carry, 0);
    EXPECT_GT(carry.hand(0).z, 0.35f) << "arms forward to hold a stack";
    EXPECT_GT(carry.hand(0).y, 0.9f);
    const Figure sweep(PoseKind::Sweep, 0.25f);
    EXPECT_GT(sweep.hand(0).z, 0.2f);
    const Figure wave(PoseKind::Wave, 0);
    EXPECT_GT(wave.hand(1).y, wave.head().y) << "the waving hand is up";

    // Halfway through a change from Idle to Sit. Expecting half the Sit values relies on the hip
    // angle and the lift being close to zero in Idle; the tolerances take up what little Idle
    // adds.
    Pose half;
    half.kind = PoseKind::Sit;
    half.fromKind = PoseKind::Idle;
    half.weight = 0.5f;
    const CharacterAngles a = PoseAngles(half);
    const CharacterAngles s = PoseAngles(PoseKind::Sit, 0);
    EXPECT_NEAR(a.hip[0], s.hip[0] * 0.5f, 0.05f);
    EXPECT_NEAR(a.lift, s.lift * 0.5f, 0.02f);

    // 3.2 is twice the default height of 1.6, so the highest part must be at twice its height too.
    const Figure tall(PoseKind::Idle, 0, Quat(1, 0, 0, 0), 3.2f);
    EXPECT_NEAR(tall.top(), stand.top() * 2, 1e-3f) << "the height setting scales the figure";
}

// --- text and UI quads ----------------------------------------------------------------------------------

TEST(RenderText, LinesAlignInTheirRectAndCentreVertically) {
    const Font& font = Font::Builtin();
    // Position and size, not two corners: the rect runs from x = 100 to 500 and y = 50 to 110, so
    // its centre is at (300, 80). The expected spans below come from these numbers.
    const ScreenRect rect{{100, 50}, {400, 60}};
    struct Case {
        TextAlign align;
        float left, right;  // expected ink span, within a couple of pixels of padding
    };
    // The expected edges are derived from the font's own measurement, so this test checks that
    // LayOut and LineWidth agree. The ASSERT rules out a measurement near zero, which would make
    // the left and right edges coincide.
    const float width = font.LineWidth("Hello", 40);
    ASSERT_GT(width, 60.0f);
    const Case cases[] = {
        {TextAlign::Left, 100, 100 + width},
        {TextAlign::Center, 300 - width / 2, 300 + width / 2},
        {TextAlign::Right, 500 - width, 500},
    };
    for (const Case& c : cases) {
        std::vector<GlyphQuad> quads;
        font.LayOut("Hello", rect, 40, c.align, quads);
        ASSERT_EQ(quads.size(), 5u);
        EXPECT_NEAR(quads.front().rect.min.x, c.left, 6) << static_cast<int>(c.align);
        EXPECT_NEAR(quads.back().rect.max().x, c.right, 6) << static_cast<int>(c.align);
        // Start values beyond any position on screen, so the first quad replaces both.
        float top = 1e9f, bottom = -1e9f;
        for (const GlyphQuad& q : quads) {
            top = std::min(top, q.rect.min.y);
            bottom = std::max(bottom, q.rect.max().y);
        }
        EXPECT_NEAR((top + bottom) / 2, rect.center().y, 6) << "vertically centred";
    }
}

TEST(RenderText, EuroSignHasItsOwnGlyphAndUnknownCodePointsShowAQuestionMark) {
    const Font& font = Font::Builtin();
    size_t i = 0;
    // The three bytes carry 4, 6 and 6 bits: 0x2, 0x02 and 0x2C, which join to 0x20AC.
    // NextCodepoint moves `i` past what it read, so it ends at 3.
    EXPECT_EQ(NextCodepoint("\xE2\x82\xAC", i), 0x20ACu);
    EXPECT_EQ(i, 3u);
    EXPECT_EQ(font.Glyph(0x20AC).codepoint, 0x20ACu);
    EXPECT_EQ(font.Glyph(0x4E2D).codepoint, static_cast<uint32_t>('?'));
    i = 0;
    // A sequence that ends early gives the replacement character U+FFFD instead of reading beyond
    // the string.
    EXPECT_EQ(NextCodepoint("\xE2\x82", i), 0xFFFDu) << "a cut sequence";
    EXPECT_GT(font.LineWidth("12 \xE2\x82\xAC", 30), font.LineWidth("12 ", 30));
}

TEST(RenderUi, EmptyFillsDrawNothingAndTheJoystickOnlyWhenAsked) {
    World w;
    GameObject* o = w.CreateObject("Bar");
    UiImage* image = o->AddComponent<UiImage>();
    image->fillMethod = FillMethod::Horizontal;
    UiDrawItem item;
    item.kind = UiDrawKind::Image;
    item.rect = {{0, 0}, {100, 20}};
    item.image = image;
    item.fill = 0;
    UiBatch batch;
    // With a null joystick and a fill of 0 there must be no quads at all, not a quad of zero
    // width.
    batch.Build({item}, nullptr, Font::Builtin());
    EXPECT_TRUE(batch.quads().empty());
    item.fill = 0.5f;
    // First the centre of the base, then the finger's position 20 pixels to its right. The knob is
    // checked against the second, so drawing it on the base would give 640 instead of 660.
    JoystickView stick{{640, 600}, {660, 600}, 60, 120, true};
    batch.Build({item}, &stick, Font::Builtin());
    ASSERT_EQ(batch.quads().size(), 4u) << "the bar, then the joystick's base, ring and knob";
    EXPECT_FLOAT_EQ(batch.quads()[0].params.y, 0.5f);
    const UiQuad& knob = batch.quads().back();
    // rect holds left, top, width and height, so x + z / 2 is the horizontal centre.
    EXPECT_FLOAT_EQ(knob.rect.x + knob.rect.z / 2, 660.0f) << "the knob sits where the finger holds it";
}

TEST(RenderScreenshot, ParsesImageSizes) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // 4294967297 is 2^32 + 1 and would turn into a valid-looking 1 if it were cut to 32 bits. The
    // leading plus sign and space are there because the usual C number parsers accept them. 8192
    // passes and 9000 does not, so the upper limit lies between them.
    const Case cases[] = {
        {"1280x720", true, 1280, 720}, {"1x1", true, 1, 1},           {"640x", false, 0, 0},
        {"0x10", false, 0, 0},         {"10x10x", false, 0, 0},       {"9000x10", false, 0, 0},
        {"abc", false, 0, 0},          {"4294967297x1", false, 0, 0}, {"1x4294967297", false, 0, 0},
        {"+5x5", false, 0, 0},         {" 5x5", false, 0, 0},         {"5x5 ", false, 0, 0},
        {"8192x1", true, 8192, 1}};
    for (const Case& c : cases) {
        // Zeroed for each case, so the expected 0 also shows that a rejected text leaves no
        // half-parsed width behind, as "640x" could.
        int w = 0, h = 0;
        EXPECT_EQ(ParseImageSize(c.text, w, h), c.ok) << c.text;
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
}

// --- pixels ---------------------------------------------------------------------------------------------

constexpr int kWidth = 320, kHeight = 180;

struct Rgb {
    int r, g, b;
};

// One offscreen context for the suite: opening one costs ~0.3 s.
class RenderPixels : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        std::string error;
        // release() hands ownership to the raw static pointer, which TearDownTestSuite deletes. On
        // failure the reason is kept, because SetUp needs it for the skip message of each test.
        offscreen_ = OffscreenRenderer::Open(kWidth, kHeight, error).release();
        if (!offscreen_) skipReason_ = new std::string(error);
    }
    static void TearDownTestSuite() {
        delete offscreen_;
        offscreen_ = nullptr;
        delete skipReason_;
        skipReason_ = nullptr;
    }

protected:
    void SetUp() override {
        // Must come first: a skip in SetUp returns from here and keeps the test body from running,
        // so no test touches a null renderer.
        if (!offscreen_) GTEST_SKIP() << "no GL context: " << *skipReason_;
        GameObject* cam = world.CreateObject("Camera");
        // The camera looks along +z and down, so it sees the -z sides and the tops of shapes.
        // Points chosen in the tests depend on this.
        cam->transform().SetPosition({0, 6, -8});
        cam->transform().LookAt({0, 0, 0});
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 45;
    }
    void Render() { offscreen_->Render(world, pixels); }
    // Reads the frame of the last Render() call, so that has to come first. Points outside the
    // frame are clamped to the nearest edge pixel rather than read out of bounds.
    Rgb At(Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, kHeight - 1);
        // Four bytes per pixel, rows from the top: pixel (10, 10) starts at (10 × 320 + 10) × 4 =
        // 12840. The fourth byte is left out of the result.
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Given the size of the frame itself, so the result can go straight into At().
    Vec2 Project(Vec3 p) const { return camera->WorldToScreen(p, Vec2(kWidth, kHeight)).position; }
    bool IsSky(Rgb c) const {
        const Rgb sky = SkyColor();
        // Allows a summed difference of up to 5 over the three channels, to absorb rounding on the
        // way to 8 bits.
        return std::abs(c.r - sky.r) + std::abs(c.g - sky.g) + std::abs(c.b - sky.b) < 6;
    }
    Rgb SkyColor() const {
        const RgbaF s = offscreen_->renderer().settings.sky;
        return {static_cast<int>(std::lround(s.r * 255)), static_cast<int>(std::lround(s.g * 255)),
                static_cast<int>(std::lround(s.b * 255))};
    }
    Canvas* MakeCanvas() {
        Canvas* c = world.CreateObject("Canvas")->AddComponent<Canvas>();
        // Keeps one canvas unit equal to one pixel of the frame, so the rects given to UiBox can
        // be sampled at the same coordinates.
        c->scaleMode = CanvasScaleMode::ConstantPixelSize;
        return c;
    }
    GameObject* UiBox(Canvas* canvas, const std::string& name, Vec2 min, Vec2 size) {
        GameObject* o = world.CreateObject(name, &canvas->transform());
        UiRect* r = o->AddComponent<UiRect>();
        // Both anchors and the pivot are put in the top-left corner, which makes `min` the offset
        // of the box's own top-left corner and `size` its full size.
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = min;
        r->size = size;
        return o;
    }

    static OffscreenRenderer* offscreen_;
    static std::string* skipReason_;
    World world;
    Camera* camera = nullptr;
    std::vector<uint8_t> pixels;
};
OffscreenRenderer* RenderPixels::offscreen_ = nullptr;
std::string* RenderPixels::skipReason_ = nullptr;

TEST_F(RenderPixels, ShapesAppearWhereTheCameraProjectsThemAndTextIsDrawn) {
    AddShape(world, "RedBox", ShapeKind::Box, {-2, 0.5f, 0}, Vec3(1), kRed);
    AddShape(world, "GreenBall", ShapeKind::Sphere, {2.5f, 1.5f, 1}, Vec3(1.2f), kGreen);
    Canvas* canvas = MakeCanvas();
    UiText* text = UiBox(canvas, "Score", {10, 10}, {140, 36})->AddComponent<UiText>();
    text->text = "Score 123";
    text->fontSize = 28;
    text->color = {0, 0, 0, 1};
    Render();

    // The box is 1 deep and centred at z = 0, so z = -0.5 is the middle of its front face.
    // Projecting the centre instead could land on another face's pixels.
    const Rgb red = At(Project({-2, 0.5f, -0.5f}));  // the side facing the camera
    EXPECT_GT(red.r, 140);
    EXPECT_LT(red.g, 50);
    EXPECT_LT(red.b, 50);
    // The sun lights tops best; seeing a dim top means back faces show instead of front faces.
    const Rgb top = At(Project({-2, 1, 0}));
    EXPECT_GT(top.r, 230);
    EXPECT_GT(top.r, red.r + 15) << "the top is brighter than the side facing the camera";
    const Rgb green = At(Project({2.5f, 1.5f, 1}));
    EXPECT_GT(green.g, 140);
    EXPECT_LT(green.r, 50);
    EXPECT_LT(green.b, 50);
    EXPECT_TRUE(IsSky(At({kWidth / 2.0f, 2}))) << "sky above the horizon";

    // Scans exactly the text's box of 140 × 36 = 5040 pixels. Needing both dark and sky pixels
    // rules out a missing text as well as glyphs drawn as solid blocks.
    int ink = 0, sky = 0;
    for (int y = 10; y < 46; ++y)
        for (int x = 10; x < 150; ++x) {
            const Rgb c = At(Vec2(x, y));
            ink += c.r < 60 && c.g < 60 && c.b < 60;
            sky += IsSky(c);
        }
    EXPECT_GT(ink, 200) << "dark glyph pixels";
    EXPECT_GT(sky, 1000) << "the text does not fill its box";
}

TEST_F(RenderPixels, ShadowsDarkenTheFloorBesideAShape) {
    const RgbaF floor{0.9f, 0.9f, 0.9f, 1};
    AddShape(world, "Floor", ShapeKind::Box, {0, -0.05f, 0}, {30, 0.1f, 30}, floor);
    AddShape(world, "Post", ShapeKind::Cylinder, {0, 1, 0}, {1, 2, 1}, kRed);
    Render();
    // The post's radius is 0.5, so x = 0.6 is bare floor 0.1 away from it, and x = 4 is well clear
    // of the shadow. Both are at y = 0, the floor's top.
    const Rgb near = At(Project({0.6f, 0, 0}));  // just outside the post's foot
    const Rgb far = At(Project({4, 0, 0}));
    EXPECT_LT(near.r + near.g + near.b, far.r + far.g + far.b - 30);
    EXPECT_GT(far.r, 200) << "the bare floor shows its own colour";
}

TEST_F(RenderPixels, CharactersAndParticlesAreDrawn) {
    GameObject* kid = world.CreateObject("Kid");
    CharacterLook* look = kid->AddComponent<CharacterLook>();
    look->shirt = {0.1f, 0.2f, 1, 1};
    kid->transform().SetPosition({-2, 0, 0});
    GameObject* sparks = world.CreateObject("Sparks");
    sparks->transform().SetPosition({2, 1, 0});
    ParticleEffect* fx = sparks->AddComponent<ParticleEffect>();
    // Without speed and with a point emitter the particles stay at the emitter, so the test can
    // sample one known spot.
    fx->startSpeed = 0;
    fx->startSize = 0.8f;
    fx->startColor = {1, 1, 0, 1};
    fx->shape = EmitShape::Point;
    fx->Burst(3);
    Render();
    const Rgb chest = At(Project({-2, 1.05f, 0}));
    EXPECT_GT(chest.b, 150);
    EXPECT_LT(chest.r, 80);
    const Rgb spark = At(Project({2, 1, 0}));
    EXPECT_GT(spark.r, 200);
    EXPECT_GT(spark.g, 200);
    EXPECT_LT(spark.b, 80);
    EXPECT_EQ(offscreen_->renderer().stats().characters, 1);
}

TEST_F(RenderPixels, ImageFillsCutTheRightPart) {
    struct Case {
        const char* name;
        FillMethod method;
        FillOrigin origin;
        float amount;
        bool clockwise;
        // For the sizes used below, {0.25, 0.5} becomes (100 + 0.25 × 120, 40 + 0.5 × 100) = (130,
        // 90). A horizontal fill of 0.5 from the left covers x = 100 to 160, so that point is
        // filled and the one at x = 190 is not.
        Vec2 filled, empty;  // points inside the rect, as fractions from its top-left
    };
    // A quarter of a radial fill from the top covers one quadrant: the upper right one clockwise,
    // the upper left one anticlockwise. The last two cases therefore swap their points.
    const Case cases[] = {
        {"horizontal from the left",
         FillMethod::Horizontal,
         FillOrigin::Left,
         0.5f,
         true,
         {0.25f, 0.5f},
         {0.75f, 0.5f}},
        {"horizontal from the right",
         FillMethod::Horizontal,
         FillOrigin::Right,
         0.3f,
         true,
         {0.9f, 0.5f},
         {0.5f, 0.5f}},
        {"vertical from the bottom",
         FillMethod::Vertical,
         FillOrigin::Bottom,
         0.4f,
         true,
         {0.5f, 0.8f},
         {0.5f, 0.3f}},
        {"vertical from the top",
         FillMethod::Vertical,
         FillOrigin::Top,
         0.4f,
         true,
         {0.5f, 0.2f},
         {0.5f, 0.7f}},
        {"radial from the top, clockwise",
         FillMethod::Radial360,
         FillOrigin::Top,
         0.25f,
         true,
         {0.7f, 0.3f},
         {0.3f, 0.3f}},
        {"radial from the top, anticlockwise",
         FillMethod::Radial360,
         FillOrigin::Top,
         0.25f,
         false,
         {0.3f, 0.3f},
         {0.7f, 0.3f}},
    };
    Canvas* canvas = MakeCanvas();
    const Vec2 min(100, 40), size(120, 100);
    UiImage* image = UiBox(canvas, "Bar", min, size)->AddComponent<UiImage>();
    image->color = {1, 0, 1, 1};
    // One image serves all cases, so each sets all four fill fields; a field left out would carry
    // over from the case before.
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        image->fillClockwise = c.clockwise;
        Render();
        const Rgb in = At(min + c.filled * size);
        const Rgb out = At(min + c.empty * size);
        EXPECT_TRUE(in.r > 240 && in.g < 15 && in.b > 240) << c.name;
        EXPECT_FALSE(out.r > 240 && out.g < 15 && out.b > 240) << c.name;
    }
}

TEST_F(RenderPixels, ScreenshotsAreWrittenAsPngFiles) {
    AddShape(world, "RedBox", ShapeKind::Box, {0, 0.5f, 0}, Vec3(1), kRed);
    TempDir dir("render");
    ScreenshotOptions shot{dir.File("shot.png"), 64, 48};
    std::string error;
    ASSERT_TRUE(SaveScreenshot(world, shot, error)) << error;
    std::ifstream in(shot.file, std::ios::binary);
    // A PNG file opens with an 8-byte signature, with "PNG" from byte 1, then the IHDR chunk's
    // length and type. Width follows at byte 16 and height at byte 20, most significant byte
    // first, so 24 bytes are enough.
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    ASSERT_TRUE(in);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 64) << "width";
    EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 48) << "height";
    // The directory does not exist, so writing must fail, and the message has to name the path.
    shot.file = dir.File("missing/dir/shot.png");
    EXPECT_FALSE(SaveScreenshot(world, shot, error));
    EXPECT_NE(error.find("missing/dir"), std::string::npos) << error;
}

// --- the desktop window ---------------------------------------------------------------------------------

// The window on SDL's offscreen driver, fed with synthetic SDL events.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("SDL_VIDEODRIVER");
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after the setenv below. hadDriver_ separates a variable that was unset from one that was
        // empty.
        if (old) oldDriver_ = old;
        hadDriver_ = old != nullptr;
        // Has to be set before the window opens, since SDL picks its video driver when video
        // starts up.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        window = SdlWindow::Open(world, WindowSettings{"test", 320, 200, false, 0.1f, false}, error);
        if (!window) GTEST_SKIP() << error;
    }
    void TearDown() override {
        // The window is closed before the environment is put back. googletest runs TearDown after
        // a skipped SetUp as well, so the variable is restored on that path too, with `window`
        // still null.
        window.reset();
        if (hadDriver_)
            setenv("SDL_VIDEODRIVER", oldDriver_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    bool Frame() {
        float dt = 0;
        // BeginFrame takes in the pushed SDL events, so it has to run before the world's step. The
        // frame is completed even when it reports that the window should close. The bound of 0.1
        // is the number given to WindowSettings in SetUp.
        const bool open = window->BeginFrame(dt);
        EXPECT_GT(dt, 0.0f);
        EXPECT_LE(dt, 0.1f);
        world.Frame(dt, dt);
        window->EndFrame();
        return open;
    }
    // SDL_PushEvent gives 1 on success, 0 if the event was filtered out and a negative number on
    // error. A failed ASSERT here leaves just this helper, not the calling test.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        // SDL_Event is a union whose `type` overlaps the first field of each event struct, so
        // setting it once is enough and filling the button fields leaves it intact.
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event KeyEvent(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        return e;
    }

    World world;
    // Bound to a service that lives in `world`, so `world` must stay declared above it.
    Input& input = world.GetOrCreate<Input>();
    std::unique_ptr<SdlWindow> window;
    std::string oldDriver_;
    bool hadDriver_ = false;
};

TEST_F(WindowEvents, MouseTouchAndKeysReachTheInputService) {
    EXPECT_EQ(input.screenSize(), Vec2(window->drawableWidth(), window->drawableHeight()));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
    Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F3));
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 42;
    // SDL gives finger positions as fractions of the window, unlike the mouse, so the expected
    // position below is the drawable size times 0.5 and 0.25.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    ASSERT_TRUE(Frame());
    // The events are expected in the order they were pushed: mouse first, then finger.
    ASSERT_EQ(input.pointerEvents().size(), 2u);
    const PointerEvent& mouse = input.pointerEvents()[0];
    EXPECT_EQ(mouse.id, kMousePointerId);
    EXPECT_EQ(mouse.action, PointerAction::Down);
    EXPECT_EQ(mouse.position, Vec2(100, 50));
    const PointerEvent& touch = input.pointerEvents()[1];
    EXPECT_EQ(touch.id, 42);
    EXPECT_EQ(touch.position, Vec2(window->drawableWidth() * 0.5f, window->drawableHeight() * 0.25f));
    EXPECT_TRUE(input.IsDown(Key::W));
    EXPECT_TRUE(input.WasPressed(Key::F3));

    // Losing focus lets go of everything held, so nothing stays pressed while the window is away.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(input.IsDown(Key::W));
    EXPECT_FALSE(input.IsDown(Key::F3));
    // A count of 1 also shows that the two Down events of the previous frame have been cleared.
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].action, PointerAction::Up);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(Frame());
}

TEST(WindowKeys, ScancodesMapToTheGamesKeys) {
    struct Case {
        SDL_Scancode code;
        Key key;
    };
    // The last two are keys without a value of their own; they have to end up as Key::Other. 4 is
    // mapped and 5 is not, so the pair marks an end of the digit range.
    const Case cases[] = {{SDL_SCANCODE_A, Key::A},           {SDL_SCANCODE_Q, Key::Q},
                          {SDL_SCANCODE_LEFT, Key::Left},     {SDL_SCANCODE_4, Key::Digit4},
                          {SDL_SCANCODE_F1, Key::F1},         {SDL_SCANCODE_F12, Key::F12},
                          {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_SPACE, Key::Space},
                          {SDL_SCANCODE_Z, Key::Other},       {SDL_SCANCODE_5, Key::Other}};
    for (const Case& c : cases) EXPECT_EQ(KeyFromScancode(c.code), c.key) << SDL_GetScancodeName(c.code);
}

}  // namespace
