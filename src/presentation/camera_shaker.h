// CameraShaker: on the player; a short field-of-view kick of one virtual camera when items land.
// Cost: one routine per kick; nothing per frame.
#pragma once

#include "platform/camera/camera_noise.h"
#include "platform/camera/virtual_camera.h"
#include "platform/routine/routine.h"

class CameraShaker : public Component {
public:
    float defaultFOV = 40;               ///< Restored after a kick. [deg] [Limit: (0, 180)]
    float changedFOV = 42;               ///< During a kick. [deg] [Limit: (0, 180)]
    float ShakeAmplitude = 0;            ///< Noise gain prepared for Shake, which stays unused. [Limit: >= 0]
    float shakeTime = 0.1f;              ///< Length of a kick. [s] [Limit: >= 0]
    Ref<VirtualCamera> VirtualCamera_1;  ///< The kicked camera.

    /// Starts one kick: `changedFOV` now, `defaultFOV` after `shakeTime` game seconds.
    void VitomShake();
    /// Kept for scene bindings; does nothing.
    void Shake() {}

protected:
    void FirstTick() override;

private:
    Routine Kick();

    Ref<CameraNoise> virtualCameraNoise_1;
};
