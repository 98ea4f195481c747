/*
 * Turns the choice of live virtual camera into a pose and field of view on the main camera's
 * object. UpdateLive compares the pick with the last one, starts, advances or ends a blend, and
 * hands the result to Write. Write also remembers that output, which is where the next blend
 * starts.
 */
#include "platform/camera/live_camera_selector.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/virtual_camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

void LiveCameraSelector::OnEnable() {
    camera_ = GetComponent<Camera>();
    live_ = nullptr;
    from_ = nullptr;
    blending_ = false;
    hasOutput_ = false;
    world().GetOrCreate<CameraSystem>().Add(*this);
}

void LiveCameraSelector::OnDisable() { world().GetOrCreate<CameraSystem>().Remove(*this); }

float LiveCameraSelector::blendProgress() const {
    if (!blending_ || blendTime <= 0) return 1;
    return std::clamp(static_cast<float>(elapsed_ / blendTime), 0.0f, 1.0f);
}

void LiveCameraSelector::UpdateLive(float dt) {
    VirtualCamera* next = world().GetOrCreate<CameraSystem>().SelectLive();
    // A null pick also counts as a change while live_ still holds a nonzero handle, so a stale
    // reference gets cleared.
    const bool changed = next != live_.Get() || (!next && live_.handle().index != 0);
    if (changed) {
        if (!hasOutput_ || !next || blendTime <= 0) {
            blending_ = false;
        } else {
            // An interrupted blend starts over from where it had got to; otherwise the old camera
            // keeps moving while we leave it.
            VirtualCamera* previous = blending_ ? nullptr : live_.Get();
            from_ = previous && previous->isActiveAndEnabled() ? previous : nullptr;
            fromState_ = output_;
            // The frame of the change adds no dt, so the blend begins exactly at the starting
            // view.
            elapsed_ = 0;
            blending_ = true;
        }
        live_ = next;
    } else if (blending_) {
        elapsed_ += dt;
    }
    if (!next) {
        // hasOutput_ stays true, so a virtual camera enabled later is blended to from the held
        // pose.
        blending_ = false;
        return;  // nothing live: the camera stays where it is
    }
    const CameraState& to = next->state();
    if (!blending_) {
        Write(to);
        return;
    }
    if (VirtualCamera* f = from_.Get(); f && f->isActiveAndEnabled())
        fromState_ = f->state();
    else
        from_ = nullptr;  // switched off mid-blend: hold its last pose
    const double t = blendTime > 0 ? elapsed_ / blendTime : 1.0;
    // The tolerance ends the blend when summed frame times fall just short of blendTime.
    if (t >= 1 - 1e-6) {
        blending_ = false;
        from_ = nullptr;
        Write(to);
        return;
    }
    // A quarter of the way through, the eased weight is 0.0625 * 2.5 = 0.156.
    Write(BlendStates(fromState_, to, EaseInOut(static_cast<float>(t))));
}

void LiveCameraSelector::Write(const CameraState& s) {
    output_ = s;
    hasOutput_ = true;
    Transform& t = transform();
    t.SetPosition(s.position);
    t.SetRotation(s.rotation);
    // Retries the lookup in case no Camera was found at enable; without one, only the transform is
    // written.
    if (!camera_) camera_ = GetComponent<Camera>();
    if (Camera* c = camera_.Get()) c->fieldOfView = s.fieldOfView;
}
