// What an animator shows this frame: a procedural pose kind, how far into its clip, and a crossfade.
// Cost: a plain value, copied by the renderer.
#pragma once

/// The procedural poses a renderer knows how to draw. Characters use the first ones, UI panels the
/// Panel ones; Custom is for game code that reads the animator itself.
enum class PoseKind {
    Idle,       ///< standing, breathing
    Walk,       ///< leg and arm swing
    Run,        ///< faster, wider swing
    Sit,        ///< seated at a desk
    SitWrite,   ///< seated, one arm writing
    Carry,      ///< standing, arms forward holding a stack
    CarryWalk,  ///< walking with arms forward
    Sweep,      ///< broom strokes
    Wave,       ///< one arm waving
    Jump,       ///< crouch and hop
    SlideDown,  ///< seated with straight legs, leaning back, arms up
    SwingSit,   ///< seated, hands up on the ropes, legs swinging
    PanelShow,  ///< a UI panel growing in
    PanelHide,  ///< a UI panel shrinking out
    Custom,     ///< nothing built in
};

struct Pose {
    PoseKind kind = PoseKind::Idle;  ///< the current state's pose
    float phase = 0;                 ///< Position in the clip; wraps for looping clips. [0..1]
    float weight = 1;                ///< Weight of `kind`; the rest is `fromKind` (crossfade). [0..1]
    float speed = 1;                 ///< Clip rate this frame: animator speed × state speed. [Limit: >= 0]
    PoseKind fromKind = PoseKind::Idle;  ///< the previous state's pose while weight < 1
    float fromPhase = 0;                 ///< the previous state's phase while weight < 1 [0..1]
};
