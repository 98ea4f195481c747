// KedlebisChamwevi: walls that lower and rise on their own, for walls that belong to no room (the
// office's, a hallway's); bind its two operations to a zone's enter and leave actions.
// Cost: one scale tween per wall per call; nothing per frame.
#pragma once

#include <vector>

#include "platform/scene/game_object.h"

class KedlebisChamwevi : public Component {
public:
    bool kedlebiChaweulia = false;                  ///< Kept for scene data; nothing reads it.
    float ramdenzeChaiwios = 0;                     ///< Height scale of a lowered wall. [Limit: >= 0]
    float chawevisDro = 0;                          ///< Time to lower or raise the walls. [s] [Limit: >= 0]
    std::vector<Ref<Transform>> chasaweviKedlebi;   ///< The walls that lower.
    std::vector<Ref<GameObject>> gasaqrobiObjects;  ///< Hidden while the walls are down, by wall index.

    void KedlebisChaweva();
    void KedlebisAweva();
};
