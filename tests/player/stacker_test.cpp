// Pile layouts, animated placement and the swaying tower.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/tween_manager.h"
#include "player/stacker.h"
#include "player/wobblinger.h"
#include "player_fixture.h"

namespace player_test {
namespace {

// Builds small piles in a test world and compares where items end up with slots worked out by
// hand. MakePile hangs items under a holder; Test() then lays them out at once, while ReceiveItem
// flies one item to its slot by a tween and needs frames to pass before the result can be read.
// The swaying tower comes from scene text instead, because its behaviour begins at scene start.
// Further tests cover the empty pile and the calls that fill and clear one. Positions are compared
// axis by axis within a tolerance.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

/// An empty pile at (5, 0, 5) with `items` plain items under its holder.
Stacker& MakePile(PlayerWorld& w, int items) {
    // With the pile away from the origin, a slot written in world space instead of the holder's
    // local space would miss the expected values.
    GameObject* pile = w.world.CreateObject("Pile");
    pile->transform().SetPosition({5, 0, 5});
    GameObject* holder = w.world.CreateObject("Holder", &pile->transform());
    Stacker* s = pile->AddComponent<Stacker>();
    s->collector = &holder->transform();
    s->tempCollector = &holder->transform();
    // Creation order becomes child order, so child i of the holder is item i, which the slot
    // checks rely on.
    for (int i = 0; i < items; ++i) w.world.CreateObject("Item" + std::to_string(i), &holder->transform());
    return *s;
}

// The expected slots put item i in column i % cols along x, row (i / cols) % rows along z and
// layer i / (rows * cols) along y, with y starting at half the item height. In the 3 x 3 case item
// 5 is column 2, row 1, so (1, 0.1, 0.6), and item 9 opens layer 1 at 0.1 + 0.2 = 0.3.
struct LayoutCase {
    const char* name;
    int rows, cols;
    float dx, dz, dy;
    // A direction of -1 mirrors its axis, the half-height lift included: item 4 of the mirrored
    // case has y = -(0.1 + 0.3) = -0.4.
    int xDir, yDir, zDir;
    float scaleY;
    std::vector<Vec3> slots;  // expected local position of item 0, 1, 2, ...
};

TEST(StackerLayout, PutsEachItemInItsSlot) {
    const LayoutCase cases[] = {
        {"2 x 2, next layer at item 4",
         2,
         2,
         1,
         1,
         1,
         1,
         1,
         1,
         0.2f,
         {{0, 0.1f, 0}, {1, 0.1f, 0}, {0, 0.1f, 1}, {1, 0.1f, 1}, {0, 1.1f, 0}}},
        {"single tower", 1, 1, 1, 1, 0.25f, 1, 1, 1, 0.2f, {{0, 0.1f, 0}, {0, 0.35f, 0}, {0, 0.6f, 0}}},
        {"every axis mirrored",
         2,
         2,
         0.5f,
         0.4f,
         0.3f,
         -1,
         -1,
         -1,
         0.2f,
         {{0, -0.1f, 0}, {-0.5f, -0.1f, 0}, {0, -0.1f, -0.4f}, {-0.5f, -0.1f, -0.4f}, {0, -0.4f, 0}}},
        {"one row of three",
         1,
         3,
         1,
         1,
         1,
         1,
         1,
         1,
         0.2f,
         {{0, 0.1f, 0}, {1, 0.1f, 0}, {2, 0.1f, 0}, {0, 1.1f, 0}}},
        {"3 x 3",
         3,
         3,
         0.5f,
         0.6f,
         0.2f,
         1,
         1,
         1,
         0.2f,
         {{0, 0.1f, 0},
          {0.5f, 0.1f, 0},
          {1, 0.1f, 0},
          {0, 0.1f, 0.6f},
          {0.5f, 0.1f, 0.6f},
          {1, 0.1f, 0.6f},
          {0, 0.1f, 1.2f},
          {0.5f, 0.1f, 1.2f},
          {1, 0.1f, 1.2f},
          {0, 0.3f, 0}}},
        {"zero counts act as one", 0, 0, 1, 1, 0.5f, 1, 1, 1, 0.2f, {{0, 0.1f, 0}, {0, 0.6f, 0}}},
    };
    for (const LayoutCase& c : cases) {
        PlayerWorld w;
        Stacker& s = MakePile(w, static_cast<int>(c.slots.size()));
        s.maxCountOf_Row = c.rows;
        s.maxCountOf_Col = c.cols;
        s.distanceEachBox = c.dx;
        s.distanceEachBoxZ = c.dz;
        s.distance_Y = c.dy;
        s.xDir = c.xDir;
        s.yDir = c.yDir;
        s.zDir = c.zDir;
        // The three sizes differ, so a scale written to the wrong axis shows. Only y enters the
        // positions: half of 0.2 gives the 0.1 of the first layer.
        s.scaleValue = {0.5f, c.scaleY, 0.7f};
        s.Test();
        s.Test();  // a second layout changes nothing and warns no more
        for (size_t i = 0; i < c.slots.size(); ++i) {
            const Transform& item = *s.collector->GetChild(static_cast<int>(i));
            const std::string what = std::string(c.name) + " item " + std::to_string(i);
            ExpectNear(item.localPosition(), c.slots[i], 1e-5f, what);
            ExpectNear(item.localScale(), s.scaleValue, 1e-6f, what);
        }
        // The 0 x 0 case lays out as a 1 x 1 tower and expects one warning in total, although both
        // counts are too low and the layout ran twice.
        const bool invalid = c.rows < 1 || c.cols < 1;
        EXPECT_EQ(w.Warnings("is below 1"), invalid ? 1 : 0) << c.name;
    }
}

// Rows and columns of different counts once put some items into a slot already taken.
TEST(StackerLayout, EveryItemOfALayerHasASlotOfItsOwn) {
    struct Shape {
        int rows, cols;
    };
    // Unequal counts matter: dividing by rows where cols belongs would still fit 3 x 3, but in a 3
    // x 2 layer item 2 would get row 2 / 3 = 0 and column 0, the slot of item 0.
    const Shape shapes[] = {{2, 1}, {1, 2}, {3, 2}, {2, 3}, {4, 2}, {2, 4}, {3, 3}};
    for (const Shape& shape : shapes) {
        PlayerWorld w;
        Stacker& s = MakePile(w, 0);
        s.maxCountOf_Row = shape.rows;
        s.maxCountOf_Col = shape.cols;
        s.distanceEachBox = 1;
        s.distanceEachBoxZ = 1;
        s.distance_Y = 1;
        const int perLayer = shape.rows * shape.cols;
        std::vector<Vec3> taken;
        for (int i = 0; i < 2 * perLayer; ++i) {
            // The pile has no items here; SlotPosition answers for an index whether or not such a
            // child exists.
            const Vec3 slot = s.SlotPosition(i);
            const std::string what = std::to_string(shape.rows) + " rows x " + std::to_string(shape.cols) +
                                     " columns, item " + std::to_string(i);
            // With spacing 1 the coordinates equal column and row, so x runs from 0 to cols - 1
            // and z from 0 to rows - 1.
            EXPECT_GE(slot.x, 0) << what;
            EXPECT_LT(slot.x, shape.cols) << what;
            EXPECT_GE(slot.z, 0) << what;
            EXPECT_LT(slot.z, shape.rows) << what;
            // Integer division gives the layer: with 3 x 2, item 7 is in layer 7 / 6 = 1, one unit
            // above the half-height lift.
            EXPECT_NEAR(slot.y, 0.5f * s.scaleValue.y + static_cast<float>(i / perLayer), 1e-5f) << what;
            // Neighbouring slots are 1 apart, so a distance of 0.5 or less means a shared slot, be
            // it within a layer or between the two layers.
            for (size_t j = 0; j < taken.size(); ++j)
                EXPECT_GT(glm::distance(slot, taken[j]), 0.5f) << what << " shares the slot of item " << j;
            taken.push_back(slot);
        }
    }
}

TEST(StackerLayout, RandomTurnUsesWholeDegreesBelowTheUpperBound) {
    PlayerWorld w;
    Stacker& s = MakePile(w, 6);
    s.randomRotation = true;
    s.rotationAxis = RotationAxisType::z;
    s.minRotation = 30;
    // The upper bound is exclusive, so 30 to 31 leaves 30 as the single possible turn and the
    // random result can be compared with a fixed value.
    s.maxRotation = 31;
    s.Test();
    for (int i = 0; i < 6; ++i)
        ExpectNear(s.collector->GetChild(i)->localEulerAngles(), {0, 0, 30}, 1e-3f, "z");

    s.rotationAxis = RotationAxisType::y;
    s.minRotation = 10;
    s.maxRotation = 20;
    // Laying out again replaces the earlier turn about z: x and z must read zero, with y a whole
    // degree from 10 to 19.
    s.Test();
    for (int i = 0; i < 6; ++i) {
        const Vec3 e = s.collector->GetChild(i)->localEulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3f);
        EXPECT_NEAR(e.z, 0, 1e-3f);
        EXPECT_GE(e.y, 10 - 1e-3f);
        EXPECT_LE(e.y, 19 + 1e-3f);
        EXPECT_NEAR(e.y, std::round(e.y), 1e-2f) << "whole degrees";
    }
}

TEST(StackerReceive, FlightEndsInTheSlotAndAnItemInFlightIsLeftAlone) {
    PlayerWorld w;
    Stacker& s = MakePile(w, 0);
    s.receiveTime = 0.5f;
    // Slot heights used below: item 0 at 0.5 * 0.2 = 0.1, item 1 at 0.1 + 0.5 = 0.6.
    s.distance_Y = 0.5f;
    s.scaleValue = {1, 0.2f, 1};
    std::string error;
    GameObject* pop = LoadTemplateText(w.world, R"({"object": {"name": "Pop"}})", "pop.json", "pop", error);
    ASSERT_NE(pop, nullptr) << error;
    GameController::instance->itemPickupParticle.prototype = pop;
    w.Frame();

    GameObject* a = w.world.CreateObject("A");
    a->transform().SetPosition({0, 0, 0});
    GameObject* b = w.world.CreateObject("B");
    b->transform().SetPosition({0, 2, 0});
    s.ReceiveItem(true, &a->transform(), false);
    // The item joins the holder at once, not on landing, so it already holds slot 0 when the next
    // item arrives.
    EXPECT_EQ(a->transform().parent(), s.collector.Get());
    int pops = 0;
    for (GameObject* root : w.world.roots())
        if (root->name == "Pop") {
            ++pops;
            ExpectNear(root->transform().position(), {0, 0, 0}, 1e-5f, "pick-up effect where the item was");
        }
    EXPECT_EQ(pops, 1);

    // A flies from 0 to 0.5 s, B from 0.26 to 0.76 s. At 0.52 s A has landed; had B's arrival
    // restarted it, A would be in the air until 0.76 s. At 0.82 s B has landed too.
    w.Seconds(0.26f);
    ASSERT_TRUE(Tweens(w.world).IsTweening(&a->transform())) << "A is half way";
    s.ReceiveItem(true, &b->transform(), false);  // lays out again while A flies
    w.Seconds(0.26f);
    EXPECT_FALSE(Tweens(w.world).IsTweening(&a->transform())) << "A's flight was not restarted";
    ExpectNear(a->transform().localPosition(), {0, 0.1f, 0}, 1e-4f, "A in slot 0");
    EXPECT_TRUE(Tweens(w.world).IsTweening(&b->transform())) << "B is still on its way";
    w.Seconds(0.3f);
    ExpectNear(b->transform().localPosition(), {0, 0.6f, 0}, 1e-4f, "B in slot 1");
    ExpectNear(b->transform().localScale(), s.scaleValue, 1e-4f, "B scaled on the way");
    EXPECT_EQ(s.GetLastObjectTrans(), &b->transform());
}

TEST(StackerReceive, EmptyPileHasNoTop) {
    PlayerWorld w;
    Stacker& s = MakePile(w, 0);
    // An empty pile answers with null and one warning, so a caller must test the pointer before
    // using it.
    EXPECT_EQ(s.GetLastObjectTrans(), nullptr);
    EXPECT_EQ(w.Warnings("the pile is empty"), 1);
}

// Scene items of a swaying pile fly to their slots at start, then trail the follow point, the higher
// ones more slowly.
const char* kSwayingPile = R"({"objects": [
  {"name": "Pile", "components": [
    {"type": "Stacker", "collector": "Pile/Holder", "tempCollector": "Pile/Holder",
     "followStartPoint": "Pile/Follow", "haveWobblinger": true, "enableWobblingOnStart": true,
     "receiveTime": 0.2, "maxCountOf_Row": 1, "maxCountOf_Col": 1, "distance_Y": 0.5,
     "scaleValue": [1, 0.5, 1]}],
   "children": [
    {"name": "Follow", "position": [0, 0.25, 0]},
    {"name": "Holder", "children": [
      {"name": "I0", "position": [0, 0, 2], "components": [{"type": "Wobblinger", "enabled": false,
        "followSpeed": 10, "multiplier": 3, "minFixedFollowSpeed": 2, "rotationSpeed": 5}]},
      {"name": "I1", "position": [0, 0, 2], "components": [{"type": "Wobblinger", "enabled": false,
        "followSpeed": 10, "multiplier": 3, "minFixedFollowSpeed": 2, "rotationSpeed": 5}]},
      {"name": "I2", "position": [0, 0, 2], "components": [{"type": "Wobblinger", "enabled": false,
        "followSpeed": 10, "multiplier": 3, "minFixedFollowSpeed": 2, "rotationSpeed": 5}]}]}]}
]})";

