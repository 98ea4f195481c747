#include "platform/nav/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "platform/nav/navigation.h"

namespace {
constexpr float kArriveSlack = 1e-4f;  // [m] float noise allowed when measuring arrival

// Roots (every walking character) read their local pose, which is their world pose, and leave the
// transform's kept world pose alone; the same values either way.
Vec3 WorldPosition(const Transform& t, bool root) { return root ? t.localPosition() : t.position(); }
Quat WorldRotation(const Transform& t, bool root) { return root ? t.localRotation() : t.rotation(); }
}  // namespace

float nav_detail::BrakingCap(float target, float accel, float dt, float toStop) {
    const float adt = accel * dt;
    const float square = adt * adt + 2.0f * accel * toStop;
    // Far from the stop the braking speed is well above the top speed and needs no root: 1e-5 over
    // (target + adt)² puts sqrt(square) - adt above target whatever the rounding, so min() keeps target.
    const double top = static_cast<double>(target) + static_cast<double>(adt);
    if (static_cast<double>(square) >= top * top * (1 + 1e-5)) return target;
    return std::min(target, std::sqrt(square) - adt);
}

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
    // Only a path still being followed cuts the call short; after arrival or a failed plan the
    // same target is planned again.
    if (state_.hasPath && target == state_.destination) return true;
    state_.destination = target;
    return Plan(transform().position());
}

bool NavAgent::Plan(Vec3 from) {
    State& s = state_;
    // Only an enabled agent plans, and enabling it registered it with the world's service.
    Navigation& nav = s.nav ? *s.nav : world().GetOrCreate<Navigation>();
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
    s.ahead = false;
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
    state_.ahead = false;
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
    // After the last corner of a truncated path `next` equals cornerCount; the clamp then keeps
    // giving that last corner.
    return s.corners[static_cast<size_t>(std::min(s.next, s.cornerCount - 1))];
}

float NavAgent::RemainingFrom(Vec3 p) const {
    const State& s = state_;
    if (s.next >= s.cornerCount) return 0;
    return RemainingWith(glm::distance(p, s.corners[static_cast<size_t>(s.next)]));
}

float NavAgent::RemainingWith(float toNext) const {
    const State& s = state_;
    // Summed in path order as ever; only the legs between corners come from the table.
    float d = 0;
    d += toNext;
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
    Transform& t = gameObject().transform();  // inline, unlike transform()
    const bool root = t.parent() == nullptr;
    Vec3 pos = WorldPosition(t, root);
    // The distance and way to the corner ahead, from last frame when the object stands where the agent
    // put it.
    int knownAt = -1;  // the corner `known` measures to from `pos`
    float known = 0;
    bool wayKnown = false;  // s.aheadWay is the unit way there
    float remaining = 0;
    if (s.next < s.cornerCount) {
        knownAt = s.next;
        if (s.ahead && s.aheadNext == s.next && SameBits(pos, s.aheadFrom)) {
            known = s.aheadLength;
            wayKnown = s.aheadWayKept;
        } else {
            known = glm::distance(pos, s.corners[static_cast<size_t>(s.next)]);
        }
        remaining = RemainingWith(known);
    }
    if (s.truncated && s.next >= s.cornerCount - 1 && remaining <= kArriveSlack) {
        // The end of the kept corners, not of the path: plan the rest from here.
        const float keep = s.currentSpeed;
        if (!Plan(pos)) return;
        s.currentSpeed = keep;
        remaining = s.remaining;
        knownAt = -1;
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
        target = nav_detail::BrakingCap(target, accel, dt, toStop);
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
        const Vec3 corner = s.corners[static_cast<size_t>(s.next)];
        const bool measured = s.next == knownAt;
        const float len = measured ? known : glm::distance(pos, corner);
        const bool kept = measured && wayKnown;  // (corner - pos) / len, worked out last frame
        knownAt = -1;
        if (len <= left) {
            if (len > 1e-6f) heading = kept ? s.aheadWay : (corner - pos) / len;
            pos = corner;
            left -= len;
            ++s.next;
        } else {
            heading = kept ? s.aheadWay : (corner - pos) / len;
            pos += heading * left;
            left = 0;
        }
    }
    s.remaining = std::max(0.0f, remaining - (step - left));
    // A root (every walking character) takes its new pose as one change.
    if (!root) t.SetPosition(pos);
    Quat turned;
    Vec2 facing;
    const bool turn = updateRotation && Turn(t, root, heading, dt, turned, facing);
    // What the turn keeps is stored before the pose change, so that fewer values live across its call.
    if (turn) {
        s.set = root;
        s.setTurn = turned;
        s.setFacing = facing;
    }
    if (root) {
        if (turn)
            t.SetLocalPositionAndRotation(pos, turned);
        else
            t.SetLocalPosition(pos);
    } else if (turn) {
        t.SetRotation(turned);
    }
    if (turn) s.setRotation = t.localRotation();

    if (!s.truncated && s.remaining <= stoppingDistance + kArriveSlack) {
        Stop();
        return;
    }
    if (s.next < s.cornerCount) {
        const Vec3 ahead = s.corners[static_cast<size_t>(s.next)] - pos;
        const float len = glm::length(ahead);
        s.aheadWayKept = len > 1e-6f;
        if (s.aheadWayKept) {
            heading = ahead / len;
            s.aheadWay = heading;
        }
        s.ahead = true;
        s.aheadNext = s.next;
        s.aheadFrom = pos;
        s.aheadLength = len;
    }
    s.velocity = heading * s.currentSpeed;
}

