// WorldPanel: pins a rect of a canvas over a world object (price labels over build sites, fill rings
// over interaction points). Its rect's anchors collapse to the projected point.
// Cost: one projection per panel per layout (a few dozen multiplies); nothing allocates.
#pragma once

#include "platform/math.h"
#include "platform/scene/ref.h"
#include "platform/ui/ui_element.h"

class WorldPanel : public UiElement {
public:
    Ref<Transform> target;  ///< The object to follow; none (or inactive): hidden.
    Vec3 worldOffset{0};    ///< Added to the target's position, world axes. [m]

    /// The world point the panel follows; false when there is no active target.
    bool WorldPoint(Vec3& out) const;
};

// The Ui lays the panel's object out as if its parent rect were the single pixel where the main camera
// sees target + worldOffset: the UiRect's anchoredPosition then offsets from that pixel (canvas units),
// its pivot picks which point of the rect sits there and its size keeps the canvas scale. The panel and
// everything below it are hidden while that point is behind the camera (or there is no camera).
