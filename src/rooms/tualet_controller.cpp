/*
 * Runs one toilet stall: its reservation, each student's use, and the time it spends out of
 * service for lack of paper. `Reserve` claims the stall, and `StartTualeting` waits for paper,
 * counts the use and sends the student home. `Tick` turns a full count into the out-of-paper state
 * and takes the stall off its room's list. `ReceiveTualetQagald` throws a roll from the player's
 * stack, and `PaperLanded` puts the stall back in service when it arrives.
 */
#include "rooms/tualet_controller.h"

#include "platform/anim/animator.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_manager.h"
#include "player/player_controller.h"
#include "player/resource.h"
#include "player/stacker.h"
#include "player/trigger_point.h"
#include "player/wobblinger.h"
#include "presentation/camera_shaker.h"
#include "rooms/room_controller.h"
#include "rooms/room_helpers.h"
#include "students/customer.h"
#include "students/room_manager.h"

namespace {
constexpr float kPaperFlight = 0.8f;   // [s]
constexpr float kPaperJumpHeight = 4;  // [m]
constexpr float kMoneyWindowSeconds = 4;

void SetVolume(const Ref<SphereCollider>& volume, bool on) {
    if (SphereCollider* v = volume.Get()) v->SetEnabled(on);
}
}  // namespace

// Only the direct parent is searched for the room. Without one `ownerRoom` stays null, and the
// steps that need a room are skipped.
void TualetController::FirstTick() {
    if (Transform* parent = transform().parent())
        ownerRoom = parent->gameObject().GetComponent<RoomController>();
    StartRoutine(CheckerIfStudentIsComing());
}

Routine TualetController::CheckerIfStudentIsComing() {
    for (;;) {
        co_await WaitUntil([this] { return studentIsComing; });  // the routine ends with its stall
        // Drops an announcement that no reservation or seated student backs. While the stall is in
        // use the flag is left for `StartTualeting` to clear.
        if (!isTaken && !hasStudent) {
            Log::Info("gaanule studentiscoming");
            studentIsComing = false;
        }
    }
}

// The claim is unconditional and replaces an earlier reserver, so the caller has to pick a free
// stall first.
void TualetController::Reserve(Customer& who) {
    isTaken = true;
    reserver = &who;
}

// The last test rejects a student who has since been given a different stall.
bool TualetController::ReserverStillComing() const {
    const Customer* s = reserver.Get();
    return s && s->goingToTualet && !s->leavingSchool && s->archeuliTualet.Get() == this;
}

void TualetController::Tick() {
    RoomController* room = ownerRoom.Get();
    if (needTualetisQagald) {
        // `chacha` makes the removal happen once per shortage; otherwise the room's index would be
        // reset every frame until paper arrives.
        if (!chacha) {
            chacha = true;
            if (room) {
                RemoveOne(room->tualetControllers, Ref<TualetController>(this));
                // The list has just become shorter, so the old index might lie past its end: with
                // three stalls and index 2, removing one leaves only 0 and 1.
                room->tualetIndex = 0;
            }
        }
        rooms::SetActive(noTualet, true);
        if (TriggerPoint* point = giveTualetisQagaldTrigger.Get()) point->gameObject().SetActive(true);
    } else {
        rooms::SetActive(noTualet, false);
        if (TriggerPoint* point = giveTualetisQagaldTrigger.Get()) point->gameObject().SetActive(false);
    }
    // This runs after the branch above, so a stall that has just used up its paper leaves the list
    // and shows its sign on the next tick.
    if (naxmar == ramdenXmarebashiGaiwevs) {
        if (TriggerPoint* point = giveTualetisQagaldTrigger.Get()) point->canTake = true;
        needTualetisQagald = true;
    }
    // `hasStudent` with an empty `student` means the seated student was destroyed during the use.
    if (isTaken && hasStudent && !student) {
        isTaken = false;
        hasStudent = false;
    }
    // A student sent here that is removed, or sent home, before it arrives must not hold the stall.
    if (isTaken && !hasStudent && reserver.handle().index != 0 && !ReserverStillComing()) {
        // A non-zero handle index shows that a reserver was set, even if it has since been
        // destroyed and `Get` returns null. A stall taken without any reserver is not released
        // here.
        isTaken = false;
        reserver = nullptr;
    }
}

void TualetController::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Student")) return;
    // `ToiletDoor` derives its angle from this state's progress: halfway through the clip the sine
    // is 1 and the door stands at `openAngle`, and at the end it is shut again.
    if (Animator* door = ToiletAnimator.Get()) door->Play("ToiletOpen");
}

