// OverviewCamera: F6 shows the whole school from a camera high above and F6 again goes back to the
// game's cameras, for a look at what has been built (and for the picture of it).
// Cost: one key test per frame.
#pragma once

#include <vector>

#include "platform/camera/virtual_camera.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

class OverviewCamera : public Component {
public:
    Ref<VirtualCamera> camera;  ///< The camera above the school; at priority 0 it never wins on its own.
    int livePriority = 50;      ///< Its priority while shown, above the game's 0 and 1. [Limit: > 1]
    std::vector<Ref<GameObject>> hideWhileShowing;  ///< Hidden from above (the joystick, labels sized for
                                                    ///< the close view); shown again on the way back.

    bool showing() const { return showing_; }

protected:
    void Tick() override;

private:
    bool showing_ = false;
};
