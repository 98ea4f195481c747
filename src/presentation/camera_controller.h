// CameraController: follows the active main camera's target in code, with a fixed offset and smoothing.
// Cost: per frame one interpolation while `followWithcode` is on; no allocation.
#pragma once

#include "platform/camera/camera.h"
#include "presentation/camera_helper.h"

class CameraController : public Component {
public:
    Ref<Camera> mainCam;             ///< The rendering camera; held only.
    Ref<Transform> target;           ///< What the followed camera tracks.
    Ref<Transform> targetCamera;     ///< The camera transform that is moved.
    bool followWithcode = false;     ///< Off: the virtual camera's own follow does the work.
    bool onlyHorizontal = false;     ///< Flatten the camera's local position to (x, 0, 0) after each step.
    int firstCameraHelperIndex = 0;  ///< Main slot made live at start. [Limit: an index of the slot list]
    float followSpeed = 5;           ///< Smoothing rate of the follow. [1/s] [Limit: >= 0]

    /// Points the follow at `_cameraHelper` and makes the slot live; the index is not used.
    void SetTargetChar(const CameraHelper& _cameraHelper, int _targetCameraHelperIndex);

protected:
    void LateTick() override;

private:
    Vec3 offset{0};
};
