// Customer: one student, a navigation agent with a mother who brings it. Walks onto its queue point,
// waits, walks to the place the entrance gives it, hands itself to that place on arrival, and after a
// lesson chooses its next room by one random draw (toilet, cafeteria, playground or home).
// Cost: per frame a few flag tests, and while its agent walks nothing more (~25 instructions); at most
// one distance test per set flag once it stands; no allocation.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"

class Animator;
class CafeteriaController;
class CharacterLook;
class MagidaController;
class NavAgent;
class OrderArea;
class PlaygroundController;
class RoomController;
class TualetController;

class Customer : public Component {
public:
    float moveTime = 1;                ///< The walk onto a queue point. [s] [Limit: >= 0]
    Ref<Animator> animator;            ///< Bools "Walking", "Sitting", "Holding".
    Ref<CharacterLook> mesh;           ///< The body that takes the random colour.
    Ref<OrderArea> orderArea;          ///< Found on every activation; nothing reads it.
    bool leavingSchool = false;        ///< Walking to the exit; removed on arrival.
    Ref<NavAgent> agent;               ///< Moves the student.
    Ref<GameObject> deda;              ///< The mother.
    Ref<Animator> dedaAnimator;        ///< The mother's; bool "Walking".
    bool goingToClassRoom = false;     ///< Walking to its desk.
    Ref<RoomController> archeuliRoom;  ///< The chosen room.
    Ref<MagidaController> archeuliMagida;
    bool goingToTualet = false;
    Ref<TualetController> archeuliTualet;
    bool goingToCafeteria = false;
    bool goingToTefshAgeba = false;  ///< Carrying the plate to the table.
    Ref<CafeteriaController> archeuliCafeteria;
    Ref<GameObject> plate;
    bool goingtoPlayground = false;
    Ref<PlaygroundController> archeuliPlayground;
    float classroomMandzili = 0.3f;   ///< Arrival distance at a desk. [m] [Limit: >= 0]
    float tualetisMandzili = 0.3f;    ///< At a stall. [m] [Limit: >= 0]
    float playgroundMandzili = 0.3f;  ///< At a play spot. [m] [Limit: >= 0]
    float cafeMandzili = 0.3f;        ///< At the plate point and at the table. [m] [Limit: >= 0]
    int tualetisProcent = 30;         ///< Cumulative thresholds of the choice after a lesson. [%]
    int cafeteriaProcent = 55;
    int playgroundProcent = 75;
    int wasvlisProcent = 100;
    bool wasvla = false;  ///< Going home; never cleared.

    /// Walks the student onto the point it is a child of.
    void MoveAtPoint();
    /// Forgets every chosen room and place.
    void GanulebaYvelafris();
    /// The choice after a lesson.
    void ChooseOtherRoom();
    /// The choice with a given draw (0..100), for tests of the thresholds.
    void ChooseOtherRoomWithDraw(int draw);
    /// Sends the agent to `point`'s position (nothing without either).
    void SendTo(const Transform* point);

protected:
    void OnEnable() override;
    void Tick() override;
    bool pathComplete();

private:
    void OnFinishMove();
    void ChangeCustomerColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    bool Arrived(float distance) const;
    void SetBool(const char* name, bool value);
    void Walking(bool on) { SetBool("Walking", on); }
    void ChooseStall(RoomController& room);
    /// False when the place its room's index names is taken (it then has none).
    bool ChooseSeat(RoomController& room);
    bool ChooseSpot(RoomController& room);
    /// Walks to the school's leave point, to be gone there.
    void GoHome();
    friend void RegisterStudentTypes();  // OnFinishMove is called by name
};
