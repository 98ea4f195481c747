// NavAgent: moves its object along a straight path on the navigation mesh, with speed, acceleration,
// turning rate and stopping distance. Our own movement, identical on every target (no crowd module).
// Cost: one path query per new destination (~5 µs; asking again from where the last query started,
// for the same destination over the same mesh and areas, reuses its answer); per frame ~0.03 µs per
// walking agent (bench_nav BM_NavAgents/5: 60 agents ~1.9 µs), no trigonometry while dt stays the same,
// O(corners left) additions, one pose change (position and rotation together), one root for the
// distance ahead and none for braking far from the stop, the way ahead divided out once, and the
// facing read back from the rotation only near the edge of a frame's turn (~360 instructions per
// walking agent in the whole school, Turn and the pose change included; what the turn keeps is stored
// before the pose change, so fewer values live across its call); no allocation (the path
// lives in a fixed array of kMaxCorners corners).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/nav/nav_types.h"
#include "platform/scene/scene.h"

class Navigation;

namespace nav_detail {
/// min(target, v) for the braking speed v with v dt + v² / 2a = toStop (a = accel > 0, dt > 0), bit for
/// bit, taking the root only near the stop.
float BrakingCap(float target, float accel, float dt, float toStop);
/// The x and z of q * kForward, bit for bit; a turn about Y alone (every walking agent's) skips the
/// terms that come out zero.
inline Vec2 FacingXZ(Quat q) {
    if (BitsOf(q.x) == 0 && BitsOf(q.z) == 0 && std::isfinite(q.w) && std::isfinite(q.y)) {
        // glm's two cross products with x = z = +0 and finite w, y: every other term is a zero that
        // leaves these two as they are, signs of zero included.
        return Vec2(0.0f + q.y * q.w * 2.0f, 1.0f - q.y * q.y * 2.0f);
    }
    const Vec3 f = q * kForward;
    return Vec2(f.x, f.z);
}
/// True when the unit way (dx, dz) is surely within a frame's turn (of cosine reachCos) of the facing
/// an agent's rotation was set from (`given`, unit, on the ground): the facing read back from that
/// rotation strays from `given` by ~1e-5 at most, far less than the 1e-3 margin, except near -z, where the
/// rotation's half angle leaves no room.
inline bool SurelyWithinReach(Vec2 given, float dx, float dz, float reachCos) {
    return given.y > -0.99f && given.x * dx + given.y * dz >= reachCos + 1e-3f;
}
}  // namespace nav_detail

class NavAgent : public Component {
public:
    static constexpr int kMaxCorners =
        64;  ///< Corners kept per path; a longer path is re-planned at its end.

    float speed = 3.5f;           ///< Top speed. [m/s] [Limit: >= 0]
    float acceleration = 8.0f;    ///< Speeding up and braking. [m/s²] [Limit: > 0]
    float angularSpeed = 360.0f;  ///< Turning towards the moving direction. [deg/s] [Limit: >= 0]
    float stoppingDistance =
        0.0f;                 ///< Stops this far (along the path) before the destination. [m] [Limit: >= 0]
    bool autoBraking = true;  ///< Slows down to stop at the stopping point; off: arrives at full speed.
    bool updateRotation = true;  ///< Turns the object (about Y only) towards where it moves.
    bool isStopped = false;      ///< Holds the agent (velocity zero) without dropping its path.

    /// Plans a path from the object's position (one query; nothing happens when it is the destination
    /// already being followed). True when a full path was found; otherwise the agent stops, drops any
    /// path and pathStatus() says why. A disabled agent ignores the call and returns false.
    bool SetDestination(Vec3 target);
    /// Drops the path and stops at once.
    void ResetPath();
    /// Moves the object to the mesh point nearest to `position` (or to `position` itself when no mesh
    /// point is within the search box; then false) and drops the path.
    bool Warp(Vec3 position);

