#include "students/customer.h"

#include "core/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/nav/nav_agent.h"
#include "platform/render/character_look.h"
#include "platform/tween/tween_manager.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"
#include "rooms/room_places.h"
#include "students/order_area.h"
#include "students/place_assignment.h"
#include "students/room_manager.h"
#include "students/room_tests.h"

namespace {
constexpr float kTurnSeconds = 0.1f;  // [s] sitting down turns the student this fast
constexpr int kLargestDraw = 100;     // the choice after a lesson draws 0..100, both included
// [m] An agent brakes to a stop about its stopping distance short of the goal, and the mesh lifts it a
// little: without this slack a student stopping at exactly that distance would never arrive.
constexpr float kArrivalSlack = 0.01f;

void PlayHaptic(const char* name) {
    if (GameManager* gm = GameManager::instance) gm->hapticManager.PlayHaptic(name);
}

enum class NextRoom { Nothing, Toilet, Cafeteria, Playground, Home };
}  // namespace

// --- activation and the walk onto a queue point ------------------------------------------------------

void Customer::OnEnable() {
    // The registry knows the admission area; a scene without one is searched (that allocates).
    if (const RoomManager* registry = RoomManager::instance; registry && registry->mimgebiArea) {
        orderArea = registry->mimgebiArea;
    } else {
        const std::vector<OrderArea*> areas = world().FindAll<OrderArea>();
        orderArea = Ref<OrderArea>(areas.empty() ? nullptr : areas.front());
    }
    Random& random = world().random();
    const int r = random.Range(0, 255);
    const int g = random.Range(0, 255);
    const int b = random.Range(0, 255);
    ChangeCustomerColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255);
    MoveAtPoint();
}

