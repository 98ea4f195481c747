// CleanerWoman: a hired cleaner. Its queue holds the tidy points of messy things in the rooms it serves.
// Cost: per frame a distance test while working.
#pragma once

#include <vector>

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
    float dalodebisDro = 3;                              ///< Waiting time per target. [s] [Limit: >= 0]
};
