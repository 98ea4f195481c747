// The promotional capture rigs in the capture scene (the whole school plus the rigs): the bus rig's
// keys, two students off the bus walking on their own, the switched-off rigs ignoring every key, and the
// student rig taking a desk only when it is free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/school_scene.h"
#include "platform/anim/animator.h"
#include "platform/camera/live_camera_selector.h"
#include "platform/camera/virtual_camera.h"
#include "platform/nav/nav_agent.h"
#include "presentation/cpi_ori_student.h"
#include "presentation/toilet_cpi.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"

namespace {

// Drives the capture rigs by key presses in the loaded capture scene and reads the outcome from
// camera priorities, active flags, animator flags and positions. The rigs share the same keys: the
// bus rig reacts without a switch, while the toilet and student rigs act once inUse is set, so one
// press can reach several rigs. Timed results, such as the bus driving off or a student walking,
// are read after enough frames have run.
constexpr Key kAllKeys[] = {Key::Digit1, Key::Q, Key::Digit2, Key::Digit3, Key::Digit4};

class CaptureRigs : public testing::Test {
protected:
    CaptureRigs() {
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // start is reported by EXPECT and the test body still runs.
        EXPECT_TRUE(s.Start("capture"));
        s.Frames(2);
    }
    /// The key goes down, is held for a frame and let go.
    void Press(Key key) {
        // A press costs two frames, one with the key down and one after its release, so pressing
        // the same key again counts as a new press.
        Input& input = s.world.GetOrCreate<Input>();
        input.PushKey(key, true);
        s.Frames(1);
        input.PushKey(key, false);
        s.Frames(1);
    }
    int Priority(const char* cam) { return s.Object(cam).GetComponent<VirtualCamera>()->priority; }
    VirtualCamera* Live() { return s.Object("MainCamera").GetComponent<LiveCameraSelector>()->liveCamera(); }
    Transform& BusDoor() { return s.Object("Capture/BusStop/BusDoor").transform(); }

