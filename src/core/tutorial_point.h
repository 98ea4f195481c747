// TutorialPoint: a marker placed in the school for one tutorial step, with the visual shown while it is
// current. Cost: nothing per frame; one object activation on each show/hide.
#pragma once

#include "platform/scene/game_object.h"

class TutorialPoint : public Component {
public:
    int tutorialPointIndex = 0;                  ///< The step this marker belongs to. [Limit: >= 0]
    bool findInstantlyNextTutorialPoint = true;  ///< On completion, look for the next step's marker at once.
    bool saveStep = true;                        ///< On completion, store the new step number.
    Ref<GameObject> tutorialView;                ///< The visual; shown only while this is the current marker.

    /// Shows or hides `tutorialView`; a marker without a view does nothing.
    void SetViewShown(bool shown);

protected:
    void OnEnable() override;
};