TEST(StackerSway, ItemsTrailTheFollowPointWithALagThatGrowsWithHeight) {
    PlayerWorld w(kSwayingPile);
    ASSERT_TRUE(w.loaded);
    // Fetched by path before a frame runs, since the holder later moves under the Wobble object
    // and this path no longer leads to it.
    Transform& holder = w.Object("Pile/Holder").transform();
    // Longer than receiveTime 0.2, so the flights are over and the Wobblinger components, disabled
    // in the scene, have been switched on.
    w.Seconds(0.3f);
    EXPECT_EQ(holder.parent(), &w.Object("Wobble").transform()) << "the holder left its owner";
    // followSpeed 10 loses multiplier 3 per place: 10, 10 - 3, 10 - 6. The last, 4, is still above
    // minFixedFollowSpeed 2, so that floor is not reached here.
    const float expectedRate[] = {10, 7, 4};
    for (int k = 0; k < 3; ++k) {
        Wobblinger* sway = holder.GetChild(k)->gameObject().GetComponent<Wobblinger>();
        ASSERT_TRUE(sway->enabled()) << k;
        EXPECT_EQ(sway->target.Get(), &w.Object("Pile/Follow").transform());
        EXPECT_FLOAT_EQ(sway->offset, 0.5f);
        EXPECT_FLOAT_EQ(sway->fixedFollowSpeed, expectedRate[k]) << k;
        ExpectNear(holder.GetChild(k)->position(), {0, 0.25f + 0.5f * k, 0}, 1e-3f, "at rest in its slot");
    }

    w.Object("Pile").transform().SetPosition({1, 0, 0});  // the owner moves; the follow point with it
    w.Frame();
    // The holder is no longer a child of the pile, so the items move only by following. One frame
    // closes rate * kDt of the gap of 1, which leaves the top item furthest behind.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(holder.GetChild(k)->position().x, 1 * kDt * expectedRate[k], 1e-4f) << "item " << k;
    // After 3 s the slowest item, at rate 4, has at most about e^-12 of the gap left, far inside
    // the tolerance.
    w.Seconds(3);
    for (int k = 0; k < 3; ++k)
        ExpectNear(holder.GetChild(k)->position(), {1, 0.25f + 0.5f * k, 0}, 1e-3f, "straight again");
}

TEST(StackerTools, FillMakesTheCountOnceAndTheClearsRemoveWhatTheySay) {
    PlayerWorld w;
    Stacker& s = MakePile(w, 1);  // an item that Fill did not make
    s.testObjectsCount = 5;
    s.Fill();
    s.Fill();
    // One hand-made item plus five from the first Fill; the second Fill finds the count met and
    // adds nothing.
    EXPECT_EQ(s.collector->childCount(), 6);
    EXPECT_EQ(s.testSpawnedObjectsList.size(), 5u);
    EXPECT_NE(s.collector->GetChild(5)->gameObject().GetComponent<Shape>(), nullptr);
    // The five on testSpawnedObjectsList go and the hand-made item stays.
    s.ClearAdded();
    EXPECT_EQ(s.collector->childCount(), 1) << "at once, not at the end of the frame";
    EXPECT_TRUE(s.testSpawnedObjectsList.empty());
    s.Fill();
    // ClearAll takes the hand-made item as well, and has to empty the list too, or it would keep
    // entries for removed objects.
    s.ClearAll();
    EXPECT_EQ(s.collector->childCount(), 0);
    EXPECT_TRUE(s.testSpawnedObjectsList.empty());
}

}  // namespace
}  // namespace player_test
