// A transform keeps its world pose between changes: after any change anywhere up its chain, and in any
// order of reads, what it reports must be exactly what composing the local poses from scratch gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/scene/scene.h"

namespace {

// The world pose from scratch, the way the parents compose it.
Mat4 Composed(const Transform& t) {
    // A point is scaled first, then turned, then moved, and the parent's matrix multiplies from
    // the left. Results are compared bit by bit, so the grouping of these products matters: a
    // regrouping that is equal on paper can change the last bits of a float and fail the checks.
    const Mat4 local = glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                       glm::scale(Mat4(1), t.localScale());
    return t.parent() ? Composed(*t.parent()) * local : local;
}
Quat ComposedRotation(const Transform& t) {
    // Rotation is composed as its own quaternion chain and not taken out of the matrix, where
    // uneven scale would distort it.
    return t.parent() ? ComposedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
// Scales multiply component by component down the chain, ignoring the rotations between them, so
// under a turned parent this is not the true scale of the matrix.
Vec3 ComposedScale(const Transform& t) {
    return t.parent() ? ComposedScale(*t.parent()) * t.localScale() : t.localScale();
}

// One chain, Root over Mid over Leaf, and a separate Other to move things under. Members
// initialise in the order they are declared, so the world has to stay first and each parent above
// its child.
struct TransformCacheTest : ::testing::Test {
    World world;
    GameObject* root = world.CreateObject("Root");
    GameObject* mid = world.CreateObject("Mid", &root->transform());
    GameObject* leaf = world.CreateObject("Leaf", &mid->transform());
    GameObject* other = world.CreateObject("Other");

    // Checks all four world values of one object against the from-scratch ones. Calling it is also
    // a read, so it can bring a kept pose up to date; where it stands in a test is part of what is
    // tested.
    void ExpectCurrent(const GameObject* o, const std::string& after) {
        const Transform& t = o->transform();
        const Mat4 m = Composed(t);
        // The expected position is the parent's matrix applied to the local point, and at the
        // scene root simply the local position. Reading it from the last column of the object's
        // own matrix could differ in the last bits.
        const Vec3 p =
            t.parent() ? Vec3(Composed(*t.parent()) * Vec4(t.localPosition(), 1)) : t.localPosition();
        EXPECT_TRUE(SameBits(t.position(), p)) << o->name << " position after " << after;
        EXPECT_TRUE(SameBits(t.rotation(), ComposedRotation(t))) << o->name << " rotation after " << after;
        EXPECT_TRUE(SameBits(t.lossyScale(), ComposedScale(t))) << o->name << " scale after " << after;
        EXPECT_TRUE(SameBits(t.localToWorld(), m)) << o->name << " matrix after " << after;
    }
};

// The steps share one world and each starts from what the previous one left, so they can't be
// reordered freely. After the re-parenting steps the chain is Other over Leaf over Mid, with Root
// on its own; then Mid leaves for the scene root.
TEST_F(TransformCacheTest, EveryChangeUpTheChainReachesWhatIsReadAfterIt) {
    // Other gets a pose of its own, so keeping the leaf's world pose when it moves here has to
    // give it new local values.
    other->transform().SetLocalPosition({-4, 1, 2});
    other->transform().SetLocalEulerAngles({0, 30, 0});
    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<GameObject*> readAfter;  // some reads skip parts, which then stay out of date
    };
    const std::vector<Step> steps = {
        {"moving the root",
         [&] {
             root->transform().SetLocalPosition({1, 2, 3});
         },
         {leaf}},
        {"moving the root twice unread",
         [&] {
             // No read comes between these two setters, so the second change meets a chain that
             // nobody has read since the first.
             root->transform().SetLocalPosition({2, 0, 0});
             root->transform().SetLocalEulerAngles({0, 45, 0});
         },
         {mid}},
        {"moving the root again while the leaf is out of date",
         [&] {
             root->transform().SetLocalScale({2, 1, 2});
         },
         {leaf, mid}},
        {"turning the middle",
         [&] {
             // The root is still scaled by (2, 1, 2), so turning the middle puts shear into the
             // matrices below it, which position, rotation and scale alone could not reproduce.
             mid->transform().SetLocalEulerAngles({10, 20, 30});
         },
         {root, leaf}},
        {"moving the leaf in world space",
         [&] {
             // The check composes from the local position this leaves behind and not from (5, 5,
             // 5), so rounding on the way back to local space can't fail it.
             leaf->transform().SetPosition({5, 5, 5});
         },
         {leaf}},
        {"a new parent, world pose kept",
         [&] { leaf->transform().SetParent(&other->transform(), true); },
         {leaf}},
        {"the new parent moves",
         [&] {
             other->transform().SetLocalPosition({0, 0, 9});
         },
         {leaf}},
        {"the middle under the leaf, local values kept",
         [&] { mid->transform().SetParent(&leaf->transform(), false); },
         {mid}},
        {"the old root moves: the middle left it",
         [&] {
             root->transform().SetLocalPosition({7, 7, 7});
         },
         {mid}},
        {"the middle to the scene root", [&] { mid->transform().SetParent(nullptr, true); }, {mid, leaf}},
        {"moving and turning the middle as one change",
         [&] {
             // This quaternion has length √5, not 1. The check starts from whatever
             // localRotation() returns, so it holds for any stored value.
             mid->transform().SetLocalPositionAndRotation({1, 0, 2}, Quat(2, 0, 1, 0));
         },
         {leaf}},
    };
    for (const Step& s : steps) {
        s.change();
        // The step's own objects are read first, which decides who asks first after the change.
        // Then all four are checked, including those the change should have left alone.
        for (GameObject* o : s.readAfter) ExpectCurrent(o, s.name);
        for (GameObject* o : {root, mid, leaf, other}) ExpectCurrent(o, s.name);
    }
}

TEST_F(TransformCacheTest, APooledCopyReadsItsNewPlace) {
    GameObject* source = world.CreateObject("Coin", &world.templateStore());
    world.CreateObject("Band", &source->transform())->transform().SetLocalPosition({0, 0.5f, 0});
    const Template coin{Ref<GameObject>(source)};
    GameObject* first = world.Spawn(coin, &mid->transform());
    const Transform* band = first->transform().GetChild(0);
    // This read makes the copy work out its pose under Mid, so a value from the old place exists
    // that the reuse could wrongly report.
    ExpectCurrent(&band->gameObject(), "the first spawn");
    world.Destroy(first);
    // The test counts on the destroyed copy being ready for reuse after this frame; the assertion
    // below stops the test if a different object comes back.
    world.Frame(0.1f, 0.1f);
    GameObject* again = world.Spawn(coin, Vec3(3, 0, 0), Quat(1, 0, 0, 0), &other->transform());
    ASSERT_EQ(again, first);  // the same copy, reused
    ExpectCurrent(&again->transform().GetChild(0)->gameObject(), "the reuse under another parent");
}

TEST_F(TransformCacheTest, PoseUnchangedSinceSeesChangesAboveAReadTransform) {
    // The clock is taken before the read, so a change made after the read counts as later than
    // this value.
    const uint64_t clockAtRead = world.poseClock();
    WorldPoseOf(leaf->transform());  // a read: later changes above it must show
    EXPECT_TRUE(leaf->transform().PoseUnchangedSince(clockAtRead));
    // Others reading or not, twice changed or once: the leaf has moved since.
    root->transform().SetLocalPosition({1, 0, 0});
    EXPECT_FALSE(leaf->transform().PoseUnchangedSince(clockAtRead));
    (void)leaf->transform().position();  // other reads in between hide nothing
    root->transform().SetLocalPosition({2, 0, 0});
    EXPECT_FALSE(leaf->transform().PoseUnchangedSince(clockAtRead));

    // Position and rotation set as one change: one stamp, seen below as any other change is.
    const uint64_t beforeBoth = world.poseClock();
    WorldPoseOf(leaf->transform());
    root->transform().SetLocalPositionAndRotation({4, 0, 0}, Quat(0, 0, 1, 0));
    EXPECT_EQ(world.poseClock(), beforeBoth + 1);
    EXPECT_FALSE(leaf->transform().PoseUnchangedSince(beforeBoth));
    // Asked with the clock as it stands after the change, the same transform counts as unchanged:
    // the answer depends on the moment given, not on whether it ever moved.
    EXPECT_TRUE(leaf->transform().PoseUnchangedSince(world.poseClock()));

    const uint64_t second = world.poseClock();
    WorldPoseOf(leaf->transform());
    other->transform().SetLocalPosition({3, 0, 0});  // elsewhere
    EXPECT_TRUE(leaf->transform().PoseUnchangedSince(second));
    // The world pose is kept, yet a new parent above the leaf still has to count as a change.
    mid->transform().SetParent(&other->transform(), true);
    EXPECT_FALSE(leaf->transform().PoseUnchangedSince(second));
}

}  // namespace

