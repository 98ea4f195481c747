// The camera director: which virtual camera is live at start, queued looks, follow, shakes and kicks.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/app.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_noise.h"
#include "platform/camera/live_camera_selector.h"
#include "platform/camera/virtual_camera.h"
#include "platform/scene/world.h"
#include "platform/serial/scene_loader.h"
#include "presentation/camera_controller.h"
#include "presentation/camera_shaker.h"
#include "presentation/register_camera_director_types.h"
#include "presentation/virtual_camera_controller.h"

namespace {

// A player, two main slot cameras, the common camera and a point of interest.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Player", "position": [2, 0, 3], "components": [
      { "type": "CameraShaker", "defaultFOV": 40, "changedFOV": 46, "shakeTime": 0.3,
        "VirtualCamera_1": "Cams/Cam0" } ] },
  { "name": "Holder" },
  { "name": "Cams", "children": [
      { "name": "Cam0", "position": [2, 10, -6],
        "components": [ { "type": "VirtualCamera", "priority": 0, "fieldOfView": 40 },
                        { "type": "CameraNoise", "amplitudeGain": 0 } ] },
      { "name": "Cam1", "position": [2, 20, -6],
        "components": [ { "type": "VirtualCamera", "priority": 5, "fieldOfView": 40 } ] },
      { "name": "Common", "position": [0, 30, 0],
        "components": [ { "type": "VirtualCamera", "priority": 0, "fieldOfView": 40 },
                        { "type": "CameraNoise", "amplitudeGain": 0 } ] } ] },
  { "name": "Poi", "position": [9, 4, 9], "rotation": [30, 45, 0] },
  { "name": "Poi2", "position": [-9, 4, 9] },
  { "name": "MainCamera", "components": [ { "type": "Camera" },
      { "type": "LiveCameraSelector", "blendTime": 0 } ] },
  { "name": "Director", "components": [
      { "type": "CameraController", "target": "Player", "followWithcode": FOLLOW,
        "firstCameraHelperIndex": FIRST, "followSpeed": 2 },
      { "type": "VirtualCameraController", "cameraController": "#self", "camsHolder": "Holder",
        "transitionSeconds": 2,
        "commonCameraHelper": { "virtualCam": "Cams/Common" },
        "mainCameraHelpersList": [ { "target": "Player", "virtualCam": "Cams/Cam0" },
                                   { "target": "Player", "virtualCam": "Cams/Cam1" } ] } ] }
] })";

// Loads the scene text into a World and drives it with fixed time steps, so timed behaviour can be
// read at chosen moments. Load must come first, then one frame: by the end of that tick the slot
// cameras have moved from Cams to Holder, and their lookup paths change with them, while the
// common camera stays under Cams. Live reports the camera the selector shows; with blendTime 0 a
// change of priority takes effect without a blend.
class CameraDirectorTest : public testing::Test {
protected:
    void Load(bool follow = false, int first = 0) {
        // Component types must be registered before loading the scene text that names them.
        RegisterPlatformTypes();
        RegisterCameraDirectorTypes();
        std::string json = kScene;
        // The search is case sensitive, so it passes over followWithcode and
        // firstCameraHelperIndex and hits the placeholders; 6 and 5 are the lengths of those
        // words.
        json.replace(json.find("FOLLOW"), 6, follow ? "true" : "false");
        json.replace(json.find("FIRST"), 5, std::to_string(first));
        std::string error;
        ASSERT_TRUE(LoadSceneText(world(), json, "cameras.json", error)) << error;
    }
    // The path has to exist at the time of the call, because the result of Find is dereferenced:
    // Cams/Cam0 before the first frame, Holder/Cam0 after it.
    VirtualCamera* Cam(const char* path) { return world().Find(path)->GetComponent<VirtualCamera>(); }
    VirtualCamera* Live() {
        return world().Find("MainCamera")->GetComponent<LiveCameraSelector>()->liveCamera();
    }
    VirtualCameraController& Director() { return *VirtualCameraController::instance; }
    void Seconds(float s, float dt = 0.05f) {
        // Rounds instead of truncating, because a float quotient such as 0.95 / 0.01 may fall just
        // below the whole number and lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(s / dt)); ++i) world().Frame(dt, dt);
    }

    // make_unique builds the new World before the assignment destroys the old one, so both exist
    // for a moment.
    void Reset() { worldPtr = std::make_unique<World>(); }
    World& world() { return *worldPtr; }

    std::unique_ptr<World> worldPtr = std::make_unique<World>();
};

