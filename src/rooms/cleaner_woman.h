// CleanerWoman: a hired cleaner. Its queue holds the tidy points of messy things in the rooms it serves;
// it walks to the oldest one, sweeps there until the point's fill tidies it, and rests when the queue is
// empty. It steps on points as walker 1.
// Cost: per frame one or two distance tests and a few animator parameter writes; one path query per
// dispatch (every waiting time while there is work) and one when it sets out to rest. No allocation
// while the queue stays within the room it was given at creation.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"

class Animator;
class NavAgent;

class CleanerWoman : public Component {
public:
    bool goingToClean = false;    ///< Set out for a target; its waiting time has not run out.
    Ref<Transform> restingPlace;  ///< Where it waits with nothing to clean.
    Ref<NavAgent> agent;
    Ref<Animator> animator;                              ///< Bool "Walking"; triggers "GoBroom", "GoIdle".
    std::vector<Ref<GameObject>> womanGasasuftaveblebi;  ///< The queue of tidy points, oldest first.
    float mandziliGasasuftaveblamde = 0.5f;              ///< Arrival distance. [m] [Limit: >= 0]
    float dalodebisDro = 3;  ///< Waiting time per target; loaded from "DalodebisDro". [s] [Limit: >= 0]

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    void OnCreate() override;
    void FirstTick() override;
    void Tick() override;

private:
    Routine Work();
    bool Within(Vec3 point) const;
    void GoTo(Vec3 point);
    void Walking(bool on);
    void Trigger(const char* name);
    /// A destroyed point cannot be reached or tidied: it leaves the queue.
    void DropGoneTargets();
};

// The work routine (started on the first tick, so a cleaner that is hired later starts then):
// wait until there is a target and no dispatch runs; set out for the queue's first point; wait the
// waiting time; ready again. The destination is taken once per dispatch: a target tidied by someone else
// meanwhile is still walked to until the time ends, and a target still messy then is set out for again.
//
// Every frame, in this order: at the first target (within the arrival distance) -> trigger "GoBroom" and
// "Walking" off; with an empty queue -> "Walking" on, towards the resting place, and there -> trigger
// "GoIdle" and "Walking" off. Sweeping itself is the tidy point's fill: standing on it fires its actions.
//
// The triggers are set every frame the cleaner stands at its target or its resting place, so one stays set
// while the animator is in the state it leads to. The cleaner's animator in the game scene therefore has a
// way out of each state for every combination of the two triggers, consuming whatever is still set: a
// trigger left over from the last stop never sends it back into that state elsewhere. CleanerBroom shows
// the broom while the pose is the sweeping one.