    Vec3 destination() const { return state_.destination; }
    /// Zero exactly whenever the agent is not moving (no path, arrived, stopped, disabled).
    Vec3 velocity() const { return state_.velocity; }
    /// True from a successful SetDestination until arrival, ResetPath, Warp or disabling.
    bool hasPath() const { return state_.hasPath; }
    /// Paths are planned at once, never in the background.
    bool pathPending() const { return false; }
    /// Along the path to its end; kept at arrival (<= stoppingDistance), 0 after ResetPath.
    float remainingDistance() const { return state_.remaining; }
    /// Result of the last query; None before any.
    NavPathStatus pathStatus() const { return state_.status; }
    int cornerCount() const { return state_.cornerCount; }
    /// Corner `i` of the path (0 is the start on the mesh), valid while hasPath().
    Vec3 corner(int i) const { return state_.corners[static_cast<size_t>(i)]; }
    /// The corner the agent is heading for.
    Vec3 steeringTarget() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Navigation;
    // Engine state, never copied: a copy starts still, with no path, and registers on its own.
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
        // What every frame reads comes first, on the cache lines after the component's own fields;
        // the corner tables last.
        int cornerCount = 0;
        int next = 0;            // corner being walked to
        bool truncated = false;  // the path goes on past the last corner kept
        bool hasPath = false;
        NavPathStatus status = NavPathStatus::None;
        Vec3 destination{0};
        Vec3 velocity{0};
        float currentSpeed = 0;
        float remaining = 0;
        Navigation* nav = nullptr;
        int slot = -1;
        // The distance aheadLength [m] from aheadFrom to corner aheadNext, measured at the end of the
        // last step, and the unit way there (aheadWay, when aheadWayKept: the distance is not ~0): the
        // next step starts from there unless something else moved the object.
        bool ahead = false;
        bool aheadWayKept = false;
        int aheadNext = 0;
        Vec3 aheadFrom{0};
        float aheadLength = 0;
        Vec3 aheadWay{0};
        // Turning, remembered from the last frame. `set`: setTurn is the rotation Turn asked for and
        // setRotation what the object got, so asking for it again would change nothing. `reach`: the
        // cosine and sine of the most a frame may turn, for reachDegrees [deg] (one dt after another).
        // setFacing: the unit facing on the ground setTurn was made from.
        bool set = false;
        bool reach = false;
        Quat setTurn{1, 0, 0, 0};
        Quat setRotation{1, 0, 0, 0};
        Vec2 setFacing{0, 1};
        float reachDegrees = 0;
        float reachCos = 1;
        float reachSin = 0;
        // The last path query and its answer, whose corners are still in `corners`: a query is a pure
        // function of these inputs, so asking again from the same spot (a cleaner waiting for a closed
        // room asks every frame) reuses the answer instead of querying.
        bool asked = false;
        Vec3 askedFrom{0};
        Vec3 askedTo{0};
        Vec3 askedExtents{0};
        uint16_t askedFlags = 0;
        uint32_t askedMesh = 0;  // Navigation::meshVersion()
        NavPathStatus answer = NavPathStatus::None;
        int answerCount = 0;
        bool answerTruncated = false;
        std::array<Vec3, kMaxCorners> corners;
        std::array<float, kMaxCorners> legs;  // legs[i]: from corner i - 1 to corner i [m]
    };

    /// One frame of movement; the navigation service calls it in the navigation phase.
    void Step(float dt);
    bool Plan(Vec3 from);
    float RemainingFrom(Vec3 position) const;
    /// RemainingFrom with the distance to the corner ahead already known.
    float RemainingWith(float toNext) const;
    void Stop();
    /// The rotation towards `direction` after this frame's turn, and the facing it is made from; false
    /// when the object has it already.
    bool Turn(const Transform& t, bool root, Vec3 direction, float dt, Quat& turned, Vec2& facing);

    State state_;
};

// Notes
// - The object's world position is the agent's position: it is read every frame, so a re-enabled
//   agent (or one moved by other code) starts from where its object stands. Heights come from the path.
// - Arrival: once the distance left along the path is <= stoppingDistance the agent stops with velocity
//   exactly zero and hasPath() false; remainingDistance() then still tells how far off it stopped.
// - A destination off the mesh snaps to the nearest mesh point within the surface's searchExtents; with
//   none there (or none near the start) the path status is None. A destination walled off or inside a
//   closed NavArea gives Partial: the agent does not move.
// - Disabling the agent drops its path; an agent with no path never moves its object.
