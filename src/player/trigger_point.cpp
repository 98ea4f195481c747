/*
 * Runs a timed interaction: an allowed entry fires its actions and may start a routine that fills
 * the image, waits and fires the main action. The routine handle records whether a preparation is
 * held, and an exit uses it to choose between the leave and cancel actions.
 */
#include "player/trigger_point.h"

#include <algorithm>

#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_image.h"

namespace {
constexpr float kEmptySeconds = 0.2f;  // the filler drains this fast after a cancel
}

bool TriggerPoint::Allows(int index) const {
    return std::find(playerIndexList.begin(), playerIndexList.end(), index) != playerIndexList.end();
}

void TriggerPoint::TriggerEnter(int _playerIndex) {
    if (!Allows(_playerIndex)) return;
    if (preparingRoutineHandle) return;
    activePlayerIndex = _playerIndex;
    actionAfter_EnterOnTrigger.Invoke();
    // Without canTake the entry actions still fire, but no preparation starts, so the exit runs
    // the leave actions.
    if (canTake) preparingRoutineHandle = StartRoutine(Preparing());
}

void TriggerPoint::TriggerExit(int _playerIndex) {
    if (!Allows(_playerIndex)) return;
    if (!preparingRoutineHandle) {
        actionAfter_LeaveTrigger.Invoke();
        return;
    }
    StopRoutine(preparingRoutineHandle);
    actionAfter_CancelPreparingTrigger.Invoke();
    if (UiImage* filler = fillerImg.Get()) {
        TweenManager& tweens = Tweens(world());
        tweens.Kill(filler);
        tweens.Fill(*filler, &filler->fillAmount, 0, kEmptySeconds);
    }
}

Routine TriggerPoint::Preparing() {
    if (UiImage* filler = fillerImg.Get()) filler->fillAmount = 0;
    // One copy serves both the fill and the wait, so a change to the field midway cannot put them
    // out of step.
    const float delay = delayOnTriggerPreparing;
    if (delay > 0) {
        if (UiImage* filler = fillerImg.Get()) {
            TweenManager& tweens = Tweens(world());
            tweens.Kill(filler);
            tweens.Fill(*filler, &filler->fillAmount, 1, delay).SetEase(Ease::Linear);
        }
        co_await WaitSeconds(delay);
        // Routines run before tweens in a frame: the fill's last step would land after this reset.
        if (UiImage* filler = fillerImg.Get()) {
            Tweens(world()).Kill(filler);
            filler->fillAmount = 0;
        }
    }
    // After a delay the handle is still held while these actions run, so an entry they cause is
    // ignored.
    actionAfter_StopOnTrigger.Invoke();
    preparingRoutineHandle = RoutineHandle();
}
