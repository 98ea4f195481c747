// StickWalker: walks the player with the on-screen joystick, as a thumb does, along a path planned over
// the school's floor plan. The plan is the navigation mesh's path query, asked over every area, open or
// not: the map a player has in mind of floors, walls and doors (the player walks into a closed room to
// pay its site; students cannot). It only pushes pointer events into the input service.
// Cost: one path query (~5 µs) per plan; per frame a few vector operations; no allocation.
#pragma once

#include <cstdint>

#include "platform/math.h"

class World;

class StickWalker {
public:
    static constexpr int kMaxCorners = 128;
    static constexpr float kCornerReached = 0.45f;  ///< [m] a corner on the way counts as passed
    static constexpr float kStandReached = 0.3f;    ///< [m] from the spot to stand on
    static constexpr float kStuckAfter = 1.0f;      ///< [s] of walking that moved less than kStuckMoved
    static constexpr float kStuckMoved = 0.25f;     ///< [m]
    static constexpr int kGiveUpAfter = 6;          ///< stuck checks in a row before the walk is given up

    /// Plans a walk from `from` to `to` (ground positions).
    void WalkTo(World& world, Vec3 from, Vec3 to);
    /// Steers for this frame; true once the player stands at the destination (the finger is lifted).
    bool Step(World& world, Vec3 player, double time);
    /// A floor point about `distance` [m] from `spot` that a walk from `from` reaches, to step off a spot's
    /// trigger and onto it again; false when none of eight directions has one.
    bool FindStepAside(World& world, Vec3 spot, Vec3 from, float distance, Vec3& out);
    /// Lifts the finger; the walk is over.
    void Stop(World& world);
    /// The walk got stuck too often and was given up.
    bool gaveUp() const { return stuckChecks_ >= kGiveUpAfter; }
    bool walking() const { return walking_; }
    Vec3 destination() const { return destination_; }

private:
    void Plan(World& world, Vec3 from);
    void Push(World& world, Vec3 worldDirection, float deflection = 1);
    void Lift(World& world);

    Vec3 corners_[kMaxCorners];
    int cornerCount_ = 0;
    int next_ = 0;
    Vec3 destination_{0};
    bool walking_ = false;
    bool fingerDown_ = false;
    double checkAt_ = -1;  // [s] next stuck check
    Vec3 checkFrom_{0};
    int stuckChecks_ = 0;
    double sidestepUntil_ = -1;  // [s]
    Vec3 sidestep_{0};
    Vec3 lastPlayer_{0};  // where the last step began
};

// Stuck: a walk that moves less than kStuckMoved in kStuckAfter plans again from where the player
// stands; the second time in a row it first steps aside for a moment (left and right by turns), since a
// capsule wider than the mesh's clearance can catch on a door's corner.
