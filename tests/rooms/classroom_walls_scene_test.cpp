// Room walls in the real game scene: the zones at Classroom 1's door lower its walls while the player is
// inside and raise them once it is out, whichever way it turns in the doorway; lowered walls still block;
// Toilets 1 (door zones) and the office (one zone over the room) do the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/school_scene.h"
#include "platform/input/input.h"

namespace {

constexpr const char* kFrontWall = "School/GroundWing/Walls/Wall_Front_Classroom1/Panel";

class ClassroomWalls : public testing::Test {
protected:
    ClassroomWalls() {
        EXPECT_TRUE(s.Start("game"));
        s.Object("School/GroundWing/Classroom1").SetActive(true);  // as its paid site opens it
        s.Frames(40);                                              // the room's first look is over
        s.player().SetPosition({-2.5f, 0, 3});
        s.Frames(2);
    }
    /// Holds `key` until the player passes `to` along the key's axis (x for A and D, z for W and S; at most
    /// 5 s of game time), then lets go and waits for the walls to settle.
    void WalkTo(Key key, float to) {
        Input& input = s.world.GetOrCreate<Input>();
        input.PushKey(key, true);
        for (int i = 0; i < 100; ++i) {
            const Vec3 p = s.player().position();
            const bool done = key == Key::A   ? p.x < to
                              : key == Key::D ? p.x > to
                              : key == Key::S ? p.z < to
                                              : p.z > to;
            if (done) break;
            s.Frames(1);
        }
        input.PushKey(key, false);
        s.Frames(10);
    }
    float WallHeight() { return s.Object(kFrontWall).transform().localScale().y; }
    bool DecorShown() { return s.Active("School/GroundWing/Classroom1/WallDecor/FrontPoster"); }

    School s;
};

TEST_F(ClassroomWalls, WalkingInLowersTheWallsAndWalkingOutRaisesThem) {
    ASSERT_FLOAT_EQ(WallHeight(), 1);
    ASSERT_TRUE(DecorShown());
    WalkTo(Key::A, -9);
    EXPECT_NEAR(WallHeight(), 0.1f, 1e-3f) << "inside";
    EXPECT_FALSE(DecorShown());
    for (const char* wall :
         {"Wall_West", "Wall_Back_West", "Wall_Classroom1_Lobby_Front", "Wall_Classroom1_Lobby_Back"})
        EXPECT_NEAR(s.Object((std::string("School/GroundWing/Walls/") + wall + "/Panel").c_str())
                        .transform()
                        .localScale()
                        .y,
                    0.1f, 1e-3f)
            << wall;
    EXPECT_FLOAT_EQ(s.Object("School/GroundWing/Walls/Wall_Front_Lobby_West").transform().localScale().y, 1)
        << "the lobby's part of the front wall stays up";
    WalkTo(Key::D, -2.5f);
    EXPECT_FLOAT_EQ(WallHeight(), 1) << "out in the lobby";
    EXPECT_TRUE(DecorShown());
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

TEST_F(ClassroomWalls, TurningBackInTheDoorwayLeavesTheWallsAsTheyBelong) {
    struct Leg {
        Key key;
        float x;
        float height;  // after the leg
        const char* where;
    };
    const Leg legs[] = {
        {Key::A, -5.3f, 0.1f, "a step through the door"},
        {Key::D, -3.0f, 1, "back out into the lobby"},
        {Key::A, -9, 0.1f, "all the way in"},
        {Key::D, -5.0f, 0.1f, "out to the doorway"},
        {Key::A, -9, 0.1f, "in again from the doorway"},
        {Key::D, -3.0f, 1, "out"},
    };
    for (const Leg& leg : legs) {
        WalkTo(leg.key, leg.x);
        EXPECT_NEAR(WallHeight(), leg.height, 1e-3f) << leg.where << " (x " << s.player().position().x << ")";
    }
}

TEST_F(ClassroomWalls, ALoweredWallStillStopsThePlayer) {
    WalkTo(Key::A, -9);
    ASSERT_NEAR(WallHeight(), 0.1f, 1e-3f);
    Input& input = s.world.GetOrCreate<Input>();
    input.PushKey(Key::S, true);  // towards the front wall at z = 0
    s.Frames(40);
    input.PushKey(Key::S, false);
    s.Frames(1);
    EXPECT_GT(s.player().position().z, 0.2f);
    EXPECT_NEAR(s.player().position().y, 0, 0.05f);
}

TEST_F(ClassroomWalls, TheToiletsAndTheOfficeLowerTheirWallsWhileThePlayerIsInside) {
    struct Case {
        const char* room;
        Vec3 start;   // outside, in front of the door
        Key in, out;  // the walk in and back
        float inside, outside;
        const char* wall;  // one of the room's wall panels
    };
    const Case cases[] = {
        {"School/GroundWing/Toilets1", {7, 0, -2}, Key::W, Key::S, 5, -2, "Wall_Front_East"},
        {"School/GroundWing/Office", {-1, 0, 7}, Key::D, Key::A, 3, -1, "Wall_Front_Office"},
    };
    for (const Case& c : cases) {
        s.Object(c.room).SetActive(true);
        s.Frames(40);
        s.player().SetPosition(c.start);
        s.Frames(2);
        Transform& panel =
            s.Object((std::string("School/GroundWing/Walls/") + c.wall + "/Panel").c_str()).transform();
        ASSERT_FLOAT_EQ(panel.localScale().y, 1) << c.room;
        WalkTo(c.in, c.inside);
        EXPECT_NEAR(panel.localScale().y, 0.1f, 1e-3f) << c.room << " inside";
        EXPECT_FLOAT_EQ(WallHeight(), 1) << c.room << ": Classroom 1's walls stay up";
        WalkTo(c.out, c.outside);
        EXPECT_FLOAT_EQ(panel.localScale().y, 1) << c.room << " outside";
    }
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

}  // namespace
