/*
 * Describes the camera components to the type registry: their fields with the allowed ranges, and
 * the methods that can be reached by name. The limits match what the camera maths can handle, so a
 * change to one usually needs a look at the other.
 */
#include "platform/camera/camera_types.h"

#include "platform/camera/camera.h"
#include "platform/camera/camera_noise.h"
#include "platform/camera/live_camera_selector.h"
#include "platform/camera/virtual_camera.h"
#include "platform/serial/registry.h"

void RegisterCameraTypes() {
    // Camera stands for the whole set: once it is registered, a repeated call returns before
    // registering anything twice.
    if (Registry::Get().Find(typeid(Camera))) return;
    RegisterEnum<FollowSpace>("FollowSpace",
                              {{"World", FollowSpace::World}, {"Target", FollowSpace::Target}});
    RegisterType<Camera>("Camera", [](TypeBuilder<Camera>& t) {
        // Both ends are excluded: at 0 the half-angle tangent is 0 and WorldToScreen would divide
        // by it, and at 180 it grows without bound.
        t.Field("fieldOfView", &Camera::fieldOfView).Above(0).Below(180);
        t.Field("nearClip", &Camera::nearClip).Above(0);
        t.Field("farClip", &Camera::farClip);
        t.Field("keepWidthBelowAspect", &Camera::keepWidthBelowAspect).AtLeast(0);
        // This rule compares two fields, so it can't be a fixed limit on farClip: 0.2 is positive
        // but fails against a nearClip of 0.3.
        t.Check("farClip", "> nearClip", [](const Camera& c) { return c.farClip > c.nearClip; });
    });
    RegisterType<VirtualCamera>("VirtualCamera", [](TypeBuilder<VirtualCamera>& t) {
        t.Field("priority", &VirtualCamera::priority);
        t.Field("fieldOfView", &VirtualCamera::fieldOfView).Above(0).Below(180);
        t.Field("follow", &VirtualCamera::follow);
        t.Field("followOffset", &VirtualCamera::followOffset);
        t.Field("followSpace", &VirtualCamera::followSpace);
        t.Field("followDamping", &VirtualCamera::followDamping).AtLeast(0);
        t.Field("lookAt", &VirtualCamera::lookAt);
        t.Field("lookAtOffset", &VirtualCamera::lookAtOffset);
        t.Field("lookAtDamping", &VirtualCamera::lookAtDamping).AtLeast(0);
        t.Method("SetPriority", &VirtualCamera::SetPriority);
        t.Method("Snap", &VirtualCamera::Snap);
    });
    RegisterType<CameraNoise>("CameraNoise", [](TypeBuilder<CameraNoise>& t) {
        t.Field("positionAmplitude", &CameraNoise::positionAmplitude).AtLeast(0);
        t.Field("rotationAmplitude", &CameraNoise::rotationAmplitude).AtLeast(0);
        t.Field("frequency", &CameraNoise::frequency).AtLeast(0);
        // Zero is allowed, and CameraNoise then leaves the pose untouched.
        t.Field("amplitudeGain", &CameraNoise::amplitudeGain).AtLeast(0);
        t.Field("frequencyGain", &CameraNoise::frequencyGain).AtLeast(0);
        t.Field("seed", &CameraNoise::seed);
        t.Method("SetAmplitudeGain", &CameraNoise::SetAmplitudeGain);
        t.Method("SetFrequencyGain", &CameraNoise::SetFrequencyGain);
    });
    RegisterType<LiveCameraSelector>("LiveCameraSelector", [](TypeBuilder<LiveCameraSelector>& t) {
        // Zero is a valid value and means a cut. The blend's progress is run-time state and isn't
        // registered.
        t.Field("blendTime", &LiveCameraSelector::blendTime).AtLeast(0);
    });
}