TEST_F(CameraDirectorTest, FirstTickMakesTheStartingSlotLiveUnderTheHolder) {
    Load(false, 0);
    world().Frame(0.016f, 0.016f);
    // The starting slot is raised to 1 and the other lowered to 0, so Cam0 wins although Cam1
    // began with 5.
    EXPECT_EQ(Cam("Holder/Cam0")->priority, 1);
    EXPECT_EQ(Cam("Holder/Cam1")->priority, 0);  // was 5 in the scene
    EXPECT_EQ(Live(), Cam("Holder/Cam0"));
    // Offsets from the player, kept in world space across the re-parenting.
    EXPECT_EQ(Director().mainCameraHelpersList[1].offset, Vec3(0, 20, -9));
    EXPECT_EQ(Cam("Holder/Cam1")->transform().position(), Vec3(2, 20, -6));
}

TEST_F(CameraDirectorTest, AStartingIndexOutsideTheListWarnsAndLeavesPrioritiesAlone) {
    // Index 7 is past the two slots, so no priority is rewritten; the cameras still move under
    // Holder.
    Load(false, 7);
    world().Frame(0.016f, 0.016f);
    EXPECT_EQ(Live(), Cam("Holder/Cam1"));  // the scene's priority 5 still wins
}

TEST_F(CameraDirectorTest, TwoLooksInOneFrameAreShownInTurnWithThePlayerCameraBetween) {
    Load();
    world().Frame(0.05f, 0.05f);
    Transform* poi = &world().Find("Poi")->transform();
    // Both requests arrive before a frame runs. The second must wait its turn, not replace the
    // first.
    Director().StartCameraTransitionToCommonCameraHelperRoutine(poi);
    Director().StartCameraTransitionToCommonCameraHelperRoutine(&world().Find("Poi2")->transform());
    world().Frame(0.05f, 0.05f);
    VirtualCamera* common = Cam("Cams/Common");
    EXPECT_EQ(Live(), common);
    EXPECT_LT(glm::length(common->transform().position() - poi->position()), 1e-4f);
    // q and -q are the same rotation, so the absolute dot product is compared; a value near 1
    // means equal orientation.
    EXPECT_GT(std::abs(glm::dot(common->transform().rotation(), poi->rotation())), 0.9999f);

    // From the first look on: the common camera for transitionSeconds 2, the player camera for a
    // pause of about 1 s, the second look for 2 s, then a last pause before the transition counts
    // as finished.
    Seconds(2.0f);  // the first look's time is up: back to the player
    EXPECT_EQ(Live(), Cam("Holder/Cam0"));
    EXPECT_TRUE(Director().camTransitionInProgressForTests());
    Seconds(1.0f);  // the pause, then the second look
    EXPECT_EQ(Live(), common);
    EXPECT_LT(glm::length(common->transform().position() - Vec3(-9, 4, 9)), 1e-4f);
    Seconds(2.0f);
    EXPECT_EQ(Live(), Cam("Holder/Cam0"));
    EXPECT_TRUE(Director().camTransitionInProgressForTests());  // still in the last pause
    Seconds(1.05f);
    EXPECT_FALSE(Director().camTransitionInProgressForTests());
    EXPECT_TRUE(Director().targetesList.empty());
}

TEST_F(CameraDirectorTest, ALookAskedDuringThePauseIsShownAfterIt) {
    Load();
    world().Frame(0.05f, 0.05f);
    Director().StartCameraTransitionToCommonCameraHelperRoutine(&world().Find("Poi")->transform());
    // The first look ends at 2 s and its pause at about 3 s. The request comes at 2.5 s, the
    // player camera is still live at 2.7 s and the second look is up by 3.1 s, so a late request
    // neither cuts the pause short nor gets lost.
    Seconds(2.5f);  // inside the pause
    Director().StartCameraTransitionToCommonCameraHelperRoutine(&world().Find("Poi2")->transform());
    Seconds(0.2f);
    EXPECT_EQ(Live(), Cam("Holder/Cam0"));
    Seconds(0.4f);
    EXPECT_EQ(Live(), Cam("Cams/Common"));
}

