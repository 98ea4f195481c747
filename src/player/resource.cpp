/*
 * Hands a pick-up to a stack once, then waits in a routine for its movement to end before
 * crediting the resource.
 */
#include "player/resource.h"

#include "core/game_manager.h"
#include "platform/log.h"
#include "platform/tween/tween_manager.h"
#include "player/player_controller.h"
#include "player/stacker.h"

void Resource::GotToStacker(Stacker* stacker) {
    if (pickedUp) return;
    if (!stacker) {
        Log::Warning(Format("Resource \"%s\": GotToStacker without a stack", gameObject().name.c_str()));
        return;
    }
    // Set only after the null check, so a call without a stack can be repeated with a valid one.
    pickedUp = true;
    if (PlayerController* player = PlayerController::instance) player->PlayerScaler();
    stacker->ReceiveItem(false, &transform(), false);
    StartRoutine(CountWhenLanded());
}

Routine Resource::CountWhenLanded() {
    // The layout skips an item that is still in flight, and this wait lasts until that flight
    // ends.
    co_await WaitWhile([this] { return Tweens(world()).IsTweening(&transform()); });
    // An index outside the resource list is refused there with one warning.
    if (GameManager* gm = GameManager::instance)
        gm->resourcesManager.UpdateResourceCount(resourceCount, resourceIndex);
    co_await EndOfFrame();
}
