// Walking with the HUD joystick relative to the camera, gravity, and the stop at a floor edge.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "player_fixture.h"

namespace player_test {
namespace {

// Checks walking by distance: the player settles on the floor, input is held for a set time, and
// the path covered is compared with speed times time. The view cases turn the camera and try stick
// or key, while the other tests change the speed, walk to the floor's edge or drop the player from
// a height. Input has to stay pressed through the frames that are measured, and a release needs
// one frame to arrive before standing still can be checked.
struct ViewCase {
    const char* name;
    Vec3 cameraEuler;  // degrees: x pitch (down +), y yaw
    Vec2 stick;        // (0, 0) means: press W on the keyboard instead
    Vec3 direction;    // expected travel, unit length
    float speedPart;   // of playerMoveSpeed
};

TEST(PlayerMovementView, JoystickWalksRelativeToTheMainCamera) {
    const float diag = std::sqrt(0.5f);
    const ViewCase cases[] = {
        {"camera straight ahead, stick up", {0, 0, 0}, {0, 1}, {0, 0, 1}, 1},
        {"camera turned 90°, stick up", {0, 90, 0}, {0, 1}, {1, 0, 0}, 1},
        {"camera turned 90°, stick right", {0, 90, 0}, {1, 0}, {0, 0, -1}, 1},
        {"camera turned 90°, key W", {0, 90, 0}, {0, 0}, {1, 0, 0}, 1},
        // The camera's pitch must not eat the forward part of a push.
        {"camera tilted down, stick up", {55, 0, 0}, {0, 1}, {0, 0, 1}, 1},
        {"camera tilted down, stick right", {55, 0, 0}, {1, 0}, {1, 0, 0}, 1},
        {"camera tilted down, diagonal at 45°", {55, 0, 0}, {diag, diag}, {diag, 0, diag}, 1},
        {"camera tilted and turned, stick up", {55, 90, 0}, {0, 1}, {1, 0, 0}, 1},
        {"camera tilted down, half push is slower", {55, 0, 0}, {0, 0.5f}, {0, 0, 1}, 0.5f},
    };
    for (const ViewCase& c : cases) {
        PlayerWorld w;
        ASSERT_TRUE(w.loaded) << c.name;
        w.Object("MainCamera").transform().SetEulerAngles(c.cameraEuler);
        w.Frames(5);  // settle on the floor
        const Vec3 start = w.player().position();
        if (c.stick == Vec2(0))
            w.world.GetOrCreate<Input>().PushKey(Key::W, true);
        else
            w.Stick(c.stick);
        w.Seconds(0.5f);
        const Vec3 moved = w.player().position() - start;
        const Vec3 flat(moved.x, 0, moved.z);
        EXPECT_NEAR(glm::length(flat), 4 * c.speedPart * 0.5f, 0.03f) << c.name;
        EXPECT_GT(glm::dot(glm::normalize(flat), c.direction), 0.999f) << c.name;
        EXPECT_GT(glm::dot(w.player().forward(), c.direction), 0.99f) << c.name << ": turned to travel";
        EXPECT_TRUE(w.movement().moving) << c.name;

        if (c.stick == Vec2(0))
            w.world.GetOrCreate<Input>().PushKey(Key::W, false);
        else
            w.Stick({0, 0});
        w.Frame();
        const Vec3 stopped = w.player().position();
        const Quat facing = w.player().rotation();
        w.Frames(10);
        EXPECT_NEAR(glm::length(w.player().position() - stopped), 0, 1e-4f) << c.name << ": released";
        EXPECT_NEAR(std::abs(glm::dot(w.player().rotation(), facing)), 1, 1e-6f) << c.name << ": no turn";
        EXPECT_FALSE(w.movement().moving) << c.name;
        EXPECT_EQ(w.movement().animSpeed, 0) << c.name;
    }
}

TEST(PlayerMovementView, SpeedUpgradeAppliesFromTheNextFrame) {
    PlayerWorld w;
    w.Frames(5);
    w.Stick({0, 1});
    w.Seconds(0.2f);
    const float z = w.player().position().z;
    GameManager::instance->movementManager.playerMoveSpeed = 8;
    w.Frame();
    // One frame at the new speed covers 8 × 0.02 = 0.16 m, against 0.08 m at the old one, so the
    // change must apply in full without easing in.
    EXPECT_NEAR(w.player().position().z - z, 8 * kDt, 1e-4f);
}

TEST(PlayerMovementEdge, StopsAtTheFloorEdgeAndKeepsItsLastAnimationValues) {
    PlayerWorld w;
    w.player().SetPosition({3, 0, 0});
    w.Frames(5);
    w.Stick({1, 0});  // towards the edge at x = 5
    // Long enough for 6 m of walking with only 2 m of floor ahead, so the player must have been
    // held back.
    w.Seconds(1.5f);
    const Vec3 edge = w.player().position();
    // The probe 0.8 m ahead (0.1 m half width) leaves the floor at x = 5.1.
    EXPECT_GT(edge.x, 4.2f);
    // At x = 4.3 the probe's centre is at 5.1 and its near side at the floor's edge. One frame's
    // step of 0.08 m is allowed on top, because the stop can only come between steps.
    EXPECT_LT(edge.x, 4.3f + 4 * kDt);
    EXPECT_FALSE(w.movement().moving);
    // Unlike letting go of the stick, which sets this to 0, being held at the edge leaves it at 1
    // although `moving` is false.
    EXPECT_FLOAT_EQ(w.movement().animSpeed, 1);
    w.Seconds(1);
    EXPECT_NEAR(glm::length(w.player().position() - edge), 0, 1e-4f) << "still held at the edge";
    EXPECT_NEAR(w.player().position().y, 0, 0.06f) << "on the floor";
    EXPECT_FLOAT_EQ(w.animator().GetFloat("speed"), 1) << "the animator keeps its last values";

    // Without the probe nothing holds the player: it walks off and falls ever faster.
    w.movement().forwardChecker = nullptr;
    w.Seconds(0.5f);
    // The edge at 5 plus the controller's radius of 0.4 gives 5.4, so the whole capsule has left
    // the floor and nothing supports it.
    EXPECT_GT(w.player().position().x, 5.4f);
    const float v1 = w.movement().fallingSpeed();
    w.Frame();
    // The speed is negative downwards and gains 9.81 × 0.02 = 0.196 m/s per frame.
    EXPECT_NEAR(w.movement().fallingSpeed(), v1 - 9.81f * kDt, 1e-4f);
    EXPECT_LT(w.player().position().y, -0.1f);
}

TEST(PlayerMovementGravity, StandingSettlesAndALedgeDropStartsFromMinusOne) {
    PlayerWorld w;
    w.player().SetPosition({0, 2, 0});
    w.Seconds(1.5f);
    EXPECT_NEAR(w.player().position().y, 0, 0.06f) << "landed";
    EXPECT_TRUE(w.movement().grounded());
    // On the ground the speed is put back to -1 and one frame of gravity is added, giving -1.196.
    // It does not build up while standing, so a later drop starts from this small value.
    EXPECT_FLOAT_EQ(w.movement().fallingSpeed(), -1 - 9.81f * kDt);

    // Disabling the controller freezes the player, gravity included.
    w.movement().characterController->SetEnabled(false);
    w.player().SetPosition({0, 3, 0});
    w.Frames(10);
    EXPECT_FLOAT_EQ(w.player().position().y, 3);
}

// The walking speed goes to whichever CharacterAnimations the player has now: one removed gets nothing
// more, and one added takes over from the next frame.
TEST(PlayerMovementView, AnimationsAddedOrRemovedBetweenFramesAreFollowed) {
    PlayerWorld w;
    w.Frames(5);
    w.Stick({0, 1});
    w.Frames(3);
    EXPECT_FLOAT_EQ(w.animator().GetFloat("speed"), 1);
    GameObject& player = w.Object("Player");
    CharacterAnimations* first = player.GetComponent<CharacterAnimations>();
    auto spare = std::make_unique<CharacterAnimations>(*first);  // the same fields, not yet on the player
    w.world.Destroy(first);
    w.Frame();
    w.Stick({0.5f, 0});
    w.Frames(3);
    EXPECT_FLOAT_EQ(w.animator().GetFloat("speed"), 1) << "nobody feeds the animator";
    player.AddComponent(std::move(spare));
    w.Frames(2);
    EXPECT_NEAR(w.animator().GetFloat("speed"), 0.5f, 1e-4f) << "the new one does";
}

}  // namespace
}  // namespace player_test