    School s;
};

TEST_F(CaptureRigs, TheCaptureSceneIsTheWholeSchoolPlusTheRigs) {
    for (const char* path :
         {"School/GroundWing/Classroom1", "School/Entrance", "Player", "HUD", "Capture/BusStop",
          "Capture/ToiletShow", "Capture/CryingStudent", "Capture/Cams/BusWide"})
        EXPECT_NE(s.world.Find(path), nullptr) << path;
    EXPECT_EQ(Live(), s.Object("Cameras/PlayerCam").GetComponent<VirtualCamera>())
        << "the game's camera until a key";
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

TEST_F(CaptureRigs, TheBusRigCutsToItsCamerasAndDrivesOff) {
    Press(Key::Digit1);
    EXPECT_EQ(Priority("Capture/Cams/BusWide"), 100);
    EXPECT_EQ(Live(), s.Object("Capture/Cams/BusWide").GetComponent<VirtualCamera>());
    Press(Key::Digit2);
    // 101 beats BusWide's 100, so the cut works even if that camera keeps its priority.
    EXPECT_EQ(Priority("Capture/Cams/BusDoorClose"), 101);
    EXPECT_EQ(Live(), s.Object("Capture/Cams/BusDoorClose").GetComponent<VirtualCamera>());
    Press(Key::Digit4);
    // These 2.6 s, on top of the two frames in Press, have to cover the whole drive.
    s.Frames(static_cast<int>(2.6f / School::kDt));
    const Vec3 bus = s.Object("Capture/BusStop/Bus").transform().position();
    const Vec3 to = s.Object("Capture/BusStop/BusLeavesTo").transform().position();
    EXPECT_LT(glm::length(bus - to), 0.01f);
}

TEST_F(CaptureRigs, PressingThreeTwiceLetsTwoStudentsOffEachWalkingOnItsOwn) {
    const Vec3 to = s.Object("Capture/BusStop/StudentWalksTo").transform().position();
    Press(Key::Digit3);
    EXPECT_GT(s.Object("Capture/BusStop/Bus").transform().localScale().x, 1.0f) << "the bus bounces";
    // With the two frames of the Press before, the students start 22 frames apart, 1.1 s at 0.05 s
    // a frame.
    s.Frames(20);  // 1 s later
    Press(Key::Digit3);
    ASSERT_EQ(BusDoor().childCount(), 3) << "the puff and two students";
    // Students are added after the puff in the order they get off, so child 1 is the earlier one.
    Transform* first = BusDoor().GetChild(1);
    Transform* second = BusDoor().GetChild(2);
    s.Frames(static_cast<int>(3.9f / School::kDt));  // the first has walked 5 s
    EXPECT_LT(glm::length(first->position() - to), 0.05f);
    EXPECT_GT(glm::length(second->position() - to), 0.5f) << "the second is a second behind";
    // The second student is about 4 s into a walk of 5 s; 25 more frames, 1.25 s, bring it to the
    // end.
    s.Frames(25);
    EXPECT_LT(glm::length(second->position() - to), 0.05f);
    EXPECT_FLOAT_EQ(s.Object("Capture/BusStop/Bus").transform().localScale().x, 1) << "back from its bounce";
}

TEST_F(CaptureRigs, RigsThatAreNotInUseIgnoreEveryKey) {
    // The bus rig has no switch: its cameras take the keys, so the others are watched for their own effects.
    for (Key key : kAllKeys) Press(key);
    EXPECT_FALSE(s.Active("Capture/ToiletShow/Effects/Sparkles"));
    EXPECT_FALSE(s.Active("Capture/ToiletShow/Effects/Bubbles"));
    // Key 3 of the toilet rig switches off this parent, so finding it active shows that the key
    // had no effect there.
    EXPECT_TRUE(s.Active("Capture/ToiletShow/Effects"));
    EXPECT_EQ(Priority("Capture/Cams/Toilets"), 0);
    EXPECT_EQ(Priority("Capture/Cams/StudentClose"), 0);
    EXPECT_EQ(Priority("Capture/Cams/StudentWide"), 0);
    EXPECT_FALSE(s.Active("Capture/CryingStudent/Tears"));
    EXPECT_TRUE(s.Active("HUD"));
    EXPECT_FALSE(s.Object("Capture/CryingStudent").GetComponent<Animator>()->GetBool("Walking"));
}

TEST_F(CaptureRigs, TheToiletRigInUseSwitchesItsEffectsAndCutsToItsCamera) {
    s.Object("Capture/ToiletShow").GetComponent<ToiletCPI>()->inUse = true;
    Press(Key::Digit1);
    EXPECT_TRUE(s.Active("Capture/ToiletShow/Effects/Sparkles"));
    Press(Key::Digit2);
    EXPECT_TRUE(s.Active("Capture/ToiletShow/Effects/Bubbles"));
    Press(Key::Digit3);
    EXPECT_FALSE(s.Active("Capture/ToiletShow/Effects"));
    Press(Key::Digit4);
    // The bus rig took keys 1 and 2 as well and raised its cameras to 100 and 101, so this
    // priority has to exceed both for the toilet camera to be live.
    EXPECT_EQ(Priority("Capture/Cams/Toilets"), 100000);
    EXPECT_EQ(Live(), s.Object("Capture/Cams/Toilets").GetComponent<VirtualCamera>());
}

TEST_F(CaptureRigs, TheStudentRigTakesItsDeskOnlyWhenFreeAndWalksThereEitherWay) {
    s.Object("School/GroundWing/Classroom1").SetActive(true);  // built, so its floor is walkable
    s.Frames(2);
    RoomController& room = *s.Object("School/GroundWing/Classroom1").GetComponent<RoomController>();
    MagidaController& desk = *s.Object("School/GroundWing/Classroom1/Desk1").GetComponent<MagidaController>();
    const Vec3 chair = desk.skami->position();
    struct Case {
        bool taken;
        int indexAfter;
    };
    // With the desk taken the index stays at 0, yet the student still walks to the chair; with it
    // free the rig claims the desk and the index moves on to 1. isTaken reads true afterwards in
    // both cases, so the index is what tells them apart.
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        desk.isTaken = c.taken;
        room.magidaIndex = 0;
        CPIOriStudent& rig = *s.Object("Capture/CryingStudent").GetComponent<CPIOriStudent>();
        rig.inUse = true;
        Press(Key::Digit3);
        EXPECT_TRUE(desk.isTaken) << c.taken;
        EXPECT_EQ(room.magidaIndex, c.indexAfter) << c.taken;
        const NavAgent& agent = *rig.agent;
        EXPECT_LT(glm::length(agent.destination() - chair), 0.3f) << c.taken << ": walks to the chair";
        EXPECT_TRUE(rig.animator->GetBool("Walking")) << c.taken;
    }
    Press(Key::Q);
    EXPECT_TRUE(s.Active("Capture/CryingStudent/Tears"));
    EXPECT_FALSE(s.Active("HUD")) << "the HUD is out of the shot while the student cries";
    EXPECT_EQ(Priority("Capture/Cams/StudentWide"), 11);
    const NavAgent& agent = *s.Object("Capture/CryingStudent").GetComponent<NavAgent>();
    // Waits at most 200 frames, 10 s, and ends early on arrival. Key 4 makes the student sit, so
    // the walk must be over first; the assertion stops the test if it is not.
    for (int i = 0; i < 200 && agent.hasPath(); ++i) s.Frames(1);  // at the chair
    ASSERT_FALSE(agent.hasPath());
    Press(Key::Digit4);
    s.Frames(3);
    Animator& animator = *s.Object("Capture/CryingStudent").GetComponent<Animator>();
    EXPECT_FALSE(animator.GetBool("Walking"));
    EXPECT_TRUE(animator.GetBool("Sitting"));
    const Vec3 turned = EulerFromQuat(s.Object("Capture/CryingStudent").transform().localRotation());
    // 180 and -180 degrees are the same half turn and the conversion may give either, so the sign
    // is dropped.
    EXPECT_NEAR(std::abs(turned.y), 180, 0.5f);
}

}  // namespace
