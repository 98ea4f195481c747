// MagidaController: one classroom desk. Takes one book from the player, seats its student, teaches it
// for the lesson, then turns messy and sends the student on; tidying makes it need a book again.
// Cost: nothing per frame; tweens when a book lands or the desk changes look.
#pragma once

#include "platform/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"

class Customer;
class ParticleEffect;
class RoomController;
class TriggerPoint;

class MagidaController : public Component {
public:
    MagidaController() { needBook = true; }

    Vec3 startScale{1};       ///< Full local scale of the tidy and messy models.
    bool isTaken = false;     ///< A student is assigned.
    bool hasStudent = false;  ///< The assigned student sits here.
    Ref<RoomController> ownerRoom;
    Ref<Customer> student;                  ///< The seated student.
    Ref<Transform> skami;                   ///< The chair an assigned student walks to.
    Ref<Transform> shesaxediPoint;          ///< Kept for scene data; nothing reads it.
    Ref<ParticleEffect> sparkle;            ///< Played when tidied.
    Ref<ParticleEffect> cleaningParticle;   ///< Played while being cleaned.
    bool needBook;                          ///< The desk needs a book.
    Ref<ParticleEffect> listeningParticle;  ///< Played while teaching.
    Ref<Transform> bookReceivePoint;        ///< Where a thrown book lands.
    Ref<GameObject> needBookIcon;           ///< Sign that a book is needed.
    Ref<GameObject> bookObj;                ///< The book lying on the desk.
    Ref<TriggerPoint> giveBookTrigger;      ///< Where the player gives a book.
    float learningTime = 0;                 ///< Lesson length, from the room. [s]
    Ref<GameObject> dalagebuli;             ///< The tidy model.
    Ref<GameObject> dasalagebeli;           ///< The messy model.
    float dasacle = 0.8f;           ///< Vertical scale of the first child at the bottom of a landing squash.
    float defaulscl = 1;            ///< Vertical scale the squash returns to.
    Ref<GameObject> tutorialArrow;  ///< Hidden when a book is given during the desk step.
    bool airiosTuara = false;       ///< A lesson has begun here once.

    /// The lesson: waits for 4 books and a seated student, teaches, then turns messy and lets go.
    Routine StartLearning();
    /// Throws the player's top book onto the desk; bound to `giveBookTrigger`'s completion.
    void ReceiveBook();
    /// The squash when a book lands.
    void Scaler();
    /// Tidy: the desk needs a book again.
    void CleanUp();
    void CleaningParticle();
    void StopCleaningParticle();

protected:
    void FirstTick() override;

private:
    void CleanDown();
    void BookLanded(GameObject& book);
};
