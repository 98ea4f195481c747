// Animation sets: the states, transitions and parameters an animator runs, as scene data.
// Cost: plain records; an animator compiles its set once (indices instead of names) when it binds it.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/pose.h"

enum class AnimParamKind { Float, Bool, Trigger };

/// How a condition reads its parameter.
enum class AnimConditionMode {
    True,     ///< bool is true (or trigger is set)
    False,    ///< bool is false (or trigger is not set)
    Greater,  ///< float > threshold
    Less,     ///< float < threshold
    Trigger,  ///< trigger is set (or bool is true); a transition that fires consumes it
};

struct AnimParam {
    std::string name;
    AnimParamKind kind = AnimParamKind::Float;
    float defaultFloat = 0;    ///< Start value of a float parameter.
    bool defaultBool = false;  ///< Start value of a bool parameter (triggers always start unset).
    bool operator==(const AnimParam&) const = default;
};

/// Calls `method` (a bound method without arguments) on the object's components at `time` of the clip.
struct AnimEvent {
    float time = 0;  ///< Seconds into the clip. [s] [Limit: 0..clip length]
    std::string method;
    bool operator==(const AnimEvent&) const = default;
};

struct AnimState {
    std::string name;
    PoseKind pose = PoseKind::Idle;
    float length = 1;  ///< Clip length. [s] [Limit: > 0]
    bool loop = true;
    float speed = 1;  ///< Clip rate multiplier. [Limit: >= 0]
    std::vector<AnimEvent> events;
    bool operator==(const AnimState&) const = default;
};

struct AnimCondition {
    std::string param;
    AnimConditionMode mode = AnimConditionMode::True;
    float threshold = 0;  ///< For Greater and Less.
    bool operator==(const AnimCondition&) const = default;
};

/// From one state (or "any") to another when every condition holds (and the exit time has come).
struct AnimTransition {
    std::string from = "any";  ///< a state name, or "any" for every state
    std::string to;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;     ///< Normalized clip time to leave at; looping clips: each loop. [Limit: >= 0]
    float duration = 0.1f;  ///< Crossfade. [s] [Limit: >= 0]
    bool toSelf = false;    ///< An "any" transition may restart the state it is in.
    bool operator==(const AnimTransition&) const = default;
};

struct AnimationSet {
    std::string name;          ///< for logs
    std::string defaultState;  ///< entered first; empty: the first state
    std::vector<AnimParam> params;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    bool operator==(const AnimationSet&) const = default;
};

// Transitions are checked once per update, after the clip time advanced: "any" transitions first, then
// the current state's, each in list order; the first whose conditions all hold fires. With hasExitTime a
// non-looping clip may leave once its normalized time reached exitTime (min 1); a looping clip only in
// the frame its time passes exitTime, exitTime + 1, exitTime + 2, ... A transition with no conditions
// and no exit time fires at once.
