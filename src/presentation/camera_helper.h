// CameraHelper: one camera slot, the virtual camera and the transform it frames.
#pragma once

#include "platform/camera/virtual_camera.h"
#include "platform/math.h"
#include "platform/scene/game_object.h"

struct CameraHelper {
    Ref<Transform> target;          ///< What the camera frames (for the main slot, the player).
    Ref<VirtualCamera> virtualCam;  ///< The camera of this slot.
    Vec3 offset{0};                 ///< Camera position minus target position, taken at start. [m]
};