TEST_F(CameraDirectorTest, FollowClosesTheGapAndNeverOvershoots) {
    struct Case {
        const char* name;
        bool follow;
        float dt;
        Vec3 expected;
    };
    // Cam0 starts at target + offset = (2, 10, -6); the player then moves 10 m along x.
    const Case cases[] = {
        {"off: the code leaves the camera alone", false, 0.1f, {2, 10, -6}},
        {"on: a fifth of the gap at speed 2 and 0.1 s", true, 0.1f, {4, 10, -6}},
        {"on: a huge frame lands exactly on target + offset", true, 50.0f, {12, 10, -6}},
    };
    for (const Case& c : cases) {
        Reset();
        Load(c.follow, 0);
        // Cam0's offset from the player, (0, 10, -9), has to be taken before the player moves; a
        // later start would measure it from the new position.
        world().Frame(0.016f, 0.016f);
        world().Find("Player")->transform().SetPosition({12, 0, 3});
        // The camera covers followSpeed * dt of the gap, limited to 1: 2 * 0.1 = 0.2 of 10 m moves
        // x from 2 to 4, while 2 * 50 = 100 would throw it far past 12 without the limit.
        world().Frame(c.dt, c.dt);
        const Vec3 p = Cam("Holder/Cam0")->transform().position();
        EXPECT_LT(glm::length(p - c.expected), 1e-3f) << c.name << ": " << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(CameraDirectorTest, AShakeWaitsThenHoldsItsGainForOneSecond) {
    Load();
    world().Frame(0.01f, 0.01f);
    CameraNoise* noise = world().Find("Cams/Common")->GetComponent<CameraNoise>();
    // A delay of 0.12 s, then gain 2.5 for 1 s: on at about 0.12 s and off at about 1.12 s. The
    // readings at 0.10, 0.15, 1.10 and 1.20 s lie on either side of those two moments.
    Director().StartShake(Cam("Cams/Common"), 2.5f, 0.12f);
    Seconds(0.1f, 0.01f);
    EXPECT_EQ(noise->amplitudeGain, 0);  // not live, and not yet
    Seconds(0.05f, 0.01f);
    EXPECT_EQ(noise->amplitudeGain, 2.5f);
    Seconds(0.95f, 0.01f);
    EXPECT_EQ(noise->amplitudeGain, 2.5f);
    Seconds(0.1f, 0.01f);
    EXPECT_EQ(noise->amplitudeGain, 0);
}

TEST_F(CameraDirectorTest, KicksInABurstEndShakeTimeAfterTheFirst) {
    Load();
    world().Frame(0.01f, 0.01f);
    CameraShaker* shaker = world().Find("Player")->GetComponent<CameraShaker>();
    VirtualCamera* cam = Cam("Holder/Cam0");
    // The field of view changes inside the call itself; no frame runs before it is read.
    shaker->VitomShake();
    EXPECT_EQ(cam->fieldOfView, 46);
    Seconds(0.2f, 0.01f);
    shaker->VitomShake();  // a second kick does not extend the first
    // This ends 0.32 s after the first kick, past shakeTime 0.3, but only 0.12 s after the second,
    // which by itself would last until 0.5 s.
    Seconds(0.12f, 0.01f);
    EXPECT_EQ(cam->fieldOfView, 40);
    // At 0.62 s the second kick's own end would be past too, so nothing left over from it may have
    // changed the view again.
    Seconds(0.3f, 0.01f);
    EXPECT_EQ(cam->fieldOfView, 40);
}

TEST_F(CameraDirectorTest, UnloadingTheSceneClearsTheDirectorInstance) {
    Load();
    // The instance is set during loading, before a frame has run. It has to be cleared with the
    // world, or the static pointer would outlive the object it points to.
    EXPECT_NE(VirtualCameraController::instance, nullptr);
    Reset();
    EXPECT_EQ(VirtualCameraController::instance, nullptr);
}

// A portrait screen keeps the horizontal view of the reference landscape aspect.
TEST(CameraLens, PortraitKeepsTheLandscapeWidth) {
    World world;
    GameObject* go = world.CreateObject("Cam");
    Camera* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 40;
    cam->keepWidthBelowAspect = 16.0f / 9;
    // tan(vertical / 2) * aspect equals tan(horizontal / 2), so equal results mean equal width. At
    // 16:9 and 40 degrees this is about 0.364 * 1.778 = 0.647; at 9:16 the vertical angle must
    // open to about 98 degrees to match.
    auto horizontalTan = [&](float aspect) {
        return std::tan(glm::radians(cam->VerticalFieldOfView(aspect)) / 2) * aspect;
    };
    EXPECT_FLOAT_EQ(cam->VerticalFieldOfView(16.0f / 9), 40);
    EXPECT_FLOAT_EQ(cam->VerticalFieldOfView(21.0f / 9), 40);  // wider screens keep the vertical angle
    EXPECT_NEAR(horizontalTan(9.0f / 16), horizontalTan(16.0f / 9), 1e-5f);
    EXPECT_NEAR(horizontalTan(3.0f / 4), horizontalTan(16.0f / 9), 1e-5f);
    // The pick ray at the right edge of a portrait screen leaves at the landscape's horizontal angle.
    const ScreenRay edge = cam->ScreenToRay({900, 800}, {900, 1600});
    // x / z is the tangent of the ray's sideways angle, which at the right edge and mid height is
    // half the horizontal view.
    EXPECT_NEAR(edge.direction.x / edge.direction.z, horizontalTan(16.0f / 9), 1e-4f);
    // Zero turns the widening off, so even a portrait screen keeps the plain 40 degrees.
    cam->keepWidthBelowAspect = 0;
    EXPECT_FLOAT_EQ(cam->VerticalFieldOfView(9.0f / 16), 40);
}

}  // namespace
