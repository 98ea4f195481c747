// TutorialController: the current tutorial step, its saved value, the current marker and the step events.
// Cost: nothing per frame; a marker search walks the active components once per step change.
#pragma once

#include <vector>

#include "core/tutorial_point.h"
#include "platform/scene/game_object.h"

class TutorialController : public Component {
public:
    /// The scene's tutorial, or null; set in OnCreate, cleared in OnDestroy.
    static inline TutorialController* instance = nullptr;

    /// The number of steps; `activeTutorialIndex` equals this once the tutorial is over.
    static constexpr int kStepCount = 12;

    bool tutrialEnabled = false;        ///< Master switch; off means no marker is ever selected.
    bool startTutorialAtStart = false;  ///< Select the current marker on the first tick.
    std::vector<Ref<TutorialPoint>> allTutorialPoints;  ///< Result of the last marker search.
    Ref<TutorialPoint> activeTutorialPoint;  ///< Current marker; kept after completion until the next search.
    int activeTutorialIndex = 0;             ///< Current step; scene value when none is saved. [Limit: 0..12]
    Ref<GameObject> handObject;              ///< Pointing hand of the upgrade step.
    Ref<GameObject> principlesOffice;        ///< The principal's office build site.

    /// Selects the marker of the current step, aims the player's indicator at it and shows it.
    void FindActiveTutorialPoint();
    /// Completes step `_index` (negative: whatever step is current). Calls for another step, or while
    /// no marker is current, are ignored, so callers may call it on every occurrence of their action.
    void OnCompleteTutorialStep(int _index);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void FirstTick() override;

private:
    void LoadStep();
    void AimIndicator(Transform* target);
};
