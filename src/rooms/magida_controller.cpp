/*
 * Runs one desk through a cycle of book, lesson, mess and tidying. ReceiveBook throws the player's
 * top book, and BookLanded, called when the flight ends, raises the room's book count; once that
 * count is 4 the room starts StartLearning on its desks. The lesson ends by making the desk messy,
 * which enters it in the room's tidy list, and by sending the student on. CleanUp takes the desk
 * off that list again. Counts and lists live in the room, so a step changed here affects the
 * room's frame rules too.
 */
#include "rooms/magida_controller.h"

#include "core/tutorial_controller.h"
#include "platform/fx/particle_effect.h"
#include "platform/routine/waits.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_manager.h"
#include "player/player_controller.h"
#include "player/resource.h"
#include "player/stacker.h"
#include "player/trigger_point.h"
#include "player/wobblinger.h"
#include "rooms/room_controller.h"
#include "rooms/room_helpers.h"
#include "students/customer.h"
#include "students/order_area.h"
#include "students/room_manager.h"

namespace {
constexpr int kDeskStep = 3;               // books are refused before the desk step of the tutorial
constexpr float kBookFlight = 0.8f;        // [s]
constexpr float kBookJumpHeight = 4;       // [m]
constexpr float kToiletLeaveSeconds = 20;  // a student sent to a stall is removed sooner
constexpr float kOtherLeaveSeconds = 30;

int TutorialStep() {
    const TutorialController* tutorial = TutorialController::instance;
    // With no tutorial the step count itself is returned, which lies past the desk step, so books
    // are accepted and the arrow is left alone.
    return tutorial ? tutorial->activeTutorialIndex : TutorialController::kStepCount;
}
}  // namespace

void MagidaController::FirstTick() {
    if (const RoomController* room = ownerRoom.Get()) learningTime = room->lessonLearningTime;
}

void MagidaController::ReceiveBook() {
    PlayerController* player = PlayerController::instance;
    Stacker* stack = player ? player->stacker.Get() : nullptr;
    Transform* holder = stack ? stack->collector.Get() : nullptr;
    RoomController* room = ownerRoom.Get();
    // dirtyRoom keeps books away until the last entry in the room's tidy list is gone, even though
    // StartLearning turns the give trigger on earlier.
    if (!holder || holder->childCount() == 0 || !room || room->dirtyRoom || TutorialStep() < kDeskStep)
        return;

    Transform* item = holder->GetChild(holder->childCount() - 1);
    item->SetParent(nullptr, true);
    if (Wobblinger* sway = item->gameObject().GetComponent<Wobblinger>()) world().Destroy(sway);
    Resource* resource = item->gameObject().GetComponent<Resource>();
    if (resource) rooms::SetActive(resource->trail, true);

    TweenManager& tweens = Tweens(world());
    tweens.Kill(item);
    tweens.Rotate(*item, Quat(1, 0, 0, 0), kBookFlight);
    const Vec3 landing = bookReceivePoint ? bookReceivePoint->position() : transform().position();
    // The flight outlives this call by 0.8 s, so the callback holds Refs and tests both; a raw
    // pointer could outlast the desk or the book.
    Ref<MagidaController> self(this);
    Ref<GameObject> book(&item->gameObject());
    tweens.Jump(*item, landing, kBookJumpHeight, 1, kBookFlight)
        .SetEase(Ease::Linear)
        .OnComplete([self, book] {
            MagidaController* desk = self.Get();
            GameObject* b = book.Get();
            if (desk && b) desk->BookLanded(*b);
        });
    // Switched off at the throw, not at the landing, so the desk is not given a second book during
    // the flight. StartLearning switches it on again.
    if (TriggerPoint* point = giveBookTrigger.Get()) point->gameObject().SetActive(false);
    if (TutorialStep() == kDeskStep) rooms::SetActive(tutorialArrow, false);
}

