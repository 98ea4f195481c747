#include "platform/nav/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/nav/navigation.h"

namespace {
constexpr float kArriveSlack = 1e-4f;  // [m] float noise allowed when measuring arrival

// Bitwise equality: the caches below must tell -0 from 0.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// std::remainder(x, 360) without the library call: the same float for every x (checked over all
// 2^32), as subtracting 360 from |x| in (180, 540) is exact (Sterbenz) and a zero keeps the sign of x.
float WrapDegrees(float x) {
    if (std::fabs(x) <= 180.0f) return x;  // the quotient rounds to 0 (ties at ±180 to the even 0)
    if (x > 180.0f && x < 540.0f) return x - 360.0f;
    if (x < -180.0f && x > -540.0f) {
        const float r = x + 360.0f;
        return r == 0.0f ? -0.0f : r;
    }
    return std::remainder(x, 360.0f);  // NaN and the far ends
}

// Roots (every walking character) skip the parent walk; the same values either way.
Vec3 WorldPosition(const Transform& t) { return t.parent() ? t.position() : t.localPosition(); }
Quat WorldRotation(const Transform& t) { return t.parent() ? t.rotation() : t.localRotation(); }
}  // namespace

void NavAgent::OnEnable() {
    state_.nav = &world().GetOrCreate<Navigation>();
    state_.nav->AddAgent(*this);
}

void NavAgent::OnDisable() {
    ResetPath();
    if (state_.nav) state_.nav->RemoveAgent(*this);
}

bool NavAgent::SetDestination(Vec3 target) {
    if (!isActiveAndEnabled()) return false;
    if (state_.hasPath && target == state_.destination) return true;
    state_.destination = target;
    return Plan(transform().position());
}

bool NavAgent::Plan(Vec3 from) {
    State& s = state_;
    Navigation& nav = world().GetOrCreate<Navigation>();
    nav.EnsureBuilt();  // first, as the query would: a build changes the mesh version
    const Vec3 extents = nav.settings().searchExtents;
    const uint16_t flags = nav.includeFlags();
    const uint32_t mesh = nav.meshVersion();
    if (!s.asked || !SameBits(from, s.askedFrom) || !SameBits(s.destination, s.askedTo) ||
        !SameBits(extents, s.askedExtents) || flags != s.askedFlags || mesh != s.askedMesh) {
        s.answer = nav.FindPath(from, s.destination, s.corners.data(), kMaxCorners, s.answerCount,
                                s.answerTruncated);
        for (int i = 1; i < s.answerCount; ++i)
            s.legs[static_cast<size_t>(i)] =
                glm::distance(s.corners[static_cast<size_t>(i - 1)], s.corners[static_cast<size_t>(i)]);
        s.asked = true;
        s.askedFrom = from;
        s.askedTo = s.destination;
        s.askedExtents = extents;
        s.askedFlags = flags;
        s.askedMesh = mesh;
    }
    const int count = s.answerCount;
    const bool truncated = s.answerTruncated;
    s.status = s.answer;
    if (s.status != NavPathStatus::Full) {
        Stop();
        s.remaining = 0;
        return false;
    }
    s.cornerCount = count;
    s.next = 0;
    s.truncated = truncated;
    s.hasPath = true;
    s.remaining = RemainingFrom(from);
    return true;
}

void NavAgent::ResetPath() {
    Stop();
    state_.remaining = 0;
    state_.status = NavPathStatus::None;
}

void NavAgent::Stop() {
    state_.hasPath = false;
    state_.cornerCount = 0;
    state_.next = 0;
    state_.truncated = false;
    state_.velocity = Vec3(0);
    state_.currentSpeed = 0;
}

bool NavAgent::Warp(Vec3 position) {
    Vec3 onMesh;
    const bool found = world().GetOrCreate<Navigation>().Snap(position, onMesh);
    transform().SetPosition(found ? onMesh : position);
    ResetPath();
    return found;
}

Vec3 NavAgent::steeringTarget() const {
    const State& s = state_;
    if (s.cornerCount == 0) return transform().position();
    return s.corners[static_cast<size_t>(std::min(s.next, s.cornerCount - 1))];
}

float NavAgent::RemainingFrom(Vec3 p) const {
    const State& s = state_;
    if (s.next >= s.cornerCount) return 0;
    // Summed in path order as ever; only the legs between corners come from the table.
    float d = 0;
    d += glm::distance(p, s.corners[static_cast<size_t>(s.next)]);
    for (int i = s.next + 1; i < s.cornerCount; ++i) d += s.legs[static_cast<size_t>(i)];
    return d;
}

