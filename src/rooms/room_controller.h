// RoomController: one room of the school (classroom, toilet block, cafeteria or playground). Opens once
// with its count, capacity, camera look and event; registers in the room registry; every frame decides
// whether it is full or dirty; in a classroom runs the lesson and offers the desk tidy.
// Cost: per frame a handful of comparisons and short list scans; routines only while a lesson runs.
#pragma once

#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"
#include "rooms/room_places.h"

class Animator;
class CleanerWoman;
class Customer;
class Dasalagebeli;
class MagidaController;
class UiImage;
class VirtualCamera;

class RoomController : public Component {
public:
    bool dirtyRoom = false;   ///< Something to tidy (`Gasasuftaveblebi` not empty); recomputed every frame.
    bool isUnlocked = false;  ///< Opened once; saved under the room object's name.
    bool isFull = false;      ///< Takes no more students.
    std::vector<Ref<Customer>> students;  ///< Students assigned to this room.
    int ramdenStudentsItevs = 0;          ///< Students the room holds. [Limit: >= 0]
    Ref<VirtualCamera> roomCam;           ///< Shown for 1.8 s when the room first opens.
    int roomPrice = 0;                    ///< Money items the entrance drops per admitted student.
    Ref<GameObject> fulisDamyreli;        ///< The room's money dropper (FulisDamyreli).
    Ref<Animator> roomAnimator;           ///< Optional; trigger "Unlock" on the first opening.
    Ref<GameObject> needsCleaning;        ///< Sign shown exactly while `dirtyRoom`.
    Ref<CleanerWoman> roomCleaner;        ///< Its queue receives the room's messy objects.
    bool hasMagidas = false;              ///< A classroom.
    int magidaIndex = 0;                  ///< Next desk the entrance assigns.
    float lessonLearningTime = 0;         ///< Lesson length; each desk copies it. [s] [Limit: >= 0]
    std::vector<Ref<MagidaController>> magidaControllers;  ///< The four desks, in order.
    int wignianiMagida = 0;                                ///< Desks holding a book. [Limit: 0..4]
    bool startSwavling = false;                            ///< A lesson is running.
    Ref<Dasalagebeli> dafa;                                ///< The board, messy after each lesson.
    Ref<UiImage> dafisNaweri;                              ///< The board's writing; fills during a lesson.
    Ref<Dasalagebeli> bookshelf;  ///< The bookshelf as a messy object; books thrown back land here.
    std::vector<Ref<GameObject>> Gasasuftaveblebi;  ///< Everything waiting to be tidied.
    bool dasalagebelia = false;                     ///< Kept for scene data; nothing reads it.
    Ref<GameObject> magidebisDasalagebeliTrigger;   ///< The point that tidies every desk at once.
    int dalagebuli = 0;                             ///< Tidy actions done in this room.
    Ref<Transform> teacher;                         ///< Walks during a lesson.
    Ref<Animator> teacherAnimator;                  ///< Bool "Teaching" during a lesson.
    std::vector<Ref<Transform>> teacherMovePoints;  ///< Walked in order once per lesson.
    bool canGaredanChawevaKedlis = false;  ///< Carried books fly back to the shelf when the player enters.
    bool isTualet = false;                 ///< A toilet block.
    int tualetIndex = 0;                   ///< Next stall offered.
    std::vector<Ref<TualetController>> tualetControllers;          ///< Stalls that have paper.
    bool isCafeteria = false;                                      ///< A cafeteria.
    int dasadjomIndex = 0;                                         ///< Next seat assigned.
    std::vector<Ref<CafeteriaController>> cafeteriaControllers;    ///< The seats.
    bool isPlayground = false;                                     ///< A playground.
    int satamashoIndex = 0;                                        ///< Next play spot assigned.
    std::vector<Ref<PlaygroundController>> playgroundControllers;  ///< Usable play spots.
    bool kedlebiChaweulia = false;                                 ///< The walls are lowered.
    float ramdenzeChaiwios = 0.1f;                  ///< Height scale of a lowered wall. [Limit: >= 0]
    float chawevisDro = 0.3f;                       ///< Time to lower or raise the walls. [s] [Limit: >= 0]
    std::vector<Ref<Transform>> chasaweviKedlebi;   ///< The walls that lower.
    std::vector<Ref<GameObject>> gasaqrobiObjects;  ///< Hidden while the walls are down, by wall index.
    Ref<GameObject> tutorialArrow;                  ///< Optional arrow over the desk-tidy point.

    /// The desk-tidy point's actions: someone stepped on it, left early, and its fill completed.
    void MagidebiCleaningParticle();
    void StopCleaningParticle();
    void DaalageMagidebi();

    // Walls and entry, bound to the points at the room's doors (see room_entry.cpp).
    /// Lowers the walls when they are up, raises them when they are down (`kedlebiChaweulia`).
    void KedlebisChaweva();
    /// The player stepped into the entry zone: carried books fly back to the shelf, the walls lower.
    void OnPlayerEnteredHospital();
    /// The player left the entry zone: the walls rise unless the exit zone holds them.
    void TriggerExitOn_Enter();
    /// The player stepped into the exit zone / left it.
    void OnPlayerExitedHospital();
    void TriggerExitOn_Exit();
    /// Throws away every toilet-paper roll the player carries.
    void CheckIfPlayerHasToiletPaperInHand();

protected:
    void OnEnable() override;
    void FirstTick() override;
    void Tick() override;

private:
    void OpenForTheFirstTime();
    void ApplyFrameRules();
    void StartLesson();
    void DropDeadStudents();
    Routine CameraChanger();
    void ReturnBooksToShelf();
    Routine TeacherModzraoba();
    Routine ClassroomOtaxisAreva();
    Routine Cleaning();
    float LessonLength() const;

    Ref<VirtualCamera> playerCam;
    bool hahaha = false;   // already moved to the full-classrooms list for this lesson
    bool entered = false;  // the entry zone lowered the walls and has not raised them yet
    bool exited = false;   // the player stands in the exit zone: the entry zone neither lowers nor raises
};

/// Removes the first entry equal to `value`; false when there is none.
template <class T>
bool RemoveOne(std::vector<T>& list, const T& value) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == value) {
            list.erase(it);
            return true;
        }
    return false;
}

template <class T>
bool Contains(const std::vector<T>& list, const T& value) {
    for (const T& v : list)
        if (v == value) return true;
    return false;
}
