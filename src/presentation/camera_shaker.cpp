/*
 * Switches one camera's field of view and, from a routine, switches it back.
 */
#include "presentation/camera_shaker.h"

#include "platform/routine/waits.h"
#include "platform/scene/game_object.h"

void CameraShaker::FirstTick() {
    if (VirtualCamera* cam = VirtualCamera_1.Get()) virtualCameraNoise_1 = cam->GetComponent<CameraNoise>();
}

void CameraShaker::VitomShake() { StartRoutine(Kick()); }

Routine CameraShaker::Kick() {
    if (VirtualCamera* cam = VirtualCamera_1.Get()) cam->fieldOfView = changedFOV;
    co_await WaitSeconds(shakeTime);
    // Looked up again, because the camera can be destroyed during the wait.
    if (VirtualCamera* cam = VirtualCamera_1.Get()) cam->fieldOfView = defaultFOV;
}
