/*
 * Keeps a line of students in front of the school and brings them in from its head. A spawning
 * routine pulls the line forward and fills empty queue points. Entering the entrance point checks
 * whether a classroom can take a student; completing it picks a room for the head, finds it a
 * place and moves it to the inside list, while its money items follow over time. The two student
 * lists and the queue points' child counts are the shared state: an admission empties the head
 * point, which the spawner takes as its cue to move the line.
 */
#include "students/order_area.h"

#include <string>

#include "core/game_manager.h"
#include "core/tutorial_controller.h"
#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/routine/waits.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "player/stacker.h"
#include "player/trigger_point.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"
#include "rooms/room_places.h"
#include "students/customer.h"
#include "students/money_pile.h"
#include "students/place_assignment.h"
#include "students/room_manager.h"
#include "students/room_tests.h"

namespace {
constexpr float kSpawnDistance = 6;      // [m] a new student walks in from this far along its point's forward
constexpr float kFillingPause = 1;       // [s] real time between the queue points of one filling
constexpr float kRearmPause = 0.1f;      // [s] the entrance point's collider stays off this long
constexpr float kMotherLifetime = 2.5f;  // [s] a released mother walks this long, then is gone
constexpr float kPulseScale = 1.05f;     // an admitted student's short pulse
constexpr float kPulseSeconds = 0.1f;    // [s] each half of it
constexpr float kDeskPause = 0.05f;      // [s] between money items: classroom, cafeteria, playground
constexpr float kStallPause = 1;         // [s] a toilet pays one item a second
constexpr float kFullTextScale = 1.3f;   // the "FULL" pulse
constexpr float kBlinkTail = 0.8f;       // [s] the refusal's last step lasts T + this
// Used in two tests: the desk and student counts of one room in CheckIfCanTakeStudents, and 4
// students per full classroom in RefusalBlink.
constexpr int kDesksPerClassroom = 4;    // a classroom admits while all its desks hold a book
constexpr int kLetStudentsInStep = 4;    // the tutorial step that the fourth admission completes
constexpr int kStudentsBeforeStep = 3;
// Completed by MoneyPickUp once the entrance's pile is collected, provided studentMoney is set.
constexpr int kCollectStudentMoneyStep = 5;
constexpr size_t kInsideListRoom = 64;  // students inside before the list grows

void PlayHaptic(const char* name) {
    if (GameManager* gm = GameManager::instance) gm->hapticManager.PlayHaptic(name);
}

void SetWalking(const Ref<Animator>& animator, bool on) {
    if (Animator* a = animator.Get()) a->SetBool("Walking", on);
}

// Erasing keeps the survivors in order, so index 0 of the waiting line is still the head
// afterwards.
template <class T>
void DropDead(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& s) { return !s; });
}

}  // namespace

// --- the line ------------------------------------------------------------------------------------------

void OrderArea::FirstTick() {
    // Room for the whole line and a full school, so admissions do not grow the lists as they go.
    activeCustomersList.reserve(static_cast<size_t>(QueuePointCount()));
    for (int i = 0; i < QueuePointCount(); ++i) customersPoints->GetChild(i)->ReserveChildren(1);
    shignitMyofiStudentebi.reserve(kInsideListRoom);
    if (Transform* inside = shignitMyofiStudentebisParent.Get())
        inside->ReserveChildren(static_cast<int>(kInsideListRoom));
    StartRoutine(Spawning());
}

// Missing customersPoints counts as no queue points. That keeps the loops over them from running
// and holds Spawning at its wait, so neither reaches GetChild through a null reference.
int OrderArea::QueuePointCount() const { return customersPoints ? customersPoints->childCount() : 0; }

Routine OrderArea::Spawning() {
    co_await WaitRealtime(delayOnStart);
    for (;;) {
        // Dead students are dropped inside the test itself, so a destroyed one frees its slot
        // without an admission. Once the wait ends there is at least one queue point, which makes
        // GetChild(0) below valid.
        co_await WaitUntil([this] {
            DropDeadStudents();
            return static_cast<int>(activeCustomersList.size()) < QueuePointCount();
        });
        // The line closes up before the filling starts, so the free points are at the tail and new
        // students, appended to the list, stand in list order.
        if (customersPoints->GetChild(0)->childCount() == 0) MoveLineUp();
        StartRoutine(Filling());
        // This pause does not wait for Filling. With 5 points a filling lasts 5 s, so a shorter
        // delay lets two fillings overlap; the child count test in Filling stops them from using
        // the same point twice.
        co_await WaitRealtime(world().random().Range(minDelayEachOrder, maxDelayEachOrder));
    }
}

