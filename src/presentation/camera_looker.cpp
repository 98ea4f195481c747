/*
 * Turns the object towards the camera of main slot 0, and leaves its rotation alone while the
 * director, the slot or the camera is missing.
 */
#include "presentation/camera_looker.h"

#include "platform/scene/game_object.h"
#include "presentation/virtual_camera_controller.h"

void CameraLooker::LateTick() {
    if (!look) return;
    const VirtualCameraController* director = VirtualCameraController::instance;
    if (!director || director->mainCameraHelpersList.empty()) return;
    if (const VirtualCamera* cam = director->mainCameraHelpersList[0].virtualCam.Get())
        transform().LookAt(cam->transform().position());
}
