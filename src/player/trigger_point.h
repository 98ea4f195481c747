// TriggerPoint: an interaction point where a walker stands while a filler fills, then an action fires;
// leaving early cancels. The player uses walker index 0 (its playerIndex), cleaners index 1.
// Cost: nothing per frame; one routine and one fill tween per accepted entry.
#pragma once

#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "platform/serial/action_list.h"

class UiImage;

class TriggerPoint : public Component {
public:
    float delayOnTriggerPreparing = 0;  ///< Stay this long before the stop action; <= 0 fires at once. [s]
    std::vector<int> playerIndexList;   ///< Walker indices allowed here (0 player, 1 cleaners).
    int activePlayerIndex = 0;          ///< Walker that entered last and was accepted.
    bool canTake = false;  ///< Entering starts the preparation (rooms and the entrance switch it).
    ActionList actionAfter_EnterOnTrigger;          ///< An allowed walker entered.
    ActionList actionAfter_StopOnTrigger;           ///< The preparation completed: the point's main action.
    ActionList actionAfter_CancelPreparingTrigger;  ///< The walker left while the preparation ran.
    ActionList actionAfter_LeaveTrigger;            ///< The walker left after completion, or when none ran.
    Ref<UiImage> fillerImg;                         ///< Radial filler showing the preparation. [0..1]

    void TriggerEnter(int _playerIndex);
    void TriggerExit(int _playerIndex);
    /// A preparation handle is held (also after a zero-delay preparation, until the walker leaves).
    bool preparing() const { return static_cast<bool>(preparingRoutineHandle); }

private:
    bool Allows(int index) const;
    Routine Preparing();
    RoutineHandle preparingRoutineHandle;
};

// One preparation at a time: while a handle is held, further entries are ignored, and any allowed
// walker leaving ends it (it is not matched against activePlayerIndex). With a delay of 0 or less the
// preparation finishes inside the start call, before its handle is stored, so the handle stays set
// until the walker leaves, and that leaving counts as a cancel.