// List index and queue point index are matched again here. If the head of a line of 5 is admitted,
// the other four get indices 0 to 3 and move to points 0 to 3, leaving point 4 empty for the
// filling that follows.
void OrderArea::MoveLineUp() {
    for (size_t i = 0; i < activeCustomersList.size(); ++i) {
        Customer* student = activeCustomersList[i].Get();
        Transform* point = customersPoints ? customersPoints->GetChild(static_cast<int>(i)) : nullptr;
        if (!student || !point) continue;
        student->transform().SetParent(point, true);
        student->MoveAtPoint();
    }
}

// The pause comes after occupied points too, so a filling takes one second per queue point however
// many students it makes.
Routine OrderArea::Filling() {
    for (int i = 0; i < QueuePointCount(); ++i) {
        Transform* point = customersPoints->GetChild(i);
        if (point && point->childCount() == 0) SpawnCustomer(point);
        co_await WaitRealtime(kFillingPause);
    }
}

void OrderArea::SpawnCustomer(Transform* spawnPoint) {
    if (!spawnPoint || !customerTemplate) {
        Log::Warning(Format("Entrance \"%s\": no %s to make a student", gameObject().name.c_str(),
                            spawnPoint ? "customerTemplate" : "queue point"));
        return;
    }
    GameObject* copy = world().Spawn(customerTemplate, spawnPoint);
    copy->transform().SetLocalPosition(Vec3(0, 0, kSpawnDistance));
    Customer* student = copy->GetComponent<Customer>();
    if (!student) {
        Log::Warning(Format("Entrance \"%s\": customerTemplate has no Customer", gameObject().name.c_str()));
        // A copy left under the queue point would count as its child and keep the point occupied,
        // although no student in the list stands there.
        world().Destroy(copy);
        return;
    }
    activeCustomersList.emplace_back(student);
}

void OrderArea::DropDeadStudents() {
    DropDead(activeCustomersList);
    DropDead(shignitMyofiStudentebi);
}

// Prunes the waiting line as well as the inside list, and TakeStudentIn relies on that before it
// reads the head.
int OrderArea::InsideCount() {
    DropDeadStudents();
    return static_cast<int>(shignitMyofiStudentebi.size());
}

// Without a RoomManager the capacity is 0, so TakeStudentIn admits nobody.
int OrderArea::Capacity() const {
    return RoomManager::instance ? RoomManager::instance->maximumRamdeniStudentSheidzlebaShignit : 0;
}

void OrderArea::RefreshCapacityText(int insideCount) {
    UiText* text = capacityText.Get();
    if (!text) return;
    // A negative argument asks for a fresh count, while 0 is a real value and is shown as it is.
    const int inside = insideCount >= 0 ? insideCount : InsideCount();
    text->SetText(std::to_string(inside) + "/" + std::to_string(Capacity()));
}

// --- admission -----------------------------------------------------------------------------------------

void OrderArea::TakeStudentIn() {
    if (InsideCount() >= Capacity()) return;
    if (TutorialController* tutorial = TutorialController::instance;
        tutorial && tutorial->tutrialEnabled && InsideCount() == kStudentsBeforeStep &&
        tutorial->activeTutorialIndex == kLetStudentsInStep)
        tutorial->OnCompleteTutorialStep(kLetStudentsInStep);
    if (activeCustomersList.empty()) return;
    // The reference is to the student itself, not to its slot in the list, so it stays usable
    // after Admit removes the slot. The head needs no null test because InsideCount above has
    // already dropped dead entries.
    Customer& student = *activeCustomersList.front();
    // A head that was left waiting for a stall, seat or spot still has its room. Choosing again
    // would add it to that room's student list a second time and repeat the pulse and haptic.
    if (!student.archeuliRoom) ChooseRoom(student);
    if (student.archeuliRoom) AssignPlace(student);
    StartRoutine(RearmTrigger());
}

