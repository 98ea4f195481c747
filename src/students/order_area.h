// OrderArea: the school entrance. Makes students with their mothers at the queue points, moves the line
// up, admits the head of the line into a room while the player stands on the entrance point and the
// school has room, and shows why when nothing can take a student.
// Cost: nothing per frame; the spawner is one routine testing one count per frame. An admission makes
// one student's worth of money items (one copy of the money template each).
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

class BoxCollider;
class Customer;
class RoomController;
class Stacker;
class UiImage;
class UiText;

class OrderArea : public Component {
public:
    OrderArea() { moneyGetRoutineFinished = true; }

    Ref<Transform> customersPoints;  ///< Its children are the queue points; child 0 is the head.
    Ref<Transform> shignitMyofiStudentebisParent;    ///< Admitted students are moved under it.
    Ref<Transform> leavePoints;                      ///< Kept for scene data; nothing reads it.
    Template customerTemplate;                       ///< One student with its mother.
    float delayOnStart = 0;                          ///< Before the first spawning cycle. [s] [Limit: >= 0]
    float minDelayEachOrder = 0;                     ///< Shortest pause between cycles. [s] [Limit: >= 0]
    float maxDelayEachOrder = 0;                     ///< Longest pause between cycles. [s] [Limit: >= min]
    std::vector<Ref<Customer>> activeCustomersList;  ///< The waiting line; 0 is the head.
    std::vector<Ref<Customer>> shignitMyofiStudentebi;  ///< Students inside the school.
    bool firstCustomer = false;                         ///< Kept for scene data; nothing reads it.
    Ref<UiText> capacityText;                           ///< "inside/capacity", or "FULL".
    Ref<BoxCollider> triggerCollider;                   ///< The entrance point's volume.
    Ref<Stacker> kidMoneyStacker;                       ///< The entrance's money pile.
    Ref<Transform> moneyPickUpTrigger;                  ///< Kept for scene data; nothing reads it.
    Ref<GameObject> noBookParticle;                     ///< Hint shown while a refusal blinks.
    Ref<UiImage> orderTrigger;                          ///< The entrance point's image.
    float orderBlockTime = 0.2f;                        ///< One step of every feedback. [s] [Limit: >= 0]
    RgbaF defaultColor{1, 1, 1, 1};                     ///< Normal colour of the image and the text.
    RgbaF blockColor{1, 0.3f, 0.3f, 1};                 ///< Refusal colour.
    RgbaF enterColor{1, 1, 1, 1};                       ///< The image's colour after a refusal.
    bool studentMoney = false;                          ///< Tutorial flag read by the pile's pick-up.

    /// Makes one student at `spawnPoint` and puts it at the end of the line.
    void SpawnCustomer(Transform* spawnPoint);
    /// Admits the head of the line if a room can take it; bound to the entrance point's completion.
    void TakeStudentIn();
    /// Arms the entrance point only when a room can take students; bound to its enter action.
    void CheckIfCanTakeStudents();
    /// Moves the entrance's money pile to the player; bound to the pile's point.
    void StartMoneyPickUp();
    /// "inside/capacity", with `insideCount` (-1: the inside list's count).
    void RefreshCapacityText(int insideCount = -1);

    /// Students inside, after dropping any destroyed since the last count.
    int InsideCount();

    bool moneyGetRoutineFinished;  ///< No pick-up routine runs on the entrance's pile.

protected:
    void FirstTick() override;

private:
    Routine Spawning();
    Routine Filling();
    Routine RefusalBlink();
    Routine Blink();
    Routine FullSchoolBlink();
    Routine RearmTrigger();
    Routine MoneyDrop(Ref<Customer> student, float pause);
    Routine MoneyPickUp();
    void MoveLineUp();
    bool ChooseRoom(Customer& student);
    void AssignPlace(Customer& student);
    void AssignStall(Customer& student, RoomController& room);
    void AdmitAndPay(Customer& student, float pause);
    void Admit(Customer& student);
    void ReleaseMother(Customer& student);
    Routine MotherGone(Ref<GameObject> mother, Ref<Customer> student);
    void SpawnMoney();
    void DropDeadStudents();
    int QueuePointCount() const;
    int Capacity() const;
};
