// PanelPose: scales a UI object by the panel pose of the animator on the same object, so that an
// animation set's PanelShow state grows the panel in (with a small overshoot) and its PanelHide state
// shrinks it out. Any other pose leaves it at full size.
// Cost: per late tick one pose read and one scale write.
#pragma once

#include "platform/scene/game_object.h"

class Animator;
struct Pose;

class PanelPose : public Component {
public:
    Ref<Animator> animator;  ///< Whose pose drives the scale; null: the animator on this object.

    /// The scale a pose gives: 0 at the start of PanelShow and the end of PanelHide, 1 otherwise.
    static float ScaleOf(const Pose& pose);

protected:
    void LateTick() override;
};
