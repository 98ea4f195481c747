// CameraLooker: turns its object to face the player camera (main slot 0) every frame.
// Cost: one look-at per frame while `look` is on.
#pragma once

#include "platform/scene/component.h"

class CameraLooker : public Component {
public:
    bool look = true;  ///< Face the player camera every frame.

protected:
    void LateTick() override;
};