// The first room in list order that EntranceAccepts passes is taken, and each room refused before
// it starts a blink of its own. If room 0 refuses and room 1 accepts, one blink plays and the
// student still gets room 1. The caller ignores the result and looks at archeuliRoom instead.
bool OrderArea::ChooseRoom(Customer& student) {
    RoomManager* registry = RoomManager::instance;
    if (!registry) return false;
    // The list is read by index: a refusal feedback never changes it, but a room may be gone.
    for (size_t i = 0; i < registry->classroomControllers.size(); ++i) {
        RoomController* room = registry->classroomControllers[i].Get();
        if (!room) continue;
        if (!EntranceAccepts(*room)) {
            StartRoutine(RefusalBlink());
            continue;
        }
        RefreshCapacityText(InsideCount() + 1);  // counted before it is inside
        PlayHaptic("ChildPickup");
        Transform& body = student.transform();
        // The second half of the pulse starts after this call has returned, so the callback holds
        // a Ref it can test rather than a reference to a body that may be gone.
        const Ref<Transform> pulsed(&body);
        Tweens(world())
            .Scale(body, Vec3(kPulseScale), kPulseSeconds)
            .SetEase(Ease::Linear)
            .OnComplete([pulsed] {
                if (Transform* t = pulsed.Get())
                    Tweens(t->gameObject().world()).Scale(*t, Vec3(1), kPulseSeconds).SetEase(Ease::Linear);
            });
        SetWalking(student.animator, true);
        student.archeuliRoom = Ref<RoomController>(room);
        // From here the student counts towards the room's occupancy in CheckIfCanTakeStudents,
        // even while it still waits at the head for a free place.
        room->students.emplace_back(&student);
        return true;
    }
    return false;
}

// Needs archeuliRoom to be set, as it is dereferenced untested. The room kinds are separate flags
// checked one after another, not exclusive cases.
void OrderArea::AssignPlace(Customer& student) {
    RoomController& room = *student.archeuliRoom;
    if (room.hasMagidas) {
        AdmitAndPay(student, kDeskPause);
        if (MagidaController* desk = TakePlaceAt(room.magidaControllers, room.magidaIndex))
            student.archeuliMagida = Ref<MagidaController>(desk);
        if (const MagidaController* desk = student.archeuliMagida.Get()) {
            student.SendTo(desk->skami.Get());
            student.goingToClassRoom = true;
        }
    }
    if (room.isTualet) AssignStall(student, room);
    // A taken seat or spot leaves the student at the head with its room kept, as a busy stall does:
    // admitted without one it would stand inside for ever, counted against the school's capacity.
    if (room.isCafeteria) {
        // The place is secured before AdmitAndPay runs, so a failed attempt moves no student and
        // starts no money.
        if (CafeteriaController* seat = TakePlaceAt(room.cafeteriaControllers, room.dasadjomIndex)) {
            AdmitAndPay(student, kDeskPause);
            student.archeuliCafeteria = Ref<CafeteriaController>(seat);
            seat->Claim(student);
        }
        if (const CafeteriaController* seat = student.archeuliCafeteria.Get()) {
            student.SendTo(seat->tefshisAsagebi.Get());
            student.goingToCafeteria = true;
        } else {
            RefreshCapacityText();  // it was counted before it was taken in
        }
    }
    if (room.isPlayground) {
        if (PlaygroundController* spot = TakePlaceAt(room.playgroundControllers, room.satamashoIndex)) {
            AdmitAndPay(student, kDeskPause);
            student.archeuliPlayground = Ref<PlaygroundController>(spot);
            spot->Claim(student);
        }
        if (const PlaygroundController* spot = student.archeuliPlayground.Get()) {
            student.SendTo(spot->satamasho.Get());
            student.goingtoPlayground = true;
        } else {
            RefreshCapacityText();
        }
    }
}

void OrderArea::AdmitAndPay(Customer& student, float pause) {
    Admit(student);
    StartRoutine(MoneyDrop(Ref<Customer>(&student), pause));
    SetWalking(student.animator, true);
}

