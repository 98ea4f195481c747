/*
 * Chooses the live camera by priority: the chosen one gets 1 and the others 0. The first tick
 * records slot offsets and hands the starting slot to the follower. Looks at points of interest
 * wait in targetesList and are worked through by a single CameraTransition routine, which lends
 * the view to the common camera and then gives it back to activeCameraHelper. Shakes run as
 * separate routines and touch only noise gain.
 */
#include "presentation/virtual_camera_controller.h"

#include "platform/camera/camera_noise.h"
#include "platform/log.h"
#include "platform/routine/waits.h"
#include "presentation/camera_controller.h"

namespace {
constexpr float kShakeSeconds = 1.0f;       // how long a shake holds its gain
constexpr float kPauseBetweenLooks = 1.0f;  // the main camera's turn between two queued looks [s]

void SetPriority(const CameraHelper& slot, int priority) {
    if (VirtualCamera* cam = slot.virtualCam.Get()) cam->SetPriority(priority);
}
}  // namespace

void VirtualCameraController::OnCreate() { instance = this; }

void VirtualCameraController::OnDestroy() {
    // A newer controller may have taken over instance already; only its own entry is cleared.
    if (instance == this) instance = nullptr;
}

void VirtualCameraController::FirstTick() {
    // Has to come before SetTargetChar, which is handed a slot with its offset filled in.
    SetUpOffsets();
    CameraController* follower = cameraController.Get();
    if (!follower) {
        Log::Warning("VirtualCameraController: no cameraController set; no main camera made live");
        return;
    }
    const int index = follower->firstCameraHelperIndex;
    if (index < 0 || index >= static_cast<int>(mainCameraHelpersList.size())) {
        Log::Warning("VirtualCameraController: firstCameraHelperIndex " + std::to_string(index) +
                     " names no main camera slot");
        return;
    }
    follower->SetTargetChar(mainCameraHelpersList[static_cast<size_t>(index)], index);
}

void VirtualCameraController::SetUpOffsets() {
    for (CameraHelper& slot : mainCameraHelpersList) {
        VirtualCamera* cam = slot.virtualCam.Get();
        if (!cam) continue;
        if (Transform* holder = camsHolder.Get()) cam->transform().SetParent(holder, true);
        if (const Transform* target = slot.target.Get())
            slot.offset = cam->transform().position() - target->position();
    }
}

void VirtualCameraController::ChangeCameraBetweenCameraHelpers(const CameraHelper& _targetCameraHelper) {
    activeCameraHelper = _targetCameraHelper;
    SetPriority(activeCameraHelper, 1);
    for (const CameraHelper& slot : mainCameraHelpersList)
        if (slot.virtualCam != activeCameraHelper.virtualCam) SetPriority(slot, 0);
}

void VirtualCameraController::StartCameraTransitionToCommonCameraHelperRoutine(Transform* target) {
    targetesList.emplace_back(target);
    // The running routine will reach the new entry; a second one would work on the same queue.
    if (camTransitionInProgress) return;
    camTransitionInProgress = true;
    StartRoutine(CameraTransition());
}

void VirtualCameraController::ChangeCameraToCommonTarget(Transform* target) {
    VirtualCamera* common = commonCameraHelper.virtualCam.Get();
    if (!common) {
        Log::Warning("VirtualCameraController: the common camera slot has no virtualCam");
        return;
    }
    // A null target leaves the common camera where it stands but still makes it live.
    if (target) {
        common->transform().SetPosition(target->position());
        common->transform().SetRotation(target->rotation());
        common->Snap();
    }
    common->SetPriority(1);
    for (const CameraHelper& slot : mainCameraHelpersList) SetPriority(slot, 0);
}

void VirtualCameraController::RemoveCameraFromTarget(float _waitSeconds) {
    StartRoutine(ReturnToMainAfter(_waitSeconds));
}

void VirtualCameraController::StartShake(VirtualCamera* shakerCam, float shakeAmplitude,
                                         float shakeAfterScs) {
    StartRoutine(ShakeRoutine(Ref<VirtualCamera>(shakerCam), shakeAmplitude, shakeAfterScs));
}

Routine VirtualCameraController::ShakeRoutine(Ref<VirtualCamera> shakerCam, float shakeAmplitude,
                                              float shakeAfterScs) {
    if (shakeAfterScs > 0) co_await WaitSeconds(shakeAfterScs);
    // The reference is resolved again after each wait, since the camera may be gone by then. The
    // gain ends at 0, whatever it was before the shake.
    if (VirtualCamera* cam = shakerCam.Get())
        if (CameraNoise* noise = cam->GetComponent<CameraNoise>()) noise->SetAmplitudeGain(shakeAmplitude);
    co_await WaitSeconds(kShakeSeconds);
    if (VirtualCamera* cam = shakerCam.Get())
        if (CameraNoise* noise = cam->GetComponent<CameraNoise>()) noise->SetAmplitudeGain(0);
}

Routine VirtualCameraController::CameraTransition() {
    // With transitionSeconds at 2, two queued looks run at about 0 to 2 s and 3 to 5 s, with the
    // main camera between them. The queue is tested again after the pause, so a look added during
    // it is still shown.
    while (!targetesList.empty()) {
        ChangeCameraToCommonTarget(targetesList.front().Get());
        co_await WaitRealtime(transitionSeconds);
        RemoveCameraFromTarget(0);
        targetesList.erase(targetesList.begin());
        co_await WaitRealtime(kPauseBetweenLooks);
    }
    camTransitionInProgress = false;
}

Routine VirtualCameraController::ReturnToMainAfter(float seconds) {
    co_await WaitRealtime(seconds);
    // Read after the wait, so a main slot chosen during the look is the one returned to.
    SetPriority(activeCameraHelper, 1);
    SetPriority(commonCameraHelper, 0);
}