void MagidaController::BookLanded(GameObject& book) {
    if (Resource* resource = book.GetComponent<Resource>()) rooms::SetActive(resource->trail, false);
    rooms::PlayHaptic("BookThrow");
    const Vec3 landing = bookReceivePoint ? bookReceivePoint->position() : transform().position();
    rooms::SpawnPickupEffect(world(), landing);
    Scaler();
    rooms::SetActive(needBookIcon, false);
    needBook = false;
    if (RoomController* room = ownerRoom.Get()) ++room->wignianiMagida;
    rooms::SetActive(bookObj, true);
    world().Destroy(&book);
}

void MagidaController::Scaler() { rooms::SquashFirstChild(*this, dasacle, defaulscl); }

Routine MagidaController::StartLearning() {
    Ref<MagidaController> self(this);
    // The count must be 4 and this desk's own student seated. A destroyed desk also ends the wait,
    // and the test after it then leaves the routine.
    co_await WaitUntil([self] {
        const MagidaController* desk = self.Get();
        const RoomController* room = desk ? desk->ownerRoom.Get() : nullptr;
        return !desk || (room && room->wignianiMagida == 4 && desk->hasStudent);
    });
    if (!self) co_return;
    airiosTuara = true;
    rooms::Play(listeningParticle);
    co_await WaitSeconds(learningTime);
    if (!self) co_return;

    rooms::Stop(listeningParticle);
    CleanDown();
    Ref<Customer> leaving = student;
    OrderArea* area = RoomManager::instance ? RoomManager::instance->mimgebiArea.Get() : nullptr;
    if (area) RemoveOne(area->shignitMyofiStudentebi, leaving);
    if (RoomController* room = ownerRoom.Get()) {
        // Set to 0, not lowered by one: four desks finishing together write the same value.
        // Clearing the count along with startSwavling keeps the room from starting another lesson
        // at once.
        room->wignianiMagida = 0;
        room->startSwavling = false;
        RemoveOne(room->students, leaving);
    }
    co_await WaitSeconds(world().random().Range(0.3f, 0.7f));
    if (!self) co_return;

    if (Customer* s = leaving.Get()) {
        // The choice comes first because the delay depends on it: 20 s if the student now has a
        // stall, otherwise 30 s.
        s->ChooseOtherRoom();
        world().Destroy(&s->gameObject(), s->archeuliTualet ? kToiletLeaveSeconds : kOtherLeaveSeconds);
    }
    if (TriggerPoint* point = giveBookTrigger.Get()) point->gameObject().SetActive(true);
    if (RoomController* room = ownerRoom.Get()) --room->magidaIndex;
    needBook = true;
    isTaken = false;
    hasStudent = false;
    student = nullptr;
    area = RoomManager::instance ? RoomManager::instance->mimgebiArea.Get() : nullptr;
    if (area) area->RefreshCapacityText();
}

void MagidaController::CleanUp() {
    rooms::Stop(cleaningParticle);
    rooms::SetActive(needBookIcon, true);
    rooms::SwapModels(dasalagebeli, dalagebuli, startScale, Ease::Linear);
    rooms::Play(sparkle);
    if (RoomController* room = ownerRoom.Get())
        RemoveOne(room->Gasasuftaveblebi, Ref<GameObject>(&gameObject()));
}

// Adds one entry to the room's tidy list per lesson, and CleanUp removes one; the room counts as
// dirty while any entry is left.
void MagidaController::CleanDown() {
    rooms::SetActive(bookObj, false);
    rooms::SwapModels(dalagebuli, dasalagebeli, startScale, Ease::InExpo);
    if (RoomController* room = ownerRoom.Get()) room->Gasasuftaveblebi.emplace_back(&gameObject());
}

void MagidaController::CleaningParticle() { rooms::Play(cleaningParticle); }
void MagidaController::StopCleaningParticle() { rooms::Stop(cleaningParticle); }