void NavAgent::Step(float dt) {
    State& s = state_;
    if (!s.hasPath || isStopped || dt <= 0) {
        s.velocity = Vec3(0);
        s.currentSpeed = 0;
        return;
    }
    Transform& t = transform();
    Vec3 pos = WorldPosition(t);
    float remaining = RemainingFrom(pos);
    if (s.truncated && s.next >= s.cornerCount - 1 && remaining <= kArriveSlack) {
        // The end of the kept corners, not of the path: plan the rest from here.
        const float keep = s.currentSpeed;
        if (!Plan(pos)) return;
        s.currentSpeed = keep;
        remaining = s.remaining;
    }
    const float stopAt = s.truncated ? 0.0f : stoppingDistance;
    if (remaining <= stopAt + kArriveSlack) {
        s.remaining = remaining;
        Stop();
        return;
    }

    // Speed: towards the top speed, or the braking speed v for which this frame's step plus the braking
    // distance v² / 2a just fits in what is left (v dt + v² / 2a = d): braking then never needs more
    // than `acceleration`, frame by frame.
    const float toStop = remaining - stopAt;
    const float accel = std::max(acceleration, 1e-3f);
    float target = std::max(speed, 0.0f);
    if (autoBraking && !s.truncated) {
        const float adt = accel * dt;
        target = std::min(target, std::sqrt(adt * adt + 2.0f * accel * toStop) - adt);
    }
    if (s.currentSpeed < target)
        s.currentSpeed = std::min(target, s.currentSpeed + accel * dt);
    else
        s.currentSpeed = std::max(target, s.currentSpeed - accel * dt);

    // Walk the corners; what is left of the step after a corner goes on along the next leg.
    float left = std::min(s.currentSpeed * dt, toStop);
    const float step = left;
    Vec3 heading(0);
    while (left > 0 && s.next < s.cornerCount) {
        const Vec3 leg = s.corners[static_cast<size_t>(s.next)] - pos;
        const float len = glm::length(leg);
        if (len <= left) {
            pos = s.corners[static_cast<size_t>(s.next)];
            left -= len;
            ++s.next;
            if (len > 1e-6f) heading = leg / len;
        } else {
            heading = leg / len;
            pos += heading * left;
            left = 0;
        }
    }
    if (t.parent())
        t.SetPosition(pos);
    else
        t.SetLocalPosition(pos);
    s.remaining = std::max(0.0f, remaining - (step - left));
    if (updateRotation) Turn(heading, dt);

    if (!s.truncated && s.remaining <= stoppingDistance + kArriveSlack) {
        Stop();
        return;
    }
    if (s.next < s.cornerCount) {
        const Vec3 ahead = s.corners[static_cast<size_t>(s.next)] - pos;
        const float len = glm::length(ahead);
        if (len > 1e-6f) heading = ahead / len;
    }
    s.velocity = heading * s.currentSpeed;
}

void NavAgent::Turn(Vec3 direction, float dt) {
    if (direction.x * direction.x + direction.z * direction.z < 1e-8f) return;
    State& s = state_;
    Transform& t = transform();
    const Quat rotation = WorldRotation(t);
    if (!s.faced || !SameBits(rotation, s.facedRotation)) {
        const Vec3 f = rotation * kForward;
        s.faced = true;
        s.facedRotation = rotation;
        s.facedHeading = glm::degrees(std::atan2(f.x, f.z));
    }
    const float current = s.facedHeading;
    if (!s.aimed || !SameBits(direction.x, s.aimX) || !SameBits(direction.z, s.aimZ)) {
        s.aimed = true;
        s.aimX = direction.x;
        s.aimZ = direction.z;
        s.aimHeading = glm::degrees(std::atan2(direction.x, direction.z));
    }
    const float wanted = s.aimHeading;
    float delta = WrapDegrees(wanted - current);
    const float most = std::max(angularSpeed, 0.0f) * dt;
    delta = std::clamp(delta, -most, most);
    const float heading = current + delta;
    const bool root = t.parent() == nullptr;
    // Facing this way already: setting the same rotation again would change nothing.
    if (root && s.set && SameBits(heading, s.setHeading) && SameBits(rotation, s.setRotation)) return;
    const Quat turned = glm::angleAxis(glm::radians(heading), kUp);
    if (root)
        t.SetLocalRotation(turned);
    else
        t.SetRotation(turned);
    s.set = root;
    s.setHeading = heading;
    s.setRotation = t.localRotation();
}
