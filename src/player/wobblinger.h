// Wobblinger: makes a stacked item trail a point with a lag that grows with its height in the pile.
// Cost: per frame while enabled, two blends and one sibling-index lookup (O(siblings)); no allocation.
#pragma once

#include "platform/scene/scene.h"

class Wobblinger : public Component {
public:
    Ref<Transform> target;          ///< The point the item trails (set by SetUpWobblinger).
    float rotationSpeed = 0;        ///< Rotation blend rate. [1/s] [Limit: >= 0]
    float followSpeed = 0;          ///< Follow rate of the bottom item. [1/s] [Limit: >= 0]
    float multiplier = 0;           ///< Drop of the follow rate per position in the pile. [1/s]
    float minFixedFollowSpeed = 0;  ///< Lowest follow rate. [1/s] [Limit: >= 0]
    float fixedFollowSpeed = 0;     ///< Follow rate in use (computed by SetUpWobblinger). [1/s]
    float offset = 0;               ///< Height step per position in the pile. [m]

    void SetUpWobblinger(Transform* _target, float _offset);

protected:
    void Tick() override;
};

// Items are laid out with this component disabled (templates set "enabled": false); a stacker enables it
// when an animated placement ends, and from then on the item places itself and layouts skip it.
