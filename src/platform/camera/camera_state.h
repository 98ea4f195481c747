// A camera's pose and lens as one value, with the blend and damping maths the camera services share.
// Cost: a blend is a lerp and a slerp; a damped step one exp; a rotation vector one atan2 or sincos.
// No allocation.
#pragma once

#include <cmath>

#include "platform/math.h"

struct CameraState {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;  ///< Vertical. [deg] [Limit: (0, 180)]
};

/// Smooth start and stop: 0 at t <= 0, 1 at t >= 1, zero slope at both ends.
inline float EaseInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t * t * (3 - 2 * t);
}

/// `a` at w = 0, `b` at w = 1; the rotation takes the short way round.
inline CameraState BlendStates(const CameraState& a, const CameraState& b, float w) {
    CameraState out;
    out.position = a.position + (b.position - a.position) * w;
    out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, w));
    out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * w;
    return out;
}

constexpr float kDampingRate = 2.99573227f;  // ln 20: a damping time leaves e^-rate = 5% of a gap

/// A damped chase over one step of `dt`: the offset from a goal decays (5% of it is left after `damping`
/// seconds) while the goal moves in a straight line by `move` during the step. Exact for
/// x' = -(x - goal) / tau, so it agrees across frame rates while the goal stands or moves steadily.
/// Damping <= 0 sticks to the goal.
struct DampedStep {
    float keep = 0;  ///< share of the old offset left
    float lag = 0;   ///< share of the goal's move the chaser falls behind by

    DampedStep(float damping, float dt) {
        if (damping <= 0) return;
        if (dt <= 0) {
            keep = lag = 1;
            return;
        }
        const float tau = damping / kDampingRate;
        const float closed = -std::expm1(-dt / tau);  // 1 - e^(-dt/tau), precise for small steps
        keep = 1 - closed;
        lag = tau / dt * closed;
    }
    /// The offset from the moved goal at the end of the step, given the offset `gap` from the goal at its
    /// start.
    float operator()(float gap, float move) const { return gap * keep - move * lag; }
};

/// A rotation as axis × angle [rad], the short way round.
inline Vec3 RotationVector(Quat q) {
    if (q.w < 0) q = -q;
    const Vec3 v(q.x, q.y, q.z);
    const float s = glm::length(v);
    if (s < 1e-7f) return v * 2.0f;
    return v * (2.0f * std::atan2(s, q.w) / s);
}

inline Quat FromRotationVector(Vec3 r) {
    const float a = glm::length(r);
    if (a < 1e-7f) return glm::normalize(Quat(1, r.x * 0.5f, r.y * 0.5f, r.z * 0.5f));
    const Vec3 v = r * (std::sin(a * 0.5f) / a);
    return Quat(std::cos(a * 0.5f), v.x, v.y, v.z);
}
