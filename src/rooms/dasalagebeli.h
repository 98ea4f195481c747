// Dasalagebeli: a thing to be tidied (a board, a bookshelf, a table, a toy). Messy, it lists itself in
// its room (which makes the room dirty) and queues its tidy point for the room's cleaner; standing on
// the point until it fills tidies it.
// Cost: nothing per frame.
#pragma once

#include "platform/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"

class CafeteriaController;
class ParticleEffect;
class PlaygroundController;
class RoomController;
class TriggerPoint;

class Dasalagebeli : public Component {
public:
    Ref<RoomController> ownerRoom;              ///< From the parent on the first tick when it has one.
    Ref<CafeteriaController> ownerCafeteria;    ///< Optional seat cleared when tidied.
    bool cafeteriaMagida = false;               ///< A cafeteria table: tidies itself 30 s after a mess.
    Ref<PlaygroundController> ownerPlayground;  ///< Optional play spot of this toy.
    Vec3 startScale{1};                         ///< Full local scale of both models.
    Ref<GameObject> dalagebuli;                 ///< The tidy model.
    Ref<GameObject> dasalagebeli;               ///< The messy model.
    Ref<GameObject> cleanImage;                 ///< Sign shown while messy.
    Ref<TriggerPoint> trigger;                  ///< Optional tidy point.
    Ref<ParticleEffect> sparkle;
    Ref<ParticleEffect> cleaningParticle;
    Ref<GameObject> tutorialArrow;  ///< Optional; hidden when tidied.
    bool isBookShelf = false;       ///< A classroom's bookshelf: its book point blinks on changes.
    Ref<TriggerPoint> bookTrigger;  ///< The shelf's book point.

    void CleaningParticle();
    void CleanUp();
    void CleanDown();
    void GooooIdle();
    void CheckIfPlayerHasToiletPaperInHand();

protected:
    void FirstTick() override;

private:
    void RemoveGasasuftaveblebi();
    bool PlayerOnTrigger() const;
    Routine Cleaning();
    Routine TriggerChamrtavGamomrtavi();
    friend void RegisterRoomTypes();
};
