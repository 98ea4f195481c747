#include "rooms/cafeteria_controller.h"

#include "platform/fx/particle_effect.h"
#include "platform/scene/world.h"
#include "rooms/cafeteriis_magida.h"
#include "rooms/dasalagebeli.h"
#include "rooms/room_controller.h"
#include "rooms/room_helpers.h"
#include "students/customer.h"

namespace {
constexpr float kPlateCountResetSeconds = 1;  // a second plate before this makes the table messy
constexpr float kMoneyWindowSeconds = 3;
}  // namespace

void CafeteriaController::FindOwnerRoom() {
    // Seats grouped under a holder object keep the room the scene names.
    if (Transform* parent = transform().parent())
        if (RoomController* room = parent->gameObject().GetComponent<RoomController>()) ownerRoom = room;
}

void CafeteriaController::Claim(Customer& who) {
    isTaken = true;
    claimant = &who;
    claimed = true;
}

void CafeteriaController::Tick() {
    if (!isTaken || !claimed) return;
    const Customer* s = claimant.Get();
    if (s && s->archeuliCafeteria.Get() == this && !s->leavingSchool) return;
    // A seat whose student was removed before its meal ended would stay taken for good.
    claimed = false;
    claimant = nullptr;
    isTaken = false;
    hasStudent = false;
    student = nullptr;
    if (RoomController* room = ownerRoom.Get(); room && room->dasadjomIndex > 0) --room->dasadjomIndex;
}

Routine CafeteriaController::StartCafeteriaEating() {
    const Ref<CafeteriaController> self(this);
    co_await WaitUntil([self] {
        const CafeteriaController* seat = self.Get();
        return !seat || seat->hasStudent;
    });
    if (!self) co_return;
    const Ref<Customer> eater = student;
    if (CafeteriisMagida* table = cafeMagida.Get()) ++table->danagvianebuliTefsh;
    rooms::Play(eatingParticle);
    co_await WaitSeconds(cafeteriaTime);
    if (!self) co_return;

    Customer* s = eater.Get();
    if (s) rooms::SetActive(s->plate, false);
    rooms::Stop(eatingParticle);
    if (CafeteriisMagida* table = cafeMagida.Get(); table && table->danagvianebuliTefsh > 1) {
        if (Dasalagebeli* mess = table->GetComponent<Dasalagebeli>()) mess->CleanDown();
        needsCleaning = true;
    }
    RoomController* room = ownerRoom.Get();
    if (s) rooms::SendStudentHome(*s, room);
    if (room) --room->dasadjomIndex;
    isTaken = false;
    hasStudent = false;
    student = nullptr;
    claimed = false;
    // The rest is the seat's own: the leaving student may be removed before the plate count resets,
    // and a count that never resets would make every later meal at this table messy.
    StartRoutine(AfterMeal());
}

Routine CafeteriaController::AfterMeal() {
    co_await WaitSeconds(kPlateCountResetSeconds);
    if (CafeteriisMagida* table = cafeMagida.Get()) table->danagvianebuliTefsh = 0;
    RoomController* room = ownerRoom.Get();
    if (room) room->isFull = false;
    rooms::SetDropper(room, true);
    co_await WaitSeconds(kMoneyWindowSeconds);
    rooms::SetDropper(ownerRoom.Get(), false);
}