void Customer::ChangeCustomerColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (CharacterLook* body = mesh.Get()) body->shirt = RgbaF{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void Customer::MoveAtPoint() {
    Tweens(world()).LocalMove(transform(), Vec3(0), moveTime).SetEase(Ease::Linear);
    Walking(true);
    if (Animator* mother = dedaAnimator.Get()) mother->SetBool("Walking", true);
    Invoke("OnFinishMove", moveTime);
}

void Customer::OnFinishMove() {
    Walking(false);
    if (Animator* mother = dedaAnimator.Get()) mother->SetBool("Walking", false);
}

void Customer::SetBool(const char* name, bool value) {
    if (Animator* a = animator.Get()) a->SetBool(name, value);
}

// --- arrival -----------------------------------------------------------------------------------------

namespace {
// Still under way: it arrives nowhere this frame, whatever the distance.
bool UnderWay(const NavAgent& a) { return a.hasPath() && !(a.velocity() == Vec3(0)); }
}  // namespace

void Customer::Tick() {
    // Most frames of a walk end here: without an agent, or with one under way, every check of
    // pathComplete() finds no arrival and does nothing.
    if (!goingToClassRoom && !goingToTualet && !goingToCafeteria && !goingToTefshAgeba &&
        !goingtoPlayground && !leavingSchool)
        return;
    if (const NavAgent* a = agent.Get(); !a || UnderWay(*a)) return;
    pathComplete();
}

bool Customer::Arrived(float distance) const {
    const NavAgent* a = agent.Get();
    if (!a) return false;
    if (UnderWay(*a)) return false;
    const Vec3 d = a->destination() - a->transform().position();
    const float reach = distance + kArrivalSlack;
    return glm::dot(d, d) <= reach * reach;
}

bool Customer::pathComplete() {
    if (goingToClassRoom && Arrived(classroomMandzili)) {
        goingToClassRoom = false;
        if (MagidaController* desk = archeuliMagida.Get()) {
            desk->student = Ref<Customer>(this);
            desk->hasStudent = true;
        }
        Walking(false);
        SetBool("Sitting", true);
        Tweens(world()).LocalRotate(transform(), Vec3(0, -180, 0), kTurnSeconds);
    }
    if (goingToTualet && Arrived(tualetisMandzili)) {
        goingToTualet = false;
        TualetController* stall = archeuliTualet.Get();
        if (stall) {
            stall->student = Ref<Customer>(this);
            stall->hasStudent = true;
        }
        Walking(false);
        SetBool("Sitting", true);
        Tweens(world()).LocalRotate(transform(), Vec3(0, 180, 0), kTurnSeconds);
        if (stall) StartRoutine(stall->StartTualeting());
    }
    if (goingToCafeteria && Arrived(cafeMandzili)) {
        goingToCafeteria = false;
        CafeteriaController* seat = archeuliCafeteria.Get();
        if (seat) {
            seat->student = Ref<Customer>(this);
            seat->hasStudent = true;
        }
        SetBool("Holding", true);
        if (GameObject* tray = plate.Get()) tray->SetActive(true);
        goingToTefshAgeba = true;
        if (seat) SendTo(seat->magida.Get());
    }
    if (goingToTefshAgeba && Arrived(cafeMandzili)) {
        goingToTefshAgeba = false;
        SetBool("Holding", false);
        SetBool("Sitting", true);
        if (CafeteriaController* seat = archeuliCafeteria.Get()) StartRoutine(seat->StartCafeteriaEating());
    }
    if (goingtoPlayground && Arrived(playgroundMandzili)) {
        goingtoPlayground = false;
        PlaygroundController* spot = archeuliPlayground.Get();
        if (spot) {
            spot->student = Ref<Customer>(this);
            spot->hasStudent = true;
        }
        Walking(false);
        if (spot) StartRoutine(spot->StartPlaygroundPlaying());
    }
    if (leavingSchool && Arrived(agent ? agent->stoppingDistance : 0)) {
        leavingSchool = false;
        // The desk has usually scheduled this student's end already, and a second Destroy would wait
        // for that time: at the exit it goes now.
        if (gameObject().destroyPending())
            world().DestroyImmediate(&gameObject());
        else
            world().Destroy(&gameObject());
    }
    return false;
}

void Customer::SendTo(const Transform* point) {
    NavAgent* a = agent.Get();
    if (a && point) a->SetDestination(point->position());
}

// --- the choice after a lesson -----------------------------------------------------------------------

void Customer::GanulebaYvelafris() {
    archeuliCafeteria = nullptr;
    archeuliMagida = nullptr;
    archeuliPlayground = nullptr;
    archeuliRoom = nullptr;
    archeuliTualet = nullptr;
    SetBool("Sitting", false);
    Walking(true);
}

void Customer::ChooseOtherRoom() { ChooseOtherRoomWithDraw(world().random().Range(0, kLargestDraw + 1)); }

void Customer::ChooseOtherRoomWithDraw(int draw) {
    GanulebaYvelafris();
    NextRoom next = NextRoom::Nothing;
    if (draw <= tualetisProcent)
        next = NextRoom::Toilet;
    else if (draw <= cafeteriaProcent)
        next = NextRoom::Cafeteria;
    else if (draw <= playgroundProcent)
        next = NextRoom::Playground;
    else if (draw <= wasvlisProcent)
        next = NextRoom::Home;
    if (next == NextRoom::Nothing) return;  // a draw above every threshold: it stays where it is

    RoomManager* registry = RoomManager::instance;
    RoomController* room = nullptr;
    if (registry && next != NextRoom::Home)
        // Only the first room of the kind is asked, even when a later one could take the student.
        for (const Ref<RoomController>& r : registry->roomControllers) {
            const RoomController* candidate = r.Get();
            if (!candidate) continue;
            if ((next == NextRoom::Toilet && candidate->isTualet) ||
                (next == NextRoom::Cafeteria && candidate->isCafeteria) ||
                (next == NextRoom::Playground && candidate->isPlayground)) {
                room = r.Get();
                break;
            }
        }
    if (!room || !ChoiceAccepts(*room)) {
        wasvla = true;
    } else {
        PlayHaptic("ChildPickup");
        Walking(true);
        archeuliRoom = Ref<RoomController>(room);
        room->students.emplace_back(this);
    }
    if (wasvla) GoHome();
    RoomController* chosen = archeuliRoom.Get();
    if (!chosen) return;
    if (chosen->isTualet) ChooseStall(*chosen);
    bool placed = true;
    if (chosen->isCafeteria) placed = ChooseSeat(*chosen);
    if (chosen->isPlayground) placed = ChooseSpot(*chosen);
    if (placed) return;
    // The seat or spot its room's next-place index names is taken: with none to walk to it would
    // stand where it is for ever, counted inside, so it goes home as when no room takes it.
    const Ref<Customer> self(this);
    RemoveOne(chosen->students, self);
    archeuliRoom = nullptr;
    wasvla = true;
    GoHome();
}

void Customer::GoHome() {
    leavingSchool = true;
    Walking(true);
    SetBool("Sitting", false);
    if (RoomManager* registry = RoomManager::instance) SendTo(registry->leavePoint.Get());
}

void Customer::ChooseStall(RoomController& room) {
    const int stalls = static_cast<int>(room.tualetControllers.size());
    if (room.tualetIndex >= stalls) room.tualetIndex = 0;
    // Unlike at the entrance the stall's isTaken is not asked: two students may share a stall.
    if (TualetController* stall = PlaceAt(room.tualetControllers, room.tualetIndex);
        stall && !stall->needTualetisQagald) {
        archeuliTualet = Ref<TualetController>(stall);
        stall->Reserve(*this);
        goingToTualet = true;
        Walking(true);
        if (room.tualetIndex < room.ramdenStudentsItevs - 1) ++room.tualetIndex;
        if (room.tualetIndex > stalls) room.tualetIndex = 0;
    }
    if (const TualetController* stall = archeuliTualet.Get()) SendTo(stall->tualeti.Get());
}

bool Customer::ChooseSeat(RoomController& room) {
    Walking(true);
    if (CafeteriaController* seat = TakePlaceAt(room.cafeteriaControllers, room.dasadjomIndex)) {
        archeuliCafeteria = Ref<CafeteriaController>(seat);
        seat->Claim(*this);
    }
    const CafeteriaController* seat = archeuliCafeteria.Get();
    if (!seat) return false;
    goingToCafeteria = true;
    SendTo(seat->tefshisAsagebi.Get());
    return true;
}

bool Customer::ChooseSpot(RoomController& room) {
    Walking(true);
    if (PlaygroundController* spot = TakePlaceAt(room.playgroundControllers, room.satamashoIndex)) {
        archeuliPlayground = Ref<PlaygroundController>(spot);
        spot->Claim(*this);
    }
    const PlaygroundController* spot = archeuliPlayground.Get();
    if (!spot) return false;
    goingtoPlayground = true;
    SendTo(spot->satamasho.Get());
    return true;
}
