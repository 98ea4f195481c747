// Indicator: the arrow carried by the player that turns towards the current tutorial marker.
// Cost: per frame two distances and one look-at while shown; no allocation.
#pragma once

#include "platform/scene/game_object.h"

class Indicator : public Component {
public:
    float distanceToHide = 0.0f;  ///< Hides at or within this ground-plane distance. [m] [Limit: >= 0]
    float maxDistanceToHide =
        0.0f;  ///< Hides beyond this straight-line distance, if enabled. [m] [Limit: >= 0]
    bool haveMaxDistance = false;  ///< Enables `maxDistanceToHide`.
    Ref<GameObject> indicatorObj;  ///< The arrow that is shown, hidden and turned.
    Ref<Transform> target;         ///< The current marker; written only by the tutorial controller.

protected:
    void LateTick() override;
};
