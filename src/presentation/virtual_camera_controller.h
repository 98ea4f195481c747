// VirtualCameraController: decides which virtual camera is live. Main slots follow the player; one
// shared camera shows queued looks at points of interest; shakes raise a camera's noise for a second.
// Cost: nothing per frame; a look or a shake is one routine.
#pragma once

#include <vector>

#include "platform/routine/routine.h"
#include "presentation/camera_helper.h"

class CameraController;

class VirtualCameraController : public Component {
public:
    static inline VirtualCameraController* instance = nullptr;

    Ref<CameraController> cameraController;  ///< The code follower, pointed at the starting slot.
    Ref<Transform> camsHolder;               ///< Parent of every main slot camera from the first tick on.
    CameraHelper activeCameraHelper;         ///< The main slot shown in normal play.
    CameraHelper commonCameraHelper;         ///< The shared camera for looks; construction shakes it too.
    std::vector<CameraHelper> mainCameraHelpersList;  ///< Slot 0 is the player camera for other parts.
    std::vector<Ref<Transform>> targetesList;         ///< Pending looks, oldest first.
    float transitionSeconds = 2;  ///< How long each look holds the common camera. [s] [Limit: >= 0]

    /// Moves every main slot camera under `camsHolder` and records its offset from its target.
    void SetUpOffsets();
    /// Makes `_targetCameraHelper` the live main slot: priority 1, the other main slots 0.
    void ChangeCameraBetweenCameraHelpers(const CameraHelper& _targetCameraHelper);
    /// Queues a look at `target`; bound in scenes (no caller in code).
    void StartCameraTransitionToCommonCameraHelperRoutine(Transform* target);
    /// Puts the common camera on `target`'s pose and makes it live over every main slot.
    void ChangeCameraToCommonTarget(Transform* target);
    /// After `_waitSeconds` of real time the active main slot is live again.
    void RemoveCameraFromTarget(float _waitSeconds);
    /// Starts ShakeRoutine on this controller.
    void StartShake(VirtualCamera* shakerCam, float shakeAmplitude, float shakeAfterScs);
    /// Waits `shakeAfterScs` game seconds, raises the noise gain of `shakerCam` to `shakeAmplitude` for 1 s.
    Routine ShakeRoutine(Ref<VirtualCamera> shakerCam, float shakeAmplitude, float shakeAfterScs);

    bool camTransitionInProgressForTests() const { return camTransitionInProgress; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void FirstTick() override;

private:
    Routine CameraTransition();
    Routine ReturnToMainAfter(float seconds);

    bool camTransitionInProgress = false;
};
