/*
 * Drives a room from its first opening through lessons, mess and tidying. Enabling a locked room
 * opens it, saves that and, for a classroom, raises the student limit; the first tick enters the
 * room in the registry. From then on ApplyFrameRules compares counts each frame and sets the flags
 * from them. Four landed books and a seated student at the fourth desk lead to StartLesson, whose
 * routines run side by side for the lesson's length. Tidying takes entries off Gasasuftaveblebi,
 * and once it is empty the next frame's rules clear the dirty state.
 */
#include "rooms/room_controller.h"

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/save_system_manager.h"
#include "core/tutorial_controller.h"
#include "feedback/vabo_events_manager.h"
#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/fx/particle_effect.h"
#include "platform/log.h"
#include "platform/routine/waits.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "player/character_animations.h"
#include "player/player_controller.h"
#include "player/trigger_point.h"
#include "presentation/virtual_camera_controller.h"
#include "rooms/cleaner_woman.h"
#include "rooms/dasalagebeli.h"
#include "rooms/magida_controller.h"
#include "rooms/room_places.h"
#include "students/customer.h"
#include "students/fulis_damyreli.h"
#include "students/order_area.h"
#include "students/room_manager.h"

namespace {
constexpr float kRoomLookSeconds = 1.8f;
constexpr float kDropperOpenSeconds = 4;
constexpr int kFullToilet = 3;  // these counts are fixed, whatever the room holds
constexpr int kFullClassroom = 4;
constexpr int kFullCafeteria = 4;
constexpr int kDeskTidyStep = 8;  // the tutorial step that tidying three times completes
constexpr int kTidiesForStep = 3;

CharacterAnimations* PlayerAnimations() {
    PlayerController* player = PlayerController::instance;
    return player ? player->GetComponent<CharacterAnimations>() : nullptr;
}

void ShowBroom(bool shown) {
    if (PlayerController* player = PlayerController::instance)
        if (GameObject* broom = player->broom.Get()) broom->SetActive(shown);
}

void SwitchPlayerSet(bool cleaning) {
    CharacterAnimations* anims = PlayerAnimations();
    if (!anims) return;
    if (Animator* animator = anims->animator.Get())
        animator->SetAnimationSet(cleaning ? anims->cleaningController : anims->defaultController);
}

void PlayHaptic(const char* name) {
    if (GameManager* gm = GameManager::instance) gm->hapticManager.PlayHaptic(name);
}

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void RoomController::OnEnable() {
    playerCam = nullptr;
    if (const VirtualCameraController* director = VirtualCameraController::instance;
        director && !director->mainCameraHelpersList.empty())
        playerCam = director->mainCameraHelpersList[0].virtualCam;
    // The flag is kept under the object's name, so two rooms need different names, and a renamed
    // room no longer finds its saved flag.
    isUnlocked = SaveSystemManager::LoadField(gameObject().name, isUnlocked);
    if (!isUnlocked) OpenForTheFirstTime();
}

void RoomController::OpenForTheFirstTime() {
    // The count, the room's flag and the capacity land together: a kill between them would count the
    // room twice at the next start (count saved, flag not) or lose its places (flag saved, capacity not).
    // The event goes out once they have landed, so a reported room is a saved one.
    SaveSystemManager::SaveGroup opening;
    GameController* gc = GameController::instance;
    // Without a game controller the count is neither raised nor saved and the event reports 0, but
    // the room still opens.
    if (gc) {
        ++gc->roomCount;
        gc->lastRoomOpened = &gameObject();
        SaveSystemManager::SaveField(SaveKeys::kRoomCount, gc->roomCount);
    }
    StartRoutine(CameraChanger());
    if (Animator* animator = roomAnimator.Get()) animator->SetTrigger("Unlock");
    isUnlocked = true;
    SaveSystemManager::SaveField(gameObject().name, true);
    // Only classrooms raise the limit; for other rooms registry stays null and the block is
    // skipped.
    RoomManager* registry = hasMagidas ? RoomManager::instance : nullptr;
    if (registry) {
        // The text still shows the old capacity until its next refresh.
        if (OrderArea* area = registry->mimgebiArea.Get()) area->RefreshCapacityText();
        registry->maximumRamdeniStudentSheidzlebaShignit += ramdenStudentsItevs;
        SaveSystemManager::SaveField(SaveKeys::kRamdeniStudentiShignit,
                                     registry->maximumRamdeniStudentSheidzlebaShignit);
    }
    opening.Commit();
    VaboEventsManager::CallProgressionEvent(gc ? gc->roomCount : 0, &gameObject());
}

// Holds the room's camera at priority 1 for 1.8 s, then hands over to the player's. The Refs are
// read again after the wait, as a camera may have been destroyed meanwhile.
Routine RoomController::CameraChanger() {
    if (VirtualCamera* cam = roomCam.Get()) cam->SetPriority(1);
    co_await WaitSeconds(kRoomLookSeconds);
    if (VirtualCamera* cam = roomCam.Get()) cam->SetPriority(0);
    if (VirtualCamera* cam = playerCam.Get()) cam->SetPriority(1);
}

void RoomController::FirstTick() {
    // Room for a full room and for everything a lesson leaves to tidy, here and in the queue of the
    // room's cleaner (who, not hired yet, has not made room itself), so lessons grow no list.
    constexpr size_t kStudents = 8, kToTidy = 16;
    students.reserve(kStudents);
    Gasasuftaveblebi.reserve(kToTidy);
    if (CleanerWoman* cleaner = roomCleaner.Get()) cleaner->womanGasasuftaveblebi.reserve(kToTidy);
    RoomManager* registry = RoomManager::instance;
    if (!registry) {
        Log::Warning("Room \"" + gameObject().name + "\" found no room registry");
        return;
    }
    Ref<RoomController> self(this);
    // Classrooms go into classroomControllers, which ApplyFrameRules edits as they fill or get
    // dirty; toilets, cafeterias and playgrounds share roomControllers.
    if (hasMagidas) registry->classroomControllers.push_back(self);
    if (isTualet || isPlayground || isCafeteria) {
        Log::Info("saasasa");
        registry->roomControllers.push_back(self);
    }
}

void RoomController::Tick() { ApplyFrameRules(); }

void RoomController::DropDeadStudents() {
    // A student destroyed at the exit must not keep counting: the full rules test exact counts.
    std::erase_if(students, [](const Ref<Customer>& s) { return !s; });
}

void RoomController::ApplyFrameRules() {
    DropDeadStudents();
    RoomManager* registry = RoomManager::instance;
    const Ref<RoomController> self(this);
    const int count = static_cast<int>(students.size());
    if (isTualet && count == kFullToilet) {
        isFull = true;
        tualetIndex = 0;
    }
    if (isTualet && tualetControllers.empty() && registry) RemoveOne(registry->roomControllers, self);
    // With 2 stalls and an index of 3 this gives 2, one past the last entry: the index may equal
    // the size but not exceed it.
    if (tualetIndex > static_cast<int>(tualetControllers.size()))
        tualetIndex = static_cast<int>(tualetControllers.size());
    // hahaha lets this happen once when the fourth student is listed; without it the room would be
    // pushed again on each frame. The start of a lesson resets it.
    if (hasMagidas && count == kFullClassroom && !hahaha && registry) {
        registry->savseClassroomControllers.push_back(self);
        RemoveOne(registry->classroomControllers, self);
        isFull = true;
        hahaha = true;
    }
    if (isCafeteria && count == kFullCafeteria) isFull = true;
    // The size test comes before the access to entry 3. StartLesson sets startSwavling, so the
    // routines are started once and not again on the next frame.
    if (wignianiMagida == 4 && !startSwavling && magidaControllers.size() >= 4)
        if (const MagidaController* fourth = magidaControllers[3].Get(); fourth && fourth->hasStudent)
            StartLesson();
    // Both lists must be empty: after a lesson the students leave while their desks are still
    // listed as messy, and the classroom stays full until those are tidied.
    if (Gasasuftaveblebi.empty() && students.empty() && hasMagidas) {
        isFull = false;
        SetActive(magidebisDasalagebeliTrigger, false);
    }
    // At least 3, not exactly 3, so tidyings done before the tutorial reaches this step count too.
    if (TutorialController* tutorial = TutorialController::instance;
        tutorial && dalagebuli >= kTidiesForStep && tutorial->activeTutorialIndex == kDeskTidyStep) {
        tutorial->OnCompleteTutorialStep(kDeskTidyStep);
        if (GameController* gc = GameController::instance) SetActive(gc->tualet1, true);
    }
    if (Gasasuftaveblebi.empty()) {
        SetActive(needsCleaning, false);
        dirtyRoom = false;
    } else {
        SetActive(needsCleaning, true);
        dirtyRoom = true;
        if (registry) {
            RemoveOne(registry->savseClassroomControllers, self);
            // Runs each frame while the room is dirty, so the test keeps the room from being
            // listed more than once.
            if (!Contains(registry->classroomControllers, self))
                registry->classroomControllers.push_back(self);
        }
    }
}

void RoomController::StartLesson() {
    if (Animator* animator = teacherAnimator.Get()) animator->SetBool("Teaching", true);
    StartRoutine(TeacherModzraoba());
    startSwavling = true;
    for (const Ref<MagidaController>& desk : magidaControllers)
        if (MagidaController* d = desk.Get()) StartRoutine(d->StartLearning());
    StartRoutine(ClassroomOtaxisAreva());
}

// Desks copy their room's lesson time on the first tick, so the first desk can speak for the rest;
// the room's own value serves when that desk is missing.
float RoomController::LessonLength() const {
    const MagidaController* first = magidaControllers.empty() ? nullptr : magidaControllers[0].Get();
    return first ? first->learningTime : lessonLearningTime;
}

Routine RoomController::TeacherModzraoba() {
    const float lesson = LessonLength();
    const size_t points = teacherMovePoints.size();
    TweenManager& tweens = Tweens(world());
    for (size_t i = 0; i < points; ++i) {
        // Shares the lesson equally among the points: 20 s and 5 points give 4 s a leg. With no
        // points the loop, and with it this division, is skipped. A missing teacher or point still
        // uses up its leg, so the walk ends with the lesson.
        const float leg = lesson / static_cast<float>(points);
        Transform* walker = teacher.Get();
        const Transform* to = teacherMovePoints[i].Get();
        if (walker && to) {
            tweens.Move(*walker, to->position(), leg).SetEase(Ease::Linear);
            tweens.LookAt(*walker, to->position(), 0.1f);
        }
        co_await WaitSeconds(leg);
    }
    if (Transform* walker = teacher.Get()) walker->SetLocalRotation(Quat(1, 0, 0, 0));
}

Routine RoomController::ClassroomOtaxisAreva() {
    const float lesson = LessonLength();
    hahaha = false;
    if (UiImage* writing = dafisNaweri.Get()) Tweens(world()).Fill(*writing, &writing->fillAmount, 1, lesson);
    co_await WaitSeconds(lesson);
    if (Dasalagebeli* board = dafa.Get()) board->CleanDown();
    if (Dasalagebeli* shelf = bookshelf.Get()) shelf->CleanDown();
    // Offers the same point to the cleaner, through her queue, and to the player, by showing it;
    // DaalageMagidebi withdraws both offers, whoever tidied.
    if (GameObject* point = magidebisDasalagebeliTrigger.Get()) {
        if (CleanerWoman* cleaner = roomCleaner.Get()) cleaner->womanGasasuftaveblebi.emplace_back(point);
        point->SetActive(true);
    }
    if (Animator* animator = teacherAnimator.Get()) animator->SetBool("Teaching", false);
    FulisDamyreli* dropper = fulisDamyreli ? fulisDamyreli->GetComponent<FulisDamyreli>() : nullptr;
    if (dropper) dropper->canDrop = true;
    co_await WaitSeconds(kDropperOpenSeconds);
    // Fetched again, since the pointer from before the 4 s wait may no longer be valid.
    dropper = fulisDamyreli ? fulisDamyreli->GetComponent<FulisDamyreli>() : nullptr;
    if (dropper) dropper->canDrop = false;
}

void RoomController::MagidebiCleaningParticle() {
    const TriggerPoint* point =
        magidebisDasalagebeliTrigger ? magidebisDasalagebeliTrigger->GetComponent<TriggerPoint>() : nullptr;
    // The broom and the cleaning animations belong to the player, so they are used only when the
    // point's index is 0; the desks' particles play in either case.
    if (point && point->activePlayerIndex == 0) {
        ShowBroom(true);
        SwitchPlayerSet(true);
        StartRoutine(Cleaning());
    }
    for (const Ref<MagidaController>& desk : magidaControllers)
        if (MagidaController* d = desk.Get()) d->CleaningParticle();
}

Routine RoomController::Cleaning() {
    for (int i = 0; i < 6; ++i) {
        PlayHaptic("Cleaning");
        co_await WaitSeconds(0.2f);
        PlayHaptic("Cleaning");
    }
}

void RoomController::StopCleaningParticle() {
    for (const Ref<MagidaController>& desk : magidaControllers)
        if (MagidaController* d = desk.Get()) d->StopCleaningParticle();
    SwitchPlayerSet(false);
    ShowBroom(false);
}

void RoomController::DaalageMagidebi() {
    // Each desk's CleanUp takes that desk off Gasasuftaveblebi, so dirtyRoom falls with the next
    // frame's rules once nothing else is listed.
    for (const Ref<MagidaController>& desk : magidaControllers)
        if (MagidaController* d = desk.Get()) d->CleanUp();
    SetActive(tutorialArrow, false);
    const TriggerPoint* point =
        magidebisDasalagebeliTrigger ? magidebisDasalagebeliTrigger->GetComponent<TriggerPoint>() : nullptr;
    if (point && point->activePlayerIndex == 0)
        if (CharacterAnimations* anims = PlayerAnimations())
            if (Animator* animator = anims->animator.Get()) animator->SetTrigger("GoIdle");
    // Counts one per tidying of the room, not per desk, towards the three the tutorial asks for.
    ++dalagebuli;
    SwitchPlayerSet(false);
    ShowBroom(false);
    SetActive(magidebisDasalagebeliTrigger, false);
    if (CleanerWoman* cleaner = roomCleaner.Get())
        RemoveOne(cleaner->womanGasasuftaveblebi, magidebisDasalagebeliTrigger);
}
