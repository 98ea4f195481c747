// Money piles: one money item made at its source and put on a pile, and the pile's pick-up by the
// player item by item. The entrance and the rooms' droppers share both.
// Cost: an item costs one copy of the money template and two end-of-frame waits; a pick-up step moves
// `moneyBoxCountPerGet` items with two tweens each. Nothing runs per frame.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"

class Stacker;

/// Who owns a pile; the droppers pulse the player and vibrate per item, the entrance per step.
enum class PileOwner { Entrance, Dropper };

/// Makes one money item at `source`'s position and puts it on `pile` at the end of this frame.
/// Run the routine on the owner (StartRoutine), so it ends with it.
Routine SpawnMoneyOnto(Ref<Stacker> pile, Ref<Transform> source);

/// Moves `pile` to the player item by item until it is found empty; `finished` is false meanwhile.
/// `tutorialMoney`: a landing at 50 money or more completes the first tutorial step.
/// Steps 1 to 3 of the first pass run inside the start call, so the first items leave at once.
Routine CollectPile(Ref<Stacker> pile, bool* finished, PileOwner owner, bool tutorialMoney);

/// Items on a pile (its holder's children); 0 for a missing pile.
int PileCount(const Stacker* pile);
