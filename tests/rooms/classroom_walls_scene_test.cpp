// Classroom 1's walls in the real game scene: the zones at its door lower them while the player is
// inside and raise them once it is out, whichever way it turns in the doorway; lowered walls still block.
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
    /// Holds `key` until the player's x passes `x` (at most 5 s of game time), then lets go and waits
    /// for the walls to settle.
    void WalkTo(Key key, float x) {
        Input& input = s.world.GetOrCreate<Input>();
        input.PushKey(key, true);
        for (int i = 0; i < 100; ++i) {
            const float at = s.player().position().x;
            if (key == Key::A ? at < x : at > x) break;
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

}  // namespace
