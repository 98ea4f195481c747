/*
 * Drives the camera components through whole world frames and checks which virtual camera the main
 * camera shows, and with what pose and lens. Tests change priorities, targets or enabled state,
 * call Step, then read the result, because the selector and the virtual cameras react during
 * World::Frame and not at the moment of the change. CameraScene holds the world, main camera and
 * selector, and BlendScene, FollowScene and NoiseScene extend it with ready-made virtual cameras.
 * The lens tests need no frames and query a lone Camera directly. Worlds are built afresh per test
 * or per case, while the type registry is shared by the whole process, so registering the camera
 * types has to tolerate repetition.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/camera/camera_noise.h"
#include "platform/camera/camera_types.h"
#include "platform/camera/live_camera_selector.h"
#include "platform/camera/virtual_camera.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"

namespace {

// Angle between two rotations. [deg]
float AngleBetween(Quat a, Quat b) {
    // The relative rotation that takes a to b. Both inputs are normalized first so that the parts
    // of d are a true sine and cosine of the half angle.
    const Quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    // q and -q are the same rotation, so the absolute value of w keeps the result within 0 to 180
    // degrees. atan2 stays accurate near zero, where acos of a value close to 1 would lose the
    // small angles that the tolerances here depend on. A 90° turn has vector length sin 45° and w
    // = cos 45°, which gives 2 * 45 = 90.
    return glm::degrees(2.0f * std::atan2(glm::length(Vec3(d.x, d.y, d.z)), std::fabs(d.w)));
}

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

// The smallest scene: a main camera with a selector, plus whatever virtual cameras a test adds.
struct CameraScene {
    World world;
    GameObject* main = nullptr;
    Camera* camera = nullptr;
    LiveCameraSelector* selector = nullptr;

    // A blend time of 0 makes the selector cut, so tests that do not care about blending can
    // compare poses exactly after one frame.
    explicit CameraScene(float blendTime = 0) {
        main = world.CreateObject("Main");
        camera = main->AddComponent<Camera>();
        selector = main->AddComponent<LiveCameraSelector>();
        selector->blendTime = blendTime;
    }
    VirtualCamera* AddStatic(const std::string& name, Vec3 position, Vec3 euler, float fov,
                             int priority = 10) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        auto* v = o->AddComponent<VirtualCamera>();
        v->fieldOfView = fov;
        // Written straight to the field and not through SetPriority, so it does not count as a
        // fresh set. Among equal priorities the order of the AddStatic calls decides, until a test
        // calls SetPriority.
        v->priority = priority;
        return v;
    }
    void Step(float dt = 1.0f / 60, int frames = 1) {
        // The same step is passed for both time arguments of Frame. Several frames of a small dt
        // differ from one big frame wherever something happens per frame, such as noticing a new
        // live camera.
        for (int i = 0; i < frames; ++i) world.Frame(dt, dt);
    }
    Vec3 position() const { return main->transform().position(); }
    Quat rotation() const { return main->transform().rotation(); }
};

// --- choosing the live camera ------------------------------------------------------------------------

TEST(CameraLive, HighestPriorityWinsAndTiesGoToTheMostRecentlySet) {
    struct Set {
        int camera, priority;
    };
    struct Case {
        const char* name;
        std::vector<int> priorities;  // cameras enabled in this order
        std::vector<Set> sets;        // then SetPriority calls, in order
        // Index into priorities of the camera expected to be live at the end.
        int live;
    };
    const std::vector<Case> cases = {
        {"highest priority", {10, 20, 15}, {}, 1},
        {"tie: enabled later wins", {10, 10}, {}, 1},
        {"tie: setting the same value again counts", {10, 10}, {{0, 10}}, 0},
        {"tie of three: last set wins", {10, 10, 10}, {{2, 10}, {0, 10}}, 0},
        {"raised to a tie: most recent wins", {10, 20}, {{0, 20}}, 0},
        {"lowered below another", {10, 20}, {{1, 5}}, 0},
        {"recent but lower does not win", {30, 20}, {{1, 20}}, 0},
        {"negative priorities compare too", {-5, -1}, {{0, -1}}, 0},
    };
    for (const Case& c : cases) {
        CameraScene s;
        std::vector<VirtualCamera*> cams;
        // The index doubles as the x position, so the main camera's position alone tells which
        // virtual camera is being shown.
        for (size_t i = 0; i < c.priorities.size(); ++i)
            cams.push_back(s.AddStatic("V" + std::to_string(i), Vec3(static_cast<float>(i), 0, 0), Vec3(0),
                                       40, c.priorities[i]));
        for (const Set& set : c.sets) cams[static_cast<size_t>(set.camera)]->SetPriority(set.priority);
        s.Step();
        VirtualCamera* want = cams[static_cast<size_t>(c.live)];
        EXPECT_EQ(s.selector->liveCamera(), want) << c.name;
        EXPECT_TRUE(want->IsLive()) << c.name;
        EXPECT_EQ(s.position(), want->transform().position()) << c.name;  // cut: blend time 0
    }
}

// Runs each way of losing the live camera against the same three cameras, then undoes it where
// that is possible. Coming back must also win again, since High still has the top priority.
TEST(CameraLive, SwitchingTheLiveCameraOffHandsOverToTheNext) {
    struct Case {
        const char* name;
        std::function<void(CameraScene&, VirtualCamera&)> off;
        std::function<void(CameraScene&, VirtualCamera&)> on;  // null: cannot come back
    };
    const std::vector<Case> cases = {
        {"component disabled", [](CameraScene&, VirtualCamera& v) { v.SetEnabled(false); },
         [](CameraScene&, VirtualCamera& v) { v.SetEnabled(true); }},
        {"object deactivated", [](CameraScene&, VirtualCamera& v) { v.gameObject().SetActive(false); },
         [](CameraScene&, VirtualCamera& v) { v.gameObject().SetActive(true); }},
        {"parent deactivated",
         [](CameraScene&, VirtualCamera& v) { v.transform().parent()->gameObject().SetActive(false); },
         [](CameraScene&, VirtualCamera& v) { v.transform().parent()->gameObject().SetActive(true); }},
        {"object destroyed",
         [](CameraScene& s, VirtualCamera& v) { s.world.DestroyImmediate(&v.gameObject()); }, nullptr},
        {"deferred destroy", [](CameraScene& s, VirtualCamera& v) { s.world.Destroy(&v.gameObject()); },
         nullptr},
    };
    for (const Case& c : cases) {
        CameraScene s;
        VirtualCamera* low = s.AddStatic("Low", Vec3(1, 0, 0), Vec3(0), 40, 5);
        // Added after Low, so it is the more recent of the two. Low can take over only by its
        // higher priority, 5 against 1.
        s.AddStatic("Lowest", Vec3(2, 0, 0), Vec3(0), 40, 1);
        GameObject* rig = s.world.CreateObject("Rig");
        VirtualCamera* high = s.AddStatic("High", Vec3(3, 0, 0), Vec3(0), 40, 50);
        // The case that deactivates the parent goes through transform().parent(), which would be
        // null if High stayed at the root.
        high->transform().SetParent(&rig->transform());
        s.Step();
        ASSERT_EQ(s.selector->liveCamera(), high) << c.name;
        c.off(s, *high);
        s.Step(1.0f / 60, 2);  // a deferred destroy still shows until its frame ends
        EXPECT_EQ(s.selector->liveCamera(), low) << c.name;
        EXPECT_EQ(s.position(), Vec3(1, 0, 0)) << c.name;
        // In the cases without an "on" step the object has been destroyed, so high dangles from
        // here on and must not be touched.
        if (!c.on) continue;
        c.on(s, *high);
        s.Step();
        EXPECT_EQ(s.selector->liveCamera(), high) << c.name << " (back on)";
    }
}

TEST(CameraLive, WithNoVirtualCameraTheCameraStaysPut) {
    // A non-zero blend time, so that the cut to the first camera below cannot be explained by
    // blending being switched off.
    CameraScene s(1.0f);
    s.main->transform().SetPosition(Vec3(7, 8, 9));
    s.Step();
    EXPECT_EQ(s.selector->liveCamera(), nullptr);
    EXPECT_EQ(s.position(), Vec3(7, 8, 9));
    // The first camera to appear is cut to; a later one is blended to.
    VirtualCamera* a = s.AddStatic("A", Vec3(1, 0, 0), Vec3(0), 40);
    s.Step();
    EXPECT_EQ(s.position(), Vec3(1, 0, 0));
    EXPECT_FALSE(s.selector->isBlending());
    // With its sole camera gone the selector reports null, yet the main camera keeps the last pose
    // instead of returning to (7, 8, 9).
    a->SetEnabled(false);
    s.Step();
    EXPECT_EQ(s.selector->liveCamera(), nullptr);
    EXPECT_EQ(s.position(), Vec3(1, 0, 0));
    s.AddStatic("B", Vec3(5, 0, 0), Vec3(0), 40);
    s.Step();
    // B is blended to although nothing is live just before it: the held pose serves as the start.
    // The frame that notices B has weight 0, so x is still 1 and not yet on its way to 5.
    EXPECT_TRUE(s.selector->isBlending());
    EXPECT_EQ(s.position(), Vec3(1, 0, 0));  // blends from where the camera was
}

TEST(CameraLive, SetPriorityBoundInSceneDataCountsAsSetting) {
    RegisterCameraTypes();
    RegisterCameraTypes();  // twice is harmless
    const TypeDesc* t = Registry::Get().Find("VirtualCamera");
    // An assert and not an expect, because t is dereferenced in the lines that follow.
    ASSERT_NE(t, nullptr);
    for (const char* field : {"priority", "fieldOfView", "follow", "followOffset", "followSpace",
                              "followDamping", "lookAt", "lookAtOffset", "lookAtDamping"})
        EXPECT_NE(t->FindField(field), nullptr) << field;
    const FieldDesc* space = t->FindField("followSpace");
    ASSERT_NE(space->enumDesc, nullptr);
    int v = -1;
    EXPECT_TRUE(space->enumDesc->ValueOf("Target", v));
    EXPECT_EQ(v, static_cast<int>(FollowSpace::Target));
    for (const char* type : {"Camera", "LiveCameraSelector", "CameraNoise"})
        EXPECT_NE(Registry::Get().Find(type), nullptr);

    CameraScene s;
    VirtualCamera* a = s.AddStatic("A", Vec3(1, 0, 0), Vec3(0), 40, 10);
    VirtualCamera* b = s.AddStatic("B", Vec3(2, 0, 0), Vec3(0), 40, 10);
    s.Step();
    ASSERT_EQ(s.selector->liveCamera(), b);
    const MethodDesc* m = t->FindMethod("SetPriority");
    ASSERT_NE(m, nullptr);
    // Calls SetPriority through its registry description, as bound scene data would. The value 10
    // is what A already has, so the number changes nothing and A can overtake B only because the
    // call itself marks it as most recently set.
    m->invoke(*m, t->storage(a), CallArg{10});
    s.Step();
    EXPECT_EQ(s.selector->liveCamera(), a);
}

TEST(CameraLive, SceneFileSetsUpAFollowCameraAndAShowcase) {
    RegisterCameraTypes();
    World world;
    std::string error;
    // Neither virtual camera states a priority, so they tie at the default. Showcase starts
    // inactive, which leaves FollowCam as the one candidate in the first frame.
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [
        {"name": "Main", "components": [{"type": "Camera", "nearClip": 0.5},
                                        {"type": "LiveCameraSelector", "blendTime": 0.5}]},
        {"name": "Player", "position": [2, 0, 3], "rotation": [0, 90, 0]},
        {"name": "FollowCam", "components": [
            {"type": "VirtualCamera", "fieldOfView": 40, "follow": "Player", "followOffset": [0, 14, -9],
             "followSpace": "World", "followDamping": [0.2, 0.2, 0.2], "lookAt": "Player"},
            {"type": "CameraNoise", "amplitudeGain": 0, "seed": 4}]},
        {"name": "Showcase", "active": false, "position": [0, 5, 0], "rotation": [30, 0, 0],
         "components": [{"type": "VirtualCamera", "fieldOfView": 50}]}
    ]})",
                              "camera.json", error))
        << error;
    world.Frame(0.1f, 0.1f);
    Camera* cam = world.Find("Main")->GetComponent<Camera>();
    // Player (2, 0, 3) plus offset (0, 14, -9). The player's 90° turn must not rotate the offset,
    // as followSpace is World, and the 0.2 damping does not show because a camera starts on its
    // target.
    EXPECT_LT(Distance(cam->transform().position(), Vec3(2, 14, -6)), 1e-4f);
    // The camera is 14 above and 9 behind the player it looks at, so it pitches down by atan2(14,
    // 9), about 57.3°.
    EXPECT_NEAR(cam->transform().eulerAngles().x, glm::degrees(std::atan2(14.0f, 9.0f)), 1e-2);
    EXPECT_EQ(cam->fieldOfView, 40);
    EXPECT_EQ(cam->nearClip, 0.5f);
    // Showing the other camera at equal priority makes it live; the blend takes half a second.
    world.Find("Showcase")->SetActive(true);
    // Six frames and not five: the first notices the new live camera at weight 0, and the next
    // five add 5 * 0.1 = 0.5 s, the whole blend time.
    for (int i = 0; i < 6; ++i) world.Frame(0.1f, 0.1f);
    EXPECT_EQ(cam->transform().position(), Vec3(0, 5, 0));
    EXPECT_EQ(cam->fieldOfView, 50);
    EXPECT_FALSE(world.Find("Main")->GetComponent<LiveCameraSelector>()->isBlending());
}

// --- blending ----------------------------------------------------------------------------------------

// A at the origin looking along +z with a 40° lens; B 10 m to the right, turned 90°, 80° lens.
struct BlendScene : CameraScene {
    VirtualCamera* a;
    VirtualCamera* b;
    explicit BlendScene(float blendTime) : CameraScene(blendTime) {
        a = AddStatic("A", Vec3(0), Vec3(0), 40, 20);
        b = AddStatic("B", Vec3(10, 0, 0), Vec3(0, 90, 0), 80, 10);
        // Makes A live before the test body runs. The first camera to appear is cut to, so without
        // this frame a later switch to B would cut instead of blending.
        Step(0.1f);
    }
};

// Steps a two-second blend in 20 frames of 0.1 s and checks start, middle, end and steady progress
// between them.
TEST(CameraBlend, EasesPositionRotationAndLensAndEndsExactlyOnTheTarget) {
    BlendScene s(2.0f);
    ASSERT_EQ(s.position(), Vec3(0));
    s.b->SetPriority(30);
    s.Step(0.1f);  // the change is seen: still at A
    EXPECT_TRUE(s.selector->isBlending());
    EXPECT_EQ(s.selector->liveCamera(), s.b);
    EXPECT_EQ(s.position(), Vec3(0));
    float lastX = 0;
    for (int frame = 1; frame <= 20; ++frame) {
        s.Step(0.1f);
        const float x = s.position().x;
        // Frame 20 is left out because the blend finishes there: it is no longer blending and x
        // has reached 10.
        if (frame < 20) {
            EXPECT_TRUE(s.selector->isBlending()) << frame;
            EXPECT_GT(x, lastX) << frame;
            EXPECT_LT(x, 10) << frame;
        }
        if (frame == 10) {  // half the time: half way (the curve is symmetric)
            EXPECT_NEAR(x, 5, 1e-3);
            // Half way between the 40° and 80° lenses, just as x = 5 is half of 10 and a 45° yaw
            // is half of B's 90°.
            EXPECT_NEAR(s.camera->fieldOfView, 60, 1e-3);
            EXPECT_NEAR(AngleBetween(s.rotation(), QuatFromEuler(Vec3(0, 45, 0))), 0, 0.05f);
        }
        if (frame == 2) {
            // Frame 2 is a tenth of the two seconds, where a linear blend would stand at x = 1,
            // the bound computed here.
            EXPECT_LT(x, 0.2f * 10 / 2) << "eases in";  // slower than linear at the start
        }
        lastX = x;
    }
    EXPECT_FALSE(s.selector->isBlending());
    // Exact comparison on purpose: the finished blend has to give B's own pose, not an
    // interpolation that ends merely close to it.
    EXPECT_EQ(s.position(), Vec3(10, 0, 0));
    EXPECT_EQ(s.camera->fieldOfView, 80);
    EXPECT_LT(AngleBetween(s.rotation(), s.b->transform().rotation()), 1e-3f);
}

TEST(CameraBlend, ZeroBlendTimeCuts) {
    BlendScene s(0);
    s.b->SetPriority(30);
    // The frame that notices the change already shows B, whereas with a blend time it would still
    // show A.
    s.Step(0.1f);
    EXPECT_FALSE(s.selector->isBlending());
    EXPECT_EQ(s.position(), Vec3(10, 0, 0));
    EXPECT_EQ(s.camera->fieldOfView, 80);
}

TEST(CameraBlend, InterruptedBlendContinuesFromTheBlendedPose) {
    BlendScene s(2.0f);
    // Priority 0 keeps C out of the way until the blend from A to B is under way.
    VirtualCamera* c = s.AddStatic("C", Vec3(0, 10, 0), Vec3(0), 20, 0);
    s.b->SetPriority(30);
    // One frame to notice B plus ten of 0.1 s, which is half of the two seconds.
    s.Step(0.1f, 11);  // half way to B
    const Vec3 reached = s.position();
    const float fovReached = s.camera->fieldOfView;
    ASSERT_NEAR(reached.x, 5, 1e-3);
    c->SetPriority(40);
    s.Step(0.1f);
    EXPECT_EQ(s.selector->liveCamera(), c);
    EXPECT_TRUE(s.selector->isBlending());
    // The new blend starts from the pose on screen with weight 0. Starting from A would jump to x
    // = 0, starting from B to x = 10.
    EXPECT_LT(Distance(s.position(), reached), 1e-5f) << "no jump back to A or on to B";
    EXPECT_NEAR(s.camera->fieldOfView, fovReached, 1e-4);
    s.Step(0.1f, 10);
    // The second blend gets its full two seconds, so ten more frames are its middle: the mean of
    // (5, 0, 0) and (0, 10, 0), which is (2.5, 5, 0).
    EXPECT_LT(Distance(s.position(), (reached + Vec3(0, 10, 0)) * 0.5f), 1e-3f);
    s.Step(0.1f, 10);
    EXPECT_FALSE(s.selector->isBlending());
    EXPECT_EQ(s.position(), Vec3(0, 10, 0));
    EXPECT_EQ(s.camera->fieldOfView, 20);
}

TEST(CameraBlend, LeavingAMovingCameraTracksItAndASwitchedOffOneHoldsItsLastPose) {
    BlendScene s(1.0f);
    s.b->SetPriority(30);
    s.Step(0.1f);
    // A keeps moving while we leave it: the blend starts from where A is now.
    s.a->transform().SetPosition(Vec3(0, 4, 0));
    s.Step(0.1f);
    // The blend is 0.1 s into its one second, so the eased weight belongs to B and the rest to A's
    // new position. That gives x = 10w and y = 4(1 - w); a start pose frozen at the switch would
    // leave y at 0.
    const float w = EaseInOut(0.1f);
    EXPECT_LT(Distance(s.position(), Vec3(10 * w, 4 * (1 - w), 0)), 1e-4f);
    // Switched off mid-blend: held where it was last seen, no jump.
    const Vec3 before = s.position();
    s.a->SetEnabled(false);
    // Moved far away after being disabled. If the blend still read this transform, y would drop
    // far below zero in the next frame.
    s.a->transform().SetPosition(Vec3(0, -100, 0));
    s.Step(0.1f);
    EXPECT_LT(Distance(s.position(), before), 2.0f);
    EXPECT_GT(s.position().y, 0);
    // 0.2 s of the blend has passed, so ten more frames more than cover the remaining 0.8 s.
    s.Step(0.1f, 10);
    EXPECT_EQ(s.position(), Vec3(10, 0, 0));
}

TEST(CameraBlend, UsesGameTimeWhateverTheFrameRate) {
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        BlendScene s(0.5f);
        s.b->SetPriority(30);
        // Notices the switch and adds no blend time, so it is left out of the frame count.
        s.Step(dt);
        int frames = 0;
        // The cap makes a blend that never ends fail the check below instead of hanging the run.
        while (s.selector->isBlending() && frames < 1000) {
            s.Step(dt);
            ++frames;
        }
        // A blend can end only on a whole frame, so the measured time may be off by up to one dt.
        // At 1/30 s, 15 frames make the 0.5 s.
        EXPECT_NEAR(frames * dt, 0.5f, dt + 1e-4f) << dt;
        EXPECT_EQ(s.position(), Vec3(10, 0, 0));
    }
}

// --- follow and look-at ------------------------------------------------------------------------------

struct FollowScene : CameraScene {
    GameObject* target;
    VirtualCamera* vcam;
    // Takes no step, so a test can place the target first. The camera then starts directly on its
    // follow position in the first frame, whatever the damping.
    FollowScene(Vec3 offset, Vec3 damping, FollowSpace space = FollowSpace::World) {
        target = world.CreateObject("Target");
        GameObject* o = world.CreateObject("Follow");
        vcam = o->AddComponent<VirtualCamera>();
        vcam->follow = &target->transform();
        vcam->followOffset = offset;
        vcam->followDamping = damping;
        vcam->followSpace = space;
    }
};

TEST(CameraFollow, OffsetInWorldOrTargetFrame) {
    struct Case {
        FollowSpace space;
        Vec3 expected;
    };
    // Target at (1, 0, 1) turned 90° to the right: its back is -x.
    const Case cases[] = {{FollowSpace::World, Vec3(1, 2, -4)}, {FollowSpace::Target, Vec3(-4, 2, 1)}};
    for (const Case& c : cases) {
        FollowScene s(Vec3(0, 2, -5), Vec3(0), c.space);
        s.target->transform().SetPosition(Vec3(1, 0, 1));
        s.target->transform().SetEulerAngles(Vec3(0, 90, 0));
        s.Step();
        EXPECT_LT(Distance(s.vcam->transform().position(), c.expected), 1e-4f) << static_cast<int>(c.space);
        EXPECT_LT(Distance(s.position(), c.expected), 1e-4f) << "the main camera shows it";
    }
}

TEST(CameraFollow, SeesTargetsMovedEarlierInTheSameFrame) {
    // Moves the target one unit per frame, in either the normal or the late tick, so that one test
    // covers both phases.
    struct Mover : Component {
        Transform* target = nullptr;
        bool late = false;
        void Tick() override {
            if (!late) target->Translate(Vec3(1, 0, 0));
        }
        void LateTick() override {
            if (late) target->Translate(Vec3(1, 0, 0));
        }
    };
    for (bool late : {false, true}) {
        FollowScene s(Vec3(0, 14, -9), Vec3(0));
        // Added after the camera's objects, so any lag from update order would show.
        auto* m = s.world.CreateObject("Mover")->AddComponent<Mover>();
        m->target = &s.target->transform();
        m->late = late;
        s.Step(1.0f / 60, 3);
        // Three frames of one unit each put the target at x = 3. A camera that followed before the
        // mover ran would still be at x = 2.
        EXPECT_LT(Distance(s.position(), Vec3(3, 14, -9)), 1e-4f) << (late ? "late tick" : "tick");
    }
}

TEST(CameraFollow, DampingConvergesPerAxis) {
    // A different damping time per axis: 0.5 s on x, none on y, 2 s on z.
    FollowScene s(Vec3(0), Vec3(0.5f, 0, 2));
    s.Step();
    EXPECT_EQ(s.vcam->transform().position(), Vec3(0)) << "an enabled camera starts on its target";
    s.target->transform().SetPosition(Vec3(10, 10, 10));
    s.Step(0.05f, 4);
    const Vec3 early = s.vcam->transform().position();
    EXPECT_GT(early.x, 0.5f) << "moves towards the target";
    EXPECT_LT(early.x, 9.0f) << "but not at once";
    EXPECT_NEAR(early.y, 10, 1e-5) << "no damping: sticks";
    // The target now stands still, so the share of the gap that remains depends on elapsed time
    // alone, whatever the jump did in the first frames. Measuring between two later moments keeps
    // the jump frame out of the ratio.
    s.Step(0.05f, 10);  // one damping time on x: 5% of the gap is left
    const Vec3 later = s.vcam->transform().position();
    EXPECT_NEAR((10 - later.x) / (10 - early.x), 0.05f, 1e-3);
    // The gap shrinks as exp(-2.9957 * t / damping), and exp(-2.9957) is 0.05. Here t / damping is
    // 0.5 / 2, which leaves about 47% of the gap on z.
    EXPECT_NEAR((10 - later.z) / (10 - early.z), std::exp(-2.9957f / 4), 1e-3)
        << "a quarter of its damping on z";
    // Ten more seconds are five damping times on z, the slowest axis, which leaves 0.05^5, about
    // 3e-7, of the gap.
    s.Step(0.05f, 200);
    EXPECT_LT(Distance(s.vcam->transform().position(), Vec3(10)), 1e-3f);
}

// Plays the same second of target motion at 30 and at 120 frames per second and compares the final
// poses. Damping by a fixed share per frame would converge much further at 120.
TEST(CameraFollow, DampingDoesNotDependOnTheFrameRate) {
    struct Case {
        const char* name;
        Vec3 velocity;  // of the target after it jumps
        FollowSpace space;
    };
    // A jump is taken as a move across one frame, which is the only place the frame rate shows.
    const Case cases[] = {
        {"target jumps and stays", Vec3(0), FollowSpace::World},
        {"target jumps then runs", Vec3(3, 0, 2), FollowSpace::World},
        {"target frame, target turning", Vec3(0, 0, 3), FollowSpace::Target},
    };
    for (const Case& c : cases) {
        Vec3 result[2];
        Quat look[2];
        const float dts[2] = {1.0f / 30, 1.0f / 120};
        for (int k = 0; k < 2; ++k) {
            FollowScene s(Vec3(0, 4, -6), Vec3(0.4f, 0.6f, 0.8f), c.space);
            s.vcam->lookAt = &s.target->transform();
            s.vcam->lookAtDamping = 0.5f;
            // Puts the camera on its target before the jump, so both runs start from the same
            // settled pose.
            s.Step(dts[k]);
            s.target->transform().SetPosition(Vec3(5, 0, 3));
            // Rounded, because 1 / dt in floats may fall just short of 30 or 120, and truncation
            // would then drop a frame.
            const int frames = static_cast<int>(std::lround(1.0f / dts[k]));
            for (int i = 0; i < frames; ++i) {
                Transform& t = s.target->transform();
                t.Translate(c.velocity * dts[k]);
                // Turns the target by 45° over the whole second, which swings the desired camera
                // position around it.
                if (c.space == FollowSpace::Target)
                    t.SetRotation(t.rotation() * QuatFromEuler(Vec3(0, 45 * dts[k], 0)));
                s.Step(dts[k]);
            }
            result[k] = s.vcam->transform().position();
            look[k] = s.vcam->transform().rotation();
        }
        EXPECT_LT(Distance(result[0], result[1]), 0.01f) << c.name;
        EXPECT_LT(AngleBetween(look[0], look[1]), 0.2f) << c.name;
    }
}

TEST(CameraLookAt, AimsAtTheTargetPlusOffsetOrKeepsItsOwnRotation) {
    FollowScene s(Vec3(0, 14, -9), Vec3(0));
    s.vcam->lookAt = &s.target->transform();
    s.vcam->lookAtOffset = Vec3(0, 1, 0);
    s.target->transform().SetPosition(Vec3(3, 0, 3));
    s.Step();
    // The camera sits at (3, 0, 3) + (0, 14, -9) = (3, 14, -6) and aims at the target raised by
    // the offset, (3, 1, 3).
    const Vec3 want = glm::normalize(Vec3(3, 1, 3) - Vec3(3, 14, -6));
    EXPECT_GT(glm::dot(s.camera->forward(), want), 0.99999f);
    // A level right vector means the camera turned by yaw and pitch alone.
    EXPECT_NEAR(glm::dot(s.camera->right(), Vec3(0, 1, 0)), 0, 1e-5) << "no roll";

    // Without a look-at target the camera keeps the rotation its transform was given.
    s.vcam->lookAt = nullptr;
    s.vcam->transform().SetEulerAngles(Vec3(55, 0, 0));
    s.target->transform().SetPosition(Vec3(-3, 0, 0));
    s.Step();
    EXPECT_LT(AngleBetween(s.rotation(), QuatFromEuler(Vec3(55, 0, 0))), 1e-3f);
    // Following goes on without a look-at target: (-3, 0, 0) plus the offset.
    EXPECT_LT(Distance(s.position(), Vec3(-3, 14, -9)), 1e-4f);
}

// The look rotation is kept while the direction to the target stays: every move of the target, of the
// camera or of the offset must turn it as a camera that never kept one would.
TEST(CameraLookAt, ATurnFollowsEveryChangeOfDirection) {
    FollowScene s(Vec3(0, 6, -6), Vec3(0));
    s.vcam->lookAt = &s.target->transform();
    // The undamped camera moves along with the target, so apart from rounding the direction stays
    // (0, -6, 6) while both positions change. The repeated entry adds a frame in which nothing
    // moves at all.
    const Vec3 targets[] = {{0, 0, 0}, {2, 0, 1}, {2, 0, 1}, {0, 0, 0}, {2, 0, 1}};
    for (const Vec3& t : targets) {
        s.target->transform().SetPosition(t);
        s.Step();
        // A fresh camera with the same pose and target.
        FollowScene fresh(Vec3(0, 6, -6), Vec3(0));
        fresh.vcam->lookAt = &fresh.target->transform();
        fresh.target->transform().SetPosition(t);
        fresh.Step();
        // Compared bit for bit: a kept rotation must equal the one a camera without history
        // computes.
        EXPECT_EQ(s.rotation(), fresh.rotation()) << t.x << "," << t.z;
    }
    // Only the look-at offset moves.
    const Vec3 offsets[] = {{0, 1, 0}, {0, 1, 0}, {0.5f, 1, 0}, {0, 1, 0}};
    s.vcam->follow = nullptr;  // the camera stays where it is: the direction is target minus camera
    for (const Vec3& o : offsets) {
        s.vcam->lookAtOffset = o;
        s.Step();
        const Transform& t = s.vcam->transform();
        EXPECT_EQ(t.rotation(), glm::normalize(LookRotation(Vec3(2, 0, 1) + o - t.position(), kUp)));
    }
    s.vcam->transform().SetPosition(Vec3(5, 6, -6));  // and the camera moves itself
    s.Step();
    EXPECT_EQ(s.vcam->transform().rotation(),
              glm::normalize(LookRotation(Vec3(2, 1, 1) - Vec3(5, 6, -6), kUp)));
}

// A camera that looks the same way as last frame leaves its transform alone: it must turn it again
// whenever doing so would store another local rotation.
TEST(CameraLookAt, AStandingCameraTurnsAgainWhenItsParentOrItsOwnRotationChanged) {
    CameraScene s;
    GameObject* rig = s.world.CreateObject("Rig");
    rig->transform().SetPosition(Vec3(0, 5, -5));
    GameObject* otherRig = s.world.CreateObject("OtherRig");
    // Same position as the first rig but another yaw. Swapping parents then leaves the direction
    // to the target as it was and still calls for a different local rotation.
    otherRig->transform().SetPosition(Vec3(0, 5, -5));
    otherRig->transform().SetEulerAngles(Vec3(0, 30, 0));
    GameObject* target = s.world.CreateObject("Target");
    target->transform().SetPosition(Vec3(3, 0, 4));
    // At the rig's origin a turn of the rig does not move the camera. The direction stays (3, 0,
    // 4) - (0, 5, -5) = (3, -5, 9), so an unchanged direction alone cannot justify skipping the
    // turn.
    GameObject* cam = s.world.CreateObject("Cam", &rig->transform());  // at the rig's origin
    cam->AddComponent<VirtualCamera>()->lookAt = &target->transform();
    GameObject* probe = s.world.CreateObject("Probe", &rig->transform());
    // What turning the camera to its look makes now: the same call on a twin beside it.
    auto expected = [&] {
        const Vec3 d = target->transform().position() - cam->transform().position();
        probe->transform().SetRotation(LookRotation(d, kUp));
        // Read back from the transform instead of returning the look rotation itself, because
        // going through the parent's rotation can round and the comparison below is exact.
        return probe->transform().rotation();
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The order matters: the changes pile up on one camera, and the "nothing" entries check that a
    // standing camera holds its rotation after the state before them.
    const Change changes[] = {
        {"nothing", [] {}},
        {"the parent turns", [&] { rig->transform().SetEulerAngles(Vec3(0, 40, 0)); }},
        {"nothing again", [] {}},
        {"someone turns the camera",
         [&] { cam->transform().SetLocalRotation(QuatFromEuler(Vec3(10, 0, 0))); }},
        {"another parent",
         [&] {
             cam->transform().SetParent(&otherRig->transform(), false);
             // The probe gets the same parent with the same flag, otherwise it would no longer be
             // a twin of the camera.
             probe->transform().SetParent(&otherRig->transform(), false);
         }},
        {"to the root",
         [&] {
             cam->transform().SetParent(nullptr, true);
             probe->transform().SetParent(nullptr, true);
         }},
        {"nothing at the root", [] {}},
    };
    for (const Change& c : changes) {
        c.apply();
        s.Step();
        EXPECT_EQ(cam->transform().rotation(), expected()) << c.what;
        // The state the component keeps for its steady case must agree with what the transform
        // really holds, or a later frame could skip a turn that is needed.
        EXPECT_EQ(cam->GetComponent<VirtualCamera>()->steadyState().rotation, cam->transform().rotation())
            << c.what;
    }
}

TEST(CameraLookAt, DampedTurnConvergesAndSnapsOnEnable) {
    FollowScene s(Vec3(0, 5, -5), Vec3(0));
    s.vcam->lookAt = &s.target->transform();
    s.vcam->lookAtDamping = 0.5f;
    s.Step();
    const Quat start = s.rotation();
    s.target->transform().SetPosition(Vec3(0, 0, 0));
    // followDamping is zero, so the camera's position jumps at once and what lags is the rotation.
    s.vcam->followOffset = Vec3(8, 5, 0);  // swing round to the side: the desired rotation turns 90°
    s.Step(0.05f);
    EXPECT_GT(AngleBetween(s.rotation(), start), 0.5f);
    // Ten seconds are twenty damping times, enough to settle on the new direction.
    s.Step(0.05f, 200);
    EXPECT_GT(glm::dot(s.camera->forward(), glm::normalize(Vec3(-8, -5, 0))), 0.9999f);
    // Re-enabled: on target at once, damping or not.
    s.vcam->SetEnabled(false);
    s.vcam->followOffset = Vec3(0, 5, -5);
    // Disabled and enabled with no frame in between, so enabling by itself has to drop the damped
    // state. Otherwise the single short step below would still be turning from the side view.
    s.vcam->SetEnabled(true);
    s.Step(0.05f);
    EXPECT_GT(glm::dot(s.camera->forward(), glm::normalize(Vec3(0, -5, 5))), 0.9999f);
}

// --- noise -------------------------------------------------------------------------------------------

struct NoiseScene : CameraScene {
    VirtualCamera* vcam;
    CameraNoise* noise;
    NoiseScene(float gain, int seed) {
        vcam = AddStatic("Shaky", Vec3(1, 2, 3), Vec3(30, 20, 0), 40);
        // The noise sits on the virtual camera's object, while its effect is read from the main
        // camera.
        noise = vcam->gameObject().AddComponent<CameraNoise>();
        noise->positionAmplitude = Vec3(0.2f, 0.1f, 0.05f);
        noise->rotationAmplitude = Vec3(2, 1, 0.5f);
        noise->frequency = 2;
        noise->amplitudeGain = gain;
        noise->seed = seed;
    }
    // Main camera poses over `frames` frames.
    std::vector<std::pair<Vec3, Quat>> Run(int frames) {
        std::vector<std::pair<Vec3, Quat>> out;
        for (int i = 0; i < frames; ++i) {
            Step(1.0f / 60);
            out.emplace_back(position(), rotation());
        }
        return out;
    }
};

TEST(CameraNoiseTest, DeterministicBoundedAndOffAtGainZero) {
    // Four separate worlds: two alike, one with another seed and one with zero gain. They step the
    // same number of equal frames, so poses with the same index belong to the same moment.
    NoiseScene a(1, 7), b(1, 7), other(1, 8), off(0, 7);
    const auto ra = a.Run(120), rb = b.Run(120), rother = other.Run(120), roff = off.Run(120);
    const Vec3 rest(1, 2, 3);
    const Quat restRot = QuatFromEuler(Vec3(30, 20, 0));
    float biggest = 0, differs = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
        EXPECT_EQ(ra[i].first, rb[i].first) << i;
        EXPECT_EQ(ra[i].second, rb[i].second) << i;
        EXPECT_EQ(roff[i].first, rest) << i;
        EXPECT_LT(AngleBetween(roff[i].second, restRot), 1e-4f) << i;
        // The amplitudes apply along the camera's own axes, so the rest rotation is undone before
        // each component is held against its limit.
        const Vec3 local = glm::conjugate(restRot) * (ra[i].first - rest);
        EXPECT_LE(std::fabs(local.x), 0.2f + 1e-5f);
        EXPECT_LE(std::fabs(local.y), 0.1f + 1e-5f);
        EXPECT_LE(std::fabs(local.z), 0.05f + 1e-5f);
        // Amplitudes of 2°, 1° and 0.5° together reach at most about sqrt(5.25) = 2.29°, so 2.4
        // leaves a small margin.
        EXPECT_LE(AngleBetween(ra[i].second, restRot), 2.4f);
        biggest = std::fmax(biggest, Distance(ra[i].first, rest));
        differs = std::fmax(differs, Distance(ra[i].first, rother[i].first));
    }
    EXPECT_GT(biggest, 0.05f) << "the noise moves the camera";
    EXPECT_GT(differs, 0.01f) << "another seed wobbles differently";
    // The virtual camera's own transform never carries the noise, so it cannot build up.
    EXPECT_EQ(a.vcam->transform().position(), rest);
}

TEST(CameraNoiseTest, RaisingTheGainShakesAndDisablingTheNoiseStopsIt) {
    NoiseScene s(0, 3);
    s.Run(10);
    EXPECT_EQ(s.position(), Vec3(1, 2, 3));
    s.noise->SetAmplitudeGain(3);
    s.Run(1);
    const float shaken = Distance(s.position(), Vec3(1, 2, 3));
    EXPECT_GT(shaken, 0.0f);
    // The gain scales the amplitudes: the longest possible offset is sqrt(0.04 + 0.01 + 0.0025),
    // about 0.229, times 3, about 0.69.
    EXPECT_LE(shaken, 3 * glm::length(Vec3(0.2f, 0.1f, 0.05f)) + 1e-4f);
    s.noise->SetEnabled(false);
    s.Run(1);
    // Exactly the rest position one frame later, which works because the offset is never stored in
    // the virtual camera's transform.
    EXPECT_EQ(s.position(), Vec3(1, 2, 3));
    s.noise->SetEnabled(true);
    s.Run(1);
    EXPECT_NE(s.position(), Vec3(1, 2, 3));
}

TEST(CameraNoiseTest, AnInstantiatedCopyShakesWithItsOwnNoise) {
    RegisterCameraTypes();
    NoiseScene s(0, 3);
    GameObject* copy = s.world.Instantiate(s.vcam->gameObject());
    auto* copyCam = copy->GetComponent<VirtualCamera>();
    auto* copyNoise = copy->GetComponent<CameraNoise>();
    ASSERT_NE(copyCam, nullptr);
    ASSERT_NE(copyNoise, nullptr);
    // Above the original's 10, so that the main camera shows the copy.
    copyCam->SetPriority(50);
    copyNoise->SetAmplitudeGain(1);
    s.Run(2);
    EXPECT_EQ(s.selector->liveCamera(), copyCam);
    // The original's gain is still 0, so a displacement here can come only from the copy's noise.
    EXPECT_NE(s.position(), Vec3(1, 2, 3)) << "the copy's own noise moves it";
    s.noise->SetAmplitudeGain(5);  // the original's gain does not reach the copy
    copyNoise->SetAmplitudeGain(0);
    s.Run(1);
    // With the original at gain 5, a copy that still used the original's noise would be moved away
    // from rest.
    EXPECT_EQ(s.position(), Vec3(1, 2, 3));
}

// --- lens and screen ---------------------------------------------------------------------------------

TEST(CameraLens, PointStraightAheadIsTheScreenCentre) {
    struct Case {
        Vec3 position, euler;
    };
    const Case cases[] = {
        {Vec3(0), Vec3(0)},
        {Vec3(5, 1, -2), Vec3(0, 90, 0)},
        {Vec3(0, 14, -9), Vec3(55, 0, 0)},
        {Vec3(3, 2, 1), Vec3(-20, 200, 15)},
    };
    const Vec2 screen(1280, 720);
    // The poses include a yaw past 180° and a roll, so the expected pixels must follow the
    // camera's own axes and not the world's.
    for (const Case& c : cases) {
        World world;
        Camera* cam = world.CreateObject("Cam")->AddComponent<Camera>();
        cam->fieldOfView = 40;
        cam->transform().SetPosition(c.position);
        cam->transform().SetEulerAngles(c.euler);
        const ScreenPoint p = cam->WorldToScreen(c.position + cam->forward() * 12.0f, screen);
        EXPECT_TRUE(p.inFront);
        EXPECT_NEAR(p.depth, 12, 1e-4);
        EXPECT_NEAR(p.position.x, 640, 1e-2);
        EXPECT_NEAR(p.position.y, 360, 1e-2);
        // Half the field of view up lands on the top edge; right and up go the screen's way.
        const float up = std::tan(glm::radians(20.0f)) * 12;
        EXPECT_NEAR(
            cam->WorldToScreen(c.position + cam->forward() * 12.0f + cam->up() * up, screen).position.y, 0,
            1e-2);
        EXPECT_GT(cam->WorldToScreen(c.position + cam->forward() * 12.0f + cam->right(), screen).position.x,
                  640);
        EXPECT_FALSE(cam->WorldToScreen(c.position - cam->forward(), screen).inFront);
        // Behind and to the right stays on the right.
        EXPECT_GT(cam->WorldToScreen(c.position - cam->forward() + cam->right(), screen).position.x, 640);
    }
}

TEST(CameraLens, RaysPickWhatTheScreenShowsAndMatchTheRenderMatrices) {
    World world;
    Camera* cam = world.CreateObject("Cam")->AddComponent<Camera>();
    cam->fieldOfView = 40;
    cam->nearClip = 0.5f;
    cam->farClip = 200;
    cam->transform().SetPosition(Vec3(2, 14, -9));
    cam->transform().SetEulerAngles(Vec3(55, 10, 0));
    const Vec2 screen(720, 1280);  // portrait phone
    // ScreenToRay and WorldToScreen are held against these matrices, since picking has to agree
    // with what is drawn. The aspect ratio is width over height, here 0.5625.
    const Mat4 viewProj = cam->ProjectionMatrix(screen.x / screen.y) * cam->ViewMatrix();
    for (Vec2 pixel : {Vec2(360, 640), Vec2(0, 0), Vec2(700, 100), Vec2(50, 1200)}) {
        const ScreenRay ray = cam->ScreenToRay(pixel, screen);
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5);
        // Two distances along the same ray must land on the same pixel, which checks the direction
        // as well as the origin.
        for (float d : {1.0f, 20.0f}) {
            const Vec3 w = ray.At(d);
            const ScreenPoint back = cam->WorldToScreen(w, screen);
            EXPECT_LT(glm::length(back.position - pixel), 1e-2f) << pixel.x << "," << pixel.y;
            const Vec4 clip = viewProj * Vec4(w, 1);
            const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
            // Normalized coordinates run from -1 to 1 with y up, while pixels start at the top
            // left with y down, hence the flip of y.
            const Vec2 fromMatrices((ndc.x + 1) * 0.5f * screen.x, (1 - ndc.y) * 0.5f * screen.y);
            EXPECT_LT(glm::length(fromMatrices - pixel), 0.05f) << pixel.x << "," << pixel.y;
            EXPECT_GT(clip.w, 0);
        }
    }
    // The near plane sits at depth -1, the far plane at +1.
    const Vec4 nearClip = viewProj * Vec4(cam->transform().position() + cam->forward() * 0.5f, 1);
    const Vec4 farClip = viewProj * Vec4(cam->transform().position() + cam->forward() * 200.0f, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-4);
    EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-3);
}

TEST(CameraLens, FlatDirectionsLieOnTheGround) {
    struct Case {
        Vec3 euler, flatForward;
    };
    // Looking straight down, forward has no horizontal part to flatten, so the flat forward must
    // come from the camera's up vector, which then points along +z. The 200° yaw gives roughly
    // (-0.34, 0, -0.94), with both parts negative.
    const Case cases[] = {
        {Vec3(55, 0, 0), Vec3(0, 0, 1)},
        {Vec3(30, 90, 0), Vec3(1, 0, 0)},
        {Vec3(90, 0, 0), Vec3(0, 0, 1)},  // straight down: the top of the screen
        {Vec3(55, 200, 0),
         glm::normalize(Vec3(std::sin(glm::radians(200.0f)), 0, std::cos(glm::radians(200.0f))))},
    };
    for (const Case& c : cases) {
        World world;
        Camera* cam = world.CreateObject("Cam")->AddComponent<Camera>();
        cam->transform().SetEulerAngles(c.euler);
        const Vec3 f = cam->flatForward(), r = cam->flatRight();
        EXPECT_LT(Distance(f, c.flatForward), 1e-4f) << c.euler.x << "," << c.euler.y;
        EXPECT_NEAR(r.y, 0, 1e-6);
        EXPECT_NEAR(glm::dot(f, r), 0, 1e-6);
        EXPECT_NEAR(glm::length(r), 1, 1e-5);
        // Perpendicular, level and of unit length would also hold for the opposite vector, so the
        // sign is checked on its own.
        EXPECT_GT(glm::dot(r, cam->right()), 0) << "right stays right";
    }
}

TEST(CameraLens, MainIsTheEarliestEnabledCamera) {
    World world;
    EXPECT_EQ(Camera::Main(world), nullptr);
    Camera* a = world.CreateObject("A")->AddComponent<Camera>();
    Camera* b = world.CreateObject("B")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), a);
    // A stays inactive to the end, so once B is destroyed no enabled camera is left and Main must
    // return null.
    a->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(world), b);
    world.DestroyImmediate(&b->gameObject());
    EXPECT_EQ(Camera::Main(world), nullptr);
}

}  // namespace