void OrderArea::AssignStall(Customer& student, RoomController& room) {
    // An index past the last stall starts over: with 3 stalls, 3 becomes 0. An empty list also
    // gives 0, for which PlaceAt returns null.
    if (room.tualetIndex >= static_cast<int>(room.tualetControllers.size())) room.tualetIndex = 0;
    TualetController* stall = PlaceAt(room.tualetControllers, room.tualetIndex);
    // A busy stall, or one without paper, leaves the student at the head with its room kept.
    if (stall && !stall->isTaken && !stall->needTualetisQagald) {
        student.archeuliTualet = Ref<TualetController>(stall);
        stall->Reserve(student);
        Admit(student);
        StartRoutine(MoneyDrop(Ref<Customer>(&student), kStallPause));
        student.goingToTualet = true;
        SetWalking(student.animator, true);
        // The index stops at ramdenStudentsItevs - 1. With a value of 4 it goes 0, 1, 2, 3 and
        // stays at 3, unless the list has 3 stalls or fewer and the wrap above resets it.
        if (room.tualetIndex < room.ramdenStudentsItevs - 1) ++room.tualetIndex;
    }
    if (const TualetController* held = student.archeuliTualet.Get()) student.SendTo(held->tualeti.Get());
}

void OrderArea::Admit(Customer& student) {
    TweenManager& tweens = Tweens(world());
    // A head still walking onto its point is put there first: its walk must not pull it back later.
    tweens.Kill(&student.transform(), true);
    // Leaving the queue point's children is what frees the point: Spawning and Filling go by child
    // counts, not by the list.
    student.transform().SetParent(shignitMyofiStudentebisParent.Get(), true);
    shignitMyofiStudentebi.emplace_back(&student);
    RemoveOne(activeCustomersList, Ref<Customer>(&student));
    ReleaseMother(student);
}

void OrderArea::ReleaseMother(Customer& student) {
    GameObject* mother = student.deda.Get();
    if (!mother) return;
    // She is detached first, so that she walks to the exit on her own instead of being carried
    // along by the child.
    mother->transform().SetParent(nullptr, true);
    SetWalking(student.dedaAnimator, true);
    if (NavAgent* agent = mother->GetComponent<NavAgent>()) {
        agent->SetEnabled(true);
        if (RoomManager* registry = RoomManager::instance; registry && registry->leavePoint)
            agent->SetDestination(registry->leavePoint->position());
    }
    StartRoutine(MotherGone(Ref<GameObject>(mother), Ref<Customer>(&student)));
}

Routine OrderArea::MotherGone(Ref<GameObject> mother, Ref<Customer> student) {
    co_await WaitSeconds(kMotherLifetime);
    GameObject* m = mother.Get();
    if (!m) co_return;  // gone with her child already
    // Put away with her child rather than destroyed: a student copy that lost a part could not be
    // reused by the template pool, and every admission would make a new one.
    if (Customer* child = student.Get()) {
        m->SetActive(false);
        m->transform().SetParent(&child->transform(), false);
    } else {
        world().Destroy(m);
    }
}

// Drops one item per unit of roomPrice, reading student and room anew each time, so payment ends
// when either is gone. A price of 10 at a 0.05 s pause puts the last item out after about 0.45 s;
// at a toilet's 1 s pause it takes 9 s. A price of 0 drops nothing.
Routine OrderArea::MoneyDrop(Ref<Customer> student, float pause) {
    for (int i = 0;; ++i) {
        const Customer* s = student.Get();
        const RoomController* room = s ? s->archeuliRoom.Get() : nullptr;
        if (!room || i >= room->roomPrice) co_return;
        SpawnMoney();
        co_await WaitSeconds(pause);
    }
}

void OrderArea::SpawnMoney() { StartRoutine(SpawnMoneyOnto(kidMoneyStacker, Ref<Transform>(&transform()))); }

// Switching the volume off and on again lets a player who is still standing there trigger the
// point for the next student.
Routine OrderArea::RearmTrigger() {
    if (BoxCollider* volume = triggerCollider.Get()) volume->SetEnabled(false);
    co_await WaitSeconds(kRearmPause);
    if (BoxCollider* volume = triggerCollider.Get()) volume->SetEnabled(true);
}

// --- the entry check and its feedback ----------------------------------------------------------------

void OrderArea::CheckIfCanTakeStudents() {
    if (InsideCount() == Capacity()) StartRoutine(FullSchoolBlink());
    bool allowed = false;
    if (RoomManager* registry = RoomManager::instance)
        for (const Ref<RoomController>& r : registry->classroomControllers) {
            RoomController* room = r.Get();
            if (!room) continue;
            // Destroyed students would otherwise still count in size() below and could make a room
            // look full.
            DropDead(room->students);
            Log::Debug(std::to_string(room->wignianiMagida));
            // One matching room is enough. With 4 in wignianiMagida and no dirt, 3 students still
            // allow an admission and 4 do not.
            if (room->wignianiMagida == kDesksPerClassroom &&
                static_cast<int>(room->students.size()) <= kDesksPerClassroom - 1 && !room->dirtyRoom)
                allowed = true;
        }
    TriggerPoint* point = triggerCollider ? triggerCollider->GetComponent<TriggerPoint>() : nullptr;
    if (point) point->canTake = allowed;
    if (!allowed) StartRoutine(RefusalBlink());
}

