// PlaygroundController: one play spot, a slide, a swing or a chair. Its student plays for a while and
// leaves; every play leaves the toy messy, and a messy spot is out of use until it is tidied.
// Cost: per frame two flag tests; one routine per play, run by the playing student.
#pragma once

#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"

class Customer;
class Dasalagebeli;
class RoomController;

class PlaygroundController : public Component {
public:
    bool needsCleaning = false;            ///< The toy is messy; set and cleared by its messy object.
    bool isTaken = false;                  ///< A student is assigned; cleared when play ends.
    bool hasStudent = false;               ///< The assigned student has arrived.
    Ref<RoomController> ownerRoom;         ///< The playground.
    Ref<Customer> student;                 ///< The playing student; none when free.
    Ref<Transform> satamasho;              ///< Where the student walks to.
    Ref<Dasalagebeli> dasalagebeliObject;  ///< The toy as a messy object.
    float playgroundTime = 5;              ///< Length of play; a slide counts from its run. [s] [Limit: >= 0]
    bool isSlide = false;                  ///< A slide.
    Ref<Transform> slideStart;             ///< The top of the ladder, where a sliding student is put.
    std::vector<Ref<Transform>> slideFinish;  ///< The run: from entry 0 to the last entry, in 1 s.
    bool isSwing = false;                     ///< A swing.
    bool isChair = false;                     ///< A chair.
    bool chacha = false;                      ///< Out of the playground's list while the toy is messy.

    /// One play; started by the student on arrival and run by it.
    Routine StartPlaygroundPlaying();
    /// Holds the spot for `who`: it is freed again if `who` is removed or sent elsewhere before its
    /// play ends (the play runs on the student and ends with it).
    void Claim(Customer& who);

protected:
    void Tick() override;

private:
    Ref<Customer> claimant;  // the student the spot is held for
    bool claimed = false;
};