Routine TualetController::StartTualeting() {
    // Each use serves the student who started it: a second student sent to the same stall replaces
    // `student`, and must neither be sent home by the first use nor leave the first one sitting.
    const Ref<Customer> user = student;
    const Ref<TualetController> self(this);
    // A destroyed stall also ends the wait, and the check after each wait then leaves before any
    // member is touched.
    co_await WaitUntil([self] {
        const TualetController* stall = self.Get();
        return !stall || !stall->needTualetisQagald;
    });
    if (!self) co_return;
    SetVolume(karebisTrigger, false);
    co_await WaitSeconds(tualetingTime);
    if (!self) co_return;

    studentIsComing = false;
    // Capped at the limit because `Tick` compares with ==, and a count that went past it would
    // never trigger the shortage.
    if (naxmar < ramdenXmarebashiGaiwevs) naxmar += 1;
    RoomController* room = ownerRoom.Get();
    if (Customer* s = user.Get()) rooms::SendStudentHome(*s, room);
    if (!student || student == user) {  // nobody else sat down meanwhile
        SetVolume(karebisTrigger, true);
        // Relies on `SendStudentHome` having run first: the user is now marked as leaving and no
        // longer counts as coming, while another student who reserved the stall meanwhile keeps
        // the claim.
        isTaken = ReserverStillComing();
        hasStudent = false;
        student = nullptr;
    }
    if (room) room->isFull = false;
    // The window is the stall's own: the leaving student may be removed before it closes.
    StartRoutine(MoneyWindow());
}

// The room is looked up again after the wait, since it may be gone by then; `SetDropper` accepts
// null.
Routine TualetController::MoneyWindow() {
    rooms::SetDropper(ownerRoom.Get(), true);
    co_await WaitSeconds(kMoneyWindowSeconds);
    rooms::SetDropper(ownerRoom.Get(), false);
}

// Throws the last roll on the stack and does nothing when there is none. The stall stays out of
// paper during the flight; only the landing resets it.
void TualetController::ReceiveTualetQagald() {
    PlayerController* player = PlayerController::instance;
    Stacker* stack = player ? player->stackerToiletPapers.Get() : nullptr;
    Transform* holder = stack ? stack->collector.Get() : nullptr;
    if (!holder || holder->childCount() == 0) return;
    SetVolume(karebisTrigger, true);

    Transform* roll = holder->GetChild(holder->childCount() - 1);
    // Detaching shortens the stack at once, so another call during the flight takes the next roll.
    roll->SetParent(nullptr, true);
    if (Wobblinger* sway = roll->gameObject().GetComponent<Wobblinger>()) world().Destroy(sway);
    if (Resource* resource = roll->gameObject().GetComponent<Resource>())
        rooms::SetActive(resource->trail, true);

    TweenManager& tweens = Tweens(world());
    // Must come before the new tweens: older ones would keep moving the roll, and a later kill
    // would stop the flight too.
    tweens.Kill(roll);
    tweens.Rotate(*roll, Vec3(0, 0, 360), kPaperFlight);
    const Vec3 landing = paperReceivePoint ? paperReceivePoint->position() : transform().position();
    Ref<TualetController> self(this);
    Ref<GameObject> flying(&roll->gameObject());
    tweens.Jump(*roll, landing, kPaperJumpHeight, 1, kPaperFlight)
        .SetEase(Ease::Linear)
        .OnComplete([self, flying] {
            TualetController* stall = self.Get();
            GameObject* r = flying.Get();
            if (stall && r) stall->PaperLanded(*r);
        });
}

void TualetController::PaperLanded(GameObject& roll) {
    if (Resource* resource = roll.GetComponent<Resource>()) rooms::SetActive(resource->trail, false);
    rooms::PlayHaptic("BookThrow");
    const Vec3 landing = paperReceivePoint ? paperReceivePoint->position() : transform().position();
    rooms::SpawnPickupEffect(world(), landing);
    if (PlayerController* player = PlayerController::instance)
        if (CameraShaker* shaker = player->GetComponent<CameraShaker>()) shaker->VitomShake();
    // Also releases a `StartTualeting` that is waiting for paper.
    needTualetisQagald = false;
    rooms::SetActive(noTualet, false);
    // Set only if `Tick` took the stall off the list, so the stall is added back once and never
    // listed twice.
    if (chacha) {
        chacha = false;
        if (RoomController* room = ownerRoom.Get()) {
            const Ref<RoomController> block(room);
            room->tualetControllers.emplace_back(this);
            if (RoomManager* registry = RoomManager::instance;
                registry && !Contains(registry->roomControllers, block))
                registry->roomControllers.push_back(block);
        }
    }
    // Has to be reset together with `needTualetisQagald`, or the next `Tick` would find the count
    // at its limit and declare a new shortage.
    naxmar = 0;
    world().Destroy(&roll);
    if (TriggerPoint* point = giveTualetisQagaldTrigger.Get()) {
        point->gameObject().SetActive(false);
        point->canTake = false;
    }
}

// `dasacle` is the squashed height and `defaulscl` the height it returns to.
void TualetController::Scaler() { rooms::SquashFirstChild(*this, dasacle, defaulscl); }
