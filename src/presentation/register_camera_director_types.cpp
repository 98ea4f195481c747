/*
 * Describes the camera components to the type registry, tying a text name to each listed member
 * and giving limits to some numbers. The names are separate strings, so renaming a C++ member
 * leaves the name used by scene files as it was, while changing a string breaks with files already
 * written. Values worked out at run time, such as the follower's private offset and the shaker's
 * noise reference, are not registered.
 */
#include "presentation/register_camera_director_types.h"

#include "platform/serial/registry.h"
#include "presentation/camera_controller.h"
#include "presentation/camera_looker.h"
#include "presentation/camera_shaker.h"
#include "presentation/virtual_camera_controller.h"

void RegisterCameraDirectorTypes() {
    // A plain struct, not a component: it describes one slot, and the director's fields below hold
    // such slots.
    RegisterType<CameraHelper>("CameraHelper", [](TypeBuilder<CameraHelper>& t) {
        t.Field("target", &CameraHelper::target);
        t.Field("virtualCam", &CameraHelper::virtualCam);
        t.Field("offset", &CameraHelper::offset);
    });
    RegisterType<CameraController>("CameraController", [](TypeBuilder<CameraController>& t) {
        t.Field("mainCam", &CameraController::mainCam);
        t.Field("target", &CameraController::target);
        t.Field("targetCamera", &CameraController::targetCamera);
        t.Field("followWithcode", &CameraController::followWithcode);
        t.Field("onlyHorizontal", &CameraController::onlyHorizontal);
        // Only the lower bound is given here; the upper one depends on how many slots the scene
        // lists.
        t.Field("firstCameraHelperIndex", &CameraController::firstCameraHelperIndex).AtLeast(0);
        // Zero is allowed and freezes the follow, since the step in LateTick becomes 0.
        t.Field("followSpeed", &CameraController::followSpeed).AtLeast(0);
    });
    RegisterType<VirtualCameraController>(
        "VirtualCameraController", [](TypeBuilder<VirtualCameraController>& t) {
            t.Field("cameraController", &VirtualCameraController::cameraController);
            t.Field("camsHolder", &VirtualCameraController::camsHolder);
            t.Field("activeCameraHelper", &VirtualCameraController::activeCameraHelper);
            t.Field("commonCameraHelper", &VirtualCameraController::commonCameraHelper);
            t.Field("mainCameraHelpersList", &VirtualCameraController::mainCameraHelpersList);
            t.Field("targetesList", &VirtualCameraController::targetesList);
            t.Field("transitionSeconds", &VirtualCameraController::transitionSeconds).AtLeast(0);
            t.Method("SetUpOffsets", &VirtualCameraController::SetUpOffsets);
            t.Method("StartCameraTransitionToCommonCameraHelperRoutine",
                     &VirtualCameraController::StartCameraTransitionToCommonCameraHelperRoutine);
            t.Method("ChangeCameraToCommonTarget", &VirtualCameraController::ChangeCameraToCommonTarget);
            t.Method("RemoveCameraFromTarget", &VirtualCameraController::RemoveCameraFromTarget);
        });
    RegisterType<CameraShaker>("CameraShaker", [](TypeBuilder<CameraShaker>& t) {
        // Both bounds are exclusive, as a perspective view has no valid projection at 0 or 180
        // degrees; the defaults 40 and 42 lie well inside.
        t.Field("defaultFOV", &CameraShaker::defaultFOV).Above(0).Below(180);
        t.Field("changedFOV", &CameraShaker::changedFOV).Above(0).Below(180);
        t.Field("ShakeAmplitude", &CameraShaker::ShakeAmplitude).AtLeast(0);
        t.Field("shakeTime", &CameraShaker::shakeTime).AtLeast(0);
        t.Field("VirtualCamera_1", &CameraShaker::VirtualCamera_1);
        t.Method("VitomShake", &CameraShaker::VitomShake);
        // The body of Shake is empty, but the name stays registered so that scene bindings to it
        // still resolve.
        t.Method("Shake", &CameraShaker::Shake);
    });
    RegisterType<CameraLooker>("CameraLooker",
                               [](TypeBuilder<CameraLooker>& t) { t.Field("look", &CameraLooker::look); });
}
