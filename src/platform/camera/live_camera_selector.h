// LiveCameraSelector: on the main camera's object. Every LateTick it takes the live virtual camera (highest
// priority, ties to the most recently set) and writes its pose into this object's transform and its
// lens into the Camera beside it; when the live camera changes it blends there over `blendTime`.
// Cost: per frame one scan of the enabled virtual cameras and one blend; nothing allocates.
#pragma once

#include "platform/camera/camera_state.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

class Camera;
class VirtualCamera;

class LiveCameraSelector : public Component {
public:
    float blendTime = 1;  ///< Game seconds to ease from the old view to the new; 0 cuts. [s] [Limit: >= 0]

    /// The camera shown (or being blended to); null when no virtual camera is enabled.
    VirtualCamera* liveCamera() const { return live_.Get(); }
    bool isBlending() const { return blending_; }
    /// Linear progress of the running blend. [0..1]; 1 when not blending
    float blendProgress() const;
    /// What the selector wrote last (also while blending).
    const CameraState& output() const { return output_; }

    /// Picks the live camera, advances the blend by `dt` and writes the result (the service calls it).
    void UpdateLive(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Write(const CameraState& s);

    Ref<Camera> camera_;
    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;  // the previous live camera while it still runs; null once frozen
    CameraState fromState_;    // its last pose, or the pose an interrupted blend had reached
    CameraState output_;
    double elapsed_ = 0;
    bool blending_ = false;
    bool hasOutput_ = false;  // false until the first pick: the first live camera is cut to
};
