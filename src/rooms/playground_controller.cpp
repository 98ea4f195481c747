/*
 * Runs one play on a slide, swing or chair and gives the spot back afterwards. Claim ties the spot
 * to a student; StartPlaygroundPlaying waits for the arrival, poses the student, times the play
 * and leaves the toy messy. Tick covers two other cases: it frees a spot whose claimant vanished
 * or went elsewhere, and takes a messy spot out of the room's list. A finished play and a lost
 * claimant both lower the room's satamashoIndex, and claimed keeps them from both doing it.
 */
#include "rooms/playground_controller.h"

#include "platform/anim/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_manager.h"
#include "rooms/dasalagebeli.h"
#include "rooms/room_controller.h"
#include "rooms/room_helpers.h"
#include "students/customer.h"

namespace {
constexpr float kLadderSeconds = 0.5f;  // [s] at the top of the slide before the run
constexpr float kRunSeconds = 1;        // [s] the run down the slide
const Vec3 kSlideFacing{0, -40, 0};     // [deg] local Euler angles
const Vec3 kSwingFacing{0, 225, 0};
const Vec3 kChairFacing{0, 0, 0};

void SetBool(Customer& s, const char* name, bool value) {
    if (Animator* a = s.animator.Get()) a->SetBool(name, value);
}

void SetAgent(Customer& s, bool on) {
    if (NavAgent* a = s.agent.Get()) a->SetEnabled(on);
}
}  // namespace

void PlaygroundController::Claim(Customer& who) {
    isTaken = true;
    claimant = &who;
    // Kept apart from the Ref, which reads as null once the student is destroyed; the flag still
    // tells Tick that the spot was held.
    claimed = true;
}

void PlaygroundController::Tick() {
    if (isTaken && claimed) {
        const Customer* s = claimant.Get();
        if (!s || s->archeuliPlayground.Get() != this || s->leavingSchool) {
            // A spot whose student was removed before its play ended would stay taken for good.
            claimed = false;
            claimant = nullptr;
            isTaken = false;
            hasStudent = false;
            student = nullptr;
            // Tested against 0 because a spot turning messy resets the index, and lowering it
            // after that would make it negative.
            if (RoomController* room = ownerRoom.Get(); room && room->satamashoIndex > 0)
                --room->satamashoIndex;
        }
    }
    if (!needsCleaning || chacha) return;
    // Makes the removal happen once per mess instead of on each frame.
    chacha = true;
    if (RoomController* room = ownerRoom.Get()) {
        RemoveOne(room->playgroundControllers, Ref<PlaygroundController>(this));
        room->satamashoIndex = 0;
    }
}

Routine PlaygroundController::StartPlaygroundPlaying() {
    const Ref<PlaygroundController> self(this);
    co_await WaitUntil([self] {
        const PlaygroundController* spot = self.Get();
        return !spot || spot->hasStudent;
    });
    if (!self) co_return;
    const Ref<Customer> player = student;
    Customer* s = player.Get();
    // An empty slideFinish skips the ladder and the run, as front() and back() need an entry.
    if (s && isSlide && !slideFinish.empty()) {
        SetAgent(*s, false);
        if (const Transform* top = slideStart.Get()) s->transform().SetPosition(top->position());
        s->transform().SetLocalEulerAngles(kSlideFacing);
        // These 0.5 s come on top of playgroundTime: at the default 5 s a slide takes 5.5 s, and
        // its 1 s run falls within the 5.
        co_await WaitSeconds(kLadderSeconds);
        if (!self) co_return;
        s = player.Get();
        if (s) {
            if (const Transform* first = slideFinish.front().Get())
                s->transform().SetPosition(first->position());
            SetBool(*s, "Slide", true);
            s->transform().SetLocalEulerAngles(kSlideFacing);
            // The run is one straight glide from the first point to the last; the points between only
            // shape the slide's look.
            if (const Transform* last = slideFinish.back().Get())
                Tweens(world()).Move(s->transform(), last->position(), kRunSeconds).SetEase(Ease::Linear);
        }
    }
    if (s && isSwing) {
        s->transform().SetLocalEulerAngles(kSwingFacing);
        SetBool(*s, "SwingSit", true);
    }
    if (s && isChair) {
        s->transform().SetLocalEulerAngles(kChairFacing);
        SetBool(*s, "ChairSit", true);
    }
    co_await WaitSeconds(playgroundTime);
    if (!self) co_return;

    s = player.Get();
    if (s) SetAgent(*s, true);
    if (Dasalagebeli* toy = dasalagebeliObject.Get()) toy->CleanDown();
    RoomController* room = ownerRoom.Get();
    if (s) {
        SetBool(*s, "Slide", false);
        SetBool(*s, "SwingSit", false);
        SetBool(*s, "ChairSit", false);
        rooms::SendStudentHome(*s, room);
    }
    if (room) --room->satamashoIndex;
    isTaken = false;
    hasStudent = false;
    student = nullptr;
    // Cleared in the same step that lowers satamashoIndex, so Tick does not release the spot again
    // and lower the index twice.
    claimed = false;
}
