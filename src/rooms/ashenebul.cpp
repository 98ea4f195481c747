/*
 * Completes four tutorial steps from the classroom and the toilet, two on being enabled and two by
 * checking each tick. Each counts only while the tutorial stands at that very step.
 */
#include "rooms/ashenebul.h"

#include "core/tutorial_controller.h"
#include "rooms/room_controller.h"
#include "rooms/room_places.h"

namespace {
constexpr int kClassroomBuiltStep = 1;
constexpr int kDesksStep = 3;
constexpr int kToiletBuiltStep = 9;
constexpr int kStallStep = 11;

bool AtStep(int step) {
    const TutorialController* tutorial = TutorialController::instance;
    return tutorial && tutorial->activeTutorialIndex == step;
}

void Complete(int step) {
    if (TutorialController* tutorial = TutorialController::instance) tutorial->OnCompleteTutorialStep(step);
}
}  // namespace

void AshenebulClassroom::OnEnable() {
    if (AtStep(kClassroomBuiltStep)) Complete(kClassroomBuiltStep);
}

void AshenebulClassroom::Tick() {
    if (const RoomController* r = room.Get(); r && AtStep(kDesksStep) && r->wignianiMagida == 4)
        Complete(kDesksStep);
}

void AshenebulToilet::OnEnable() {
    if (AtStep(kToiletBuiltStep)) Complete(kToiletBuiltStep);
}

void AshenebulToilet::Tick() {
    const TualetController* stall = tualet.Get();
    // Once tut is set below, later ticks end here.
    if (!stall || tut || !AtStep(kStallStep)) return;
    const GameObject* sign = stall->noTualet.Get();
    // A sign that is gone counts as hidden; one still showing keeps the step waiting.
    if (sign && sign->activeInHierarchy()) return;
    tut = true;
    Complete(kStallStep);
}
