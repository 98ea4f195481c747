/*
 * Turns students entering a trigger into money items spawned one by one onto a pile, and hands
 * that pile to CollectPile when a pick-up starts.
 */
#include "students/fulis_damyreli.h"

#include "core/tutorial_controller.h"
#include "platform/physics/collider.h"
#include "platform/routine/waits.h"
#include "students/money_pile.h"

namespace {
constexpr float kItemPause = 0.05f;  // [s] between two items of one student's drop
}

void FulisDamyreli::FirstTick() {
    // A game that starts past the first step shows no tutorial pile.
    const TutorialController* tutorial = TutorialController::instance;
    if (tutorialMoney && tutorial && tutorial->activeTutorialIndex > 0) gameObject().SetActive(false);
}

void FulisDamyreli::OnTriggerEnter(Collider& other) {
    // `canDrop` is tested only on entry, so a drop already begun does not stop when the flag turns
    // false.
    if (other.gameObject().CompareTag("Student") && canDrop) StartRoutine(Drop());
}

Routine FulisDamyreli::Drop() {
    for (int i = 0; i < price; ++i) {
        SpawnMoney();
        co_await WaitSeconds(kItemPause);
    }
}

void FulisDamyreli::SpawnMoney() { StartRoutine(SpawnMoneyOnto(fuliStacker, Ref<Transform>(&transform()))); }

void FulisDamyreli::StartMoneyPickUp() {
    // CollectPile clears this flag while it runs and sets it at its end, which keeps two pick-ups
    // off one pile.
    if (moneyGetRoutineFinished)
        StartRoutine(CollectPile(fuliStacker, &moneyGetRoutineFinished, PileOwner::Dropper, tutorialMoney));
}
