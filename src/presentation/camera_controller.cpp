/*
 * Keeps a slot's camera transform at an offset from its target. SetTargetChar snaps the camera
 * into place, stores the resulting offset and hands the slot to the director; LateTick then closes
 * the gap a little each frame.
 */
#include "presentation/camera_controller.h"

#include <algorithm>

#include "platform/scene/world.h"
#include "presentation/virtual_camera_controller.h"

void CameraController::SetTargetChar(const CameraHelper& _cameraHelper, int /*_targetCameraHelperIndex*/) {
    target = _cameraHelper.target;
    VirtualCamera* cam = _cameraHelper.virtualCam.Get();
    targetCamera = cam ? &cam->transform() : nullptr;
    Transform* follower = targetCamera.Get();
    if (const Transform* t = target.Get(); t && follower) {
        follower->SetPosition(t->position() + _cameraHelper.offset);
        offset = follower->position() - t->position();
    }
    if (VirtualCameraController* director = VirtualCameraController::instance)
        director->ChangeCameraBetweenCameraHelpers(_cameraHelper);
}

void CameraController::LateTick() {
    if (!followWithcode) return;
    Transform* cam = targetCamera.Get();
    const Transform* t = target.Get();
    if (!cam || !t) return;
    // The clamp stops a long frame from overshooting: at rate 5, 0.02 s covers 0.1 of the gap,
    // while 0.3 s gives 1.5, cut to 1.
    const float step = std::clamp(followSpeed * world().clock().deltaTime, 0.0f, 1.0f);
    const Vec3 now = cam->position();
    cam->SetPosition(now + (t->position() + offset - now) * step);
    if (onlyHorizontal) cam->SetLocalPosition(Vec3(cam->localPosition().x, 0, 0));
}
