// CafeteriaController: one cafeteria seat. Its student takes a plate at the pick-up point, carries it to
// the table, eats, and leaves; meals that overlap at one table leave the table messy.
// Cost: per frame one flag test; one routine per meal, run by the eating student.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"

class CafeteriisMagida;
class Customer;
class ParticleEffect;
class RoomController;

class CafeteriaController : public Component {
public:
    bool needsCleaning = false;          ///< The last meal left the table messy; cleared by its tidy.
    bool isTaken = false;                ///< A student is assigned; cleared when the meal ends.
    bool hasStudent = false;             ///< The assigned student has taken its plate.
    Ref<RoomController> ownerRoom;       ///< The parent's room when it is one (first tick), else the scene's.
    Ref<Customer> student;               ///< The eating student; none when free.
    Ref<Transform> magida;               ///< The place at the table the student carries its plate to.
    Ref<Transform> tefshisAsagebi;       ///< The plate pick-up point, the student's first stop.
    Ref<CafeteriisMagida> cafeMagida;    ///< The table; several seats may share one.
    Ref<ParticleEffect> eatingParticle;  ///< Played while the student eats.
    float cafeteriaTime = 5;             ///< Length of a meal. [s] [Limit: >= 0]

    /// Takes the parent's room, if it is one, as `ownerRoom`; runs on the first tick.
    void FindOwnerRoom();
    /// One meal; started by the student at the table and run by it.
    Routine StartCafeteriaEating();
    /// Holds the seat for `who`: it is freed again if `who` is removed or sent elsewhere before its
    /// meal ends (the meal runs on the student and ends with it).
    void Claim(Customer& who);

protected:
    void FirstTick() override { FindOwnerRoom(); }
    void Tick() override;

private:
    Routine AfterMeal();

    Ref<Customer> claimant;  // the student the seat is held for
    bool claimed = false;
};