// Three pulses to blockColor and back, without a wait after the last one. At a step of 0.2 s that
// is 5 waits, so the count replaces "FULL" after about 1 s, while the final fade is still running.
Routine OrderArea::FullSchoolBlink() {
    const float step = orderBlockTime;
    if (UiText* text = capacityText.Get()) text->SetText("FULL");
    for (int pulse = 0; pulse < 3; ++pulse) {
        if (UiText* text = capacityText.Get()) {
            TweenManager& tweens = Tweens(world());
            tweens.Colour(*text, &text->color, blockColor, step).SetEase(Ease::InExpo);
            tweens.Scale(text->transform(), text->transform().localScale() * kFullTextScale, step)
                .SetEase(Ease::Linear);
        }
        co_await WaitSeconds(step);
        if (UiText* text = capacityText.Get()) {
            TweenManager& tweens = Tweens(world());
            tweens.Colour(*text, &text->color, defaultColor, step).SetEase(Ease::InExpo);
            tweens.Scale(text->transform(), Vec3(1), step).SetEase(Ease::Linear);
        }
        if (pulse < 2) co_await WaitSeconds(step);
    }
    RefreshCapacityText();
}

Routine OrderArea::RefusalBlink() {
    RoomManager* registry = RoomManager::instance;
    const int inside = InsideCount();
    const int full = registry ? static_cast<int>(registry->savseClassroomControllers.size()) : 0;
    // With 2 full classrooms the limit is 8: 5 students inside give a single blink, while 8 go on
    // to the loop, which blinks once per dirty classroom and not at all if none is dirty.
    if (inside == 0 || inside < kDesksPerClassroom * full) {
        co_await Blink();
        co_return;
    }
    // One blink per dirty classroom, the list read afresh after every blink.
    for (size_t i = 0; (registry = RoomManager::instance) && i < registry->classroomControllers.size(); ++i)
        if (const RoomController* room = registry->classroomControllers[i].Get(); room && room->dirtyRoom)
            co_await Blink();
}

// Five colour steps and a longer last one: at 0.2 s per step, 5 x 0.2 + (0.2 + 0.8) = 2 s, during
// which the hint stays visible.
Routine OrderArea::Blink() {
    const float step = orderBlockTime;
    if (GameObject* hint = noBookParticle.Get()) hint->SetActive(true);
    if (UiImage* image = orderTrigger.Get()) image->fillAmount = 1;
    const RgbaF colours[] = {blockColor, defaultColor, blockColor, defaultColor, blockColor};
    for (const RgbaF& colour : colours) {
        if (UiImage* image = orderTrigger.Get())
            Tweens(world()).Colour(*image, &image->color, colour, step).SetEase(Ease::InExpo);
        co_await WaitSeconds(step);
    }
    if (UiImage* image = orderTrigger.Get()) {
        Tweens(world()).Colour(*image, &image->color, enterColor, step).SetEase(Ease::InExpo);
        image->fillAmount = 0;
    }
    co_await WaitSeconds(step + kBlinkTail);
    if (GameObject* hint = noBookParticle.Get()) hint->SetActive(false);
}

// --- the entrance's money pile -------------------------------------------------------------------------

void OrderArea::StartMoneyPickUp() {
    // CollectPile holds the flag false while it runs, so entering the point again cannot start a
    // second routine on the same pile.
    if (moneyGetRoutineFinished) StartRoutine(MoneyPickUp());
}

Routine OrderArea::MoneyPickUp() {
    // The last argument is false because this routine handles its own tutorial step below, after
    // the pile has been found empty.
    co_await CollectPile(kidMoneyStacker, &moneyGetRoutineFinished, PileOwner::Entrance, false);
    TutorialController* tutorial = TutorialController::instance;
    if (!studentMoney || !tutorial || tutorial->activeTutorialIndex != kCollectStudentMoneyStep) co_return;
    if (GameObject* office = tutorial->principlesOffice.Get()) office->SetActive(true);
    tutorial->OnCompleteTutorialStep(kCollectStudentMoneyStep);
}