// Turning without angles: the facing and the wanted direction as unit vectors on the ground, a turn
// capped by rotating the facing by the frame's most (its cosine and sine kept while dt stays), and the
// rotation about Y from the half-angle of the new facing.
// Inline: every walking agent turns every frame, and the call cost a tenth of its step.
[[gnu::always_inline]] inline bool NavAgent::Turn(const Transform& t, bool root, Vec3 direction, float dt,
                                                  Quat& turned, Vec2& facing) {
    const float wantedLength2 = direction.x * direction.x + direction.z * direction.z;
    if (wantedLength2 < 1e-8f) return false;
    State& s = state_;
    const Quat rotation = WorldRotation(t, root);
    const float w = 1.0f / std::sqrt(wantedLength2);
    const float dx = direction.x * w, dz = direction.z * w;

    const float most = std::max(angularSpeed, 0.0f) * dt;  // [deg]
    if (!s.reach || !SameBits(most, s.reachDegrees)) {
        const float capped = glm::radians(std::min(most, 180.0f));
        s.reach = true;
        s.reachDegrees = most;
        s.reachCos = std::cos(capped);
        s.reachSin = std::sin(capped);
    }
    // Nobody turned the object since the last turn: while walking on, the facing it was given tells
    // that the new way is within reach without reading the facing back from the rotation.
    const bool untouched = root && s.set && SameBits(rotation, s.setRotation);
    float gx = dx, gz = dz;  // the new facing
    if (!(untouched && nav_detail::SurelyWithinReach(s.setFacing, dx, dz, s.reachCos))) {
        const Vec2 f = nav_detail::FacingXZ(rotation);
        const float facingLength2 = f.x * f.x + f.y * f.y;
        float fx = 0, fz = 1;  // facing straight up or down counts as facing forward
        if (facingLength2 > 1e-12f) {
            const float k = 1.0f / std::sqrt(facingLength2);
            fx = f.x * k;
            fz = f.y * k;
        }
        if (fx * dx + fz * dz < s.reachCos) {
            // Further than a frame's turn: turn the most, the short way (the positive way when opposite).
            const float sine = (fz * dx - fx * dz < 0 ? -1.0f : 1.0f) * s.reachSin;
            gx = fx * s.reachCos + fz * sine;
            gz = fz * s.reachCos - fx * sine;
        }
    }
    facing = Vec2(gx, gz);
    // About Y by the heading h with sin h = gx, cos h = gz: (cos h/2, 0, sin h/2, 0) ~ (1 + gz, 0, gx, 0).
    turned = Quat(1.0f + gz, 0, gx, 0);
    if (turned.w * turned.w + turned.y * turned.y < 1e-12f) turned = Quat(0, 0, 1, 0);  // facing -z
    return !(untouched && SameBits(turned, s.setTurn));
}
