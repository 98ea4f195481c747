// VirtualCamera: one candidate view. It moves its own object to follow a target and turns it to look at
// another; the live one (highest priority) drives the main camera through the LiveCameraSelector.
// Cost: per frame, while enabled, a few quaternion products, up to four exp and three trig calls (fewer
// with zero damping or a steady frame time; the look rotation only when the direction to the target
// changed, and its transform is turned only when that changes its local rotation); its noise only when
// shown; nothing allocates. In the whole school (~10 virtual cameras, standing) the camera pass is ~3.7k
// instructions a frame (callgrind; 6.7k when every camera worked out and stored its rotation anew).
#pragma once

#include <cstdint>

#include "platform/camera/camera_state.h"
#include "platform/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

class CameraNoise;
class Transform;

/// The frame `followOffset` and `followDamping` are measured in.
enum class FollowSpace : int {
    World,   ///< world axes: the view keeps its heading when the target turns
    Target,  ///< the target's axes: the camera swings round behind a turning target
};

class VirtualCamera : public Component {
public:
    int priority = 10;       ///< Higher wins; ties go to the most recently set. Set it with SetPriority.
    float fieldOfView = 60;  ///< Vertical lens angle while live. [deg] [Limit: (0, 180)]
    Ref<Transform> follow;   ///< Null: the camera stays where its transform puts it.
    Vec3 followOffset{0};    ///< From the target to the camera, in `followSpace`. [m]
    FollowSpace followSpace = FollowSpace::World;
    Vec3 followDamping{
        0};  ///< Per axis of `followSpace`: time to close 95% of a gap; 0 sticks. [s] [Limit: >= 0]
    Ref<Transform> lookAt;    ///< Null: the camera keeps its transform's rotation.
    Vec3 lookAtOffset{0};     ///< Added to the look-at target's position, world axes. [m]
    float lookAtDamping = 0;  ///< Time to turn 95% of the way; 0 turns at once. [s] [Limit: >= 0]

    /// Sets the priority and makes this camera the most recently set one, also when the value is unchanged.
    void SetPriority(int value);
    /// Jumps to the followed and looked-at pose on the next update, without damping (after a teleport).
    void Snap() { snap_ = true; }
    /// Some selector shows this camera (possibly still blending towards it).
    bool IsLive() const;

    /// The pose this camera shows: follow and look-at as of the last update, plus its noise now.
    CameraState state() const;
    /// The same without the noise (what its transform holds).
    const CameraState& steadyState() const { return state_; }
    /// Orders cameras of equal priority: larger was set more recently.
    uint64_t prioritySequence() const { return sequence_; }

    /// Runs follow, look-at and noise for one frame of `dt` game seconds (the camera service calls it).
    void UpdateState(float dt);
    /// Attached by a CameraNoise on the same object while it is enabled.
    void SetNoise(CameraNoise* noise);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    const DampedStep& Step(int axis, float damping, float dt);
    /// LookRotation(direction, up), kept for the last direction: a camera and its target mostly stand.
    const Quat& LookAlong(Vec3 direction);
    /// Transform::SetRotation(world), left out when it would store the local rotation it holds.
    void TurnTo(Transform& t, Quat world);

    struct StepCache {
        float damping = -1, dt = -1;
        DampedStep step{0, 0};
    };
    StepCache steps_[4];  // follow x, y, z and look-at
    CameraState state_;
    Vec3 desiredLast_{0};        // where following wanted the camera last frame
    Quat lookLast_{1, 0, 0, 0};  // and how looking at wanted it turned
    // The last direction looked along, bit for bit (-0 is not 0 here), and its rotation.
    Vec3 lookDirection_{0};  // lookAlong_ is LookRotation of it, once lookKnown_
    bool lookKnown_ = false;
    Quat lookAlong_{1, 0, 0, 0};
    // The rotation TurnTo handed over last, the parent's rotation then and the local rotation it made:
    // the same rotation under a parent turned the same way, bit for bit, makes the same local rotation.
    struct Turn {
        Quat world, parent, local;
        bool hasParent = false;
        bool valid = false;
    };
    Turn turned_;
    Ref<CameraNoise> noise_;
    uint64_t sequence_ = 0;
    bool snap_ = true;
};