TEST_F(TransformCacheTest, ChangesKeepReachingPartsReadRarelyUnderAParentReadOften) {
    // A walking character: its root read and moved every frame, its parts read now and then, parts
    // joining and leaving meanwhile. A change skips the parts only while none was read since.
    GameObject* part = world.CreateObject("Part", &root->transform());
    GameObject* pooled = world.CreateObject("Pooled", &other->transform());
    for (int frame = 0; frame < 12; ++frame) {
        const std::string name = "frame " + std::to_string(frame);
        (void)root->transform().position();
        // Taken before the move below, so both parts must report a change since this stamp in the
        // frames that read them: 0, 3, 6 and 9.
        const uint64_t stamp = world.poseClock();
        if (frame % 3 == 0) {
            WorldPoseOf(part->transform());
            WorldPoseOf(leaf->transform());
        }
        root->transform().SetLocalPositionAndRotation({float(frame), 0, 1}, Quat(1, 0, float(frame), 0));
        if (frame % 3 == 0) {
            EXPECT_FALSE(part->transform().PoseUnchangedSince(stamp)) << name;
            EXPECT_FALSE(leaf->transform().PoseUnchangedSince(stamp)) << name;
        }
        // Pooled joins after the move of frame 4, is checked under Root in frames 4 to 8, and goes
        // back to Other in frame 9.
        if (frame == 4) pooled->transform().SetParent(&root->transform(), false);  // a clean part joins
        if (frame == 7) world.CreateObject("New", &mid->transform());
        if (frame == 9) pooled->transform().SetParent(&other->transform(), true);
        // The leaf is compared in frames 1, 5 and 9 and the part in frames 2 and 7, so several
        // moves of the root can pile up between two checks.
        if (frame % 4 == 1) ExpectCurrent(leaf, name);
        if (frame % 5 == 2) ExpectCurrent(part, name);
        if (frame >= 4 && frame < 9) {
            root->transform().SetLocalScale({1, 1, 2});
            ExpectCurrent(pooled, name);
        }
    }
    for (GameObject* o : {root, mid, leaf, other, part, pooled}) ExpectCurrent(o, "the end");
}
