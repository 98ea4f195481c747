// TualetController: one toilet stall. Serves students while it has paper; a roll lasts a fixed number of
// uses, then the stall shows its no-paper sign and give-paper point and leaves its block's list until
// the player brings a roll from the paper shelf.
// Cost: per frame a few flag tests; a short list removal when the paper runs out.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"

class Animator;
class Customer;
class RoomController;
class SphereCollider;
class TriggerPoint;

class TualetController : public Component {
public:
    TualetController() { needTualetisQagald = true; }

    bool isTaken = false;                         ///< A student is assigned; cleared when the use ends.
    bool hasStudent = false;                      ///< The assigned student has arrived.
    bool studentIsComing = false;                 ///< Kept for scene data; the watch routine clears it.
    Ref<RoomController> ownerRoom;                ///< The block: the parent's room, set on the first tick.
    Ref<Customer> student;                        ///< The sitting student; none when free.
    Ref<Transform> tualeti;                       ///< Where a student walks to.
    Ref<Transform> shesaxediPoint;                ///< Kept for scene data; nothing reads it.
    Ref<GameObject> noTualet;                     ///< No-paper sign.
    float ramdenXmarebashiGaiwevs = 1;            ///< Uses one roll lasts, a whole number. [Limit: >= 1]
    float naxmar = 0;                             ///< Uses since the last restock. [Limit: >= 0]
    Ref<Transform> paperReceivePoint;             ///< Where a thrown roll lands.
    Ref<SphereCollider> karebisTrigger;           ///< The door's volume; off while a student sits.
    Ref<Animator> ToiletAnimator;                 ///< The door's animator; state "ToiletOpen".
    bool needTualetisQagald;                      ///< Needs paper (true until the first roll).
    Ref<TriggerPoint> giveTualetisQagaldTrigger;  ///< The give-paper point.
    float tualetingTime = 4;                      ///< How long a student sits. [s] [Limit: >= 0]
    Ref<TriggerPoint> trigger;                    ///< Kept for scene data; nothing reads it.
    float dasacle = 0.8f;  ///< Vertical scale of the first child at the bottom of the squash.
    float defaulscl = 1;   ///< Vertical scale the squash returns to.

    /// One use; started by the student on arrival and run by it, so it ends with the student.
    Routine StartTualeting();
    /// Throws the player's top roll onto the stall; bound to the give-paper point's completion.
    void ReceiveTualetQagald();
    /// The squash of the stall's first child.
    void Scaler();
    /// Assigns the stall to `who`; the stall is freed again if `who` is gone before it arrives.
    void Reserve(Customer& who);

    void OnTriggerEnter(Collider& other) override;

protected:
    void FirstTick() override;
    void Tick() override;

private:
    Routine CheckerIfStudentIsComing();
    Routine MoneyWindow();
    void PaperLanded(GameObject& roll);
    bool ReserverStillComing() const;

    bool chacha = false;     // out of the block's list for the current run-out
    Ref<Customer> reserver;  // the student last sent here
};
