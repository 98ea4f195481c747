/*
 * Switches a thing between its messy and tidy models and keeps the room's mess list and the
 * cleaner's queue in step with it. CleanDown adds one entry to each, and CleanUp takes one from
 * each and clears the flags of the linked seat or play spot. Cafeteria tables also start a timer
 * in CleanDown, which ends in RemoveGasasuftaveblebi and tidies the table if nobody came. The
 * remaining methods drive the particles, haptics and player look while tidying is under way.
 */
#include "rooms/dasalagebeli.h"

#include "platform/fx/particle_effect.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/routine/waits.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_image.h"
#include "player/trigger_point.h"
#include "rooms/cleaner_woman.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"
#include "rooms/room_helpers.h"
#include "rooms/room_places.h"

namespace {
constexpr float kTableTidiesItselfAfter = 30;  // [s]
constexpr float kBlinkStepSeconds = 0.05f;
constexpr float kBookPointRadius = 0.8f;  // [m]
}  // namespace

void Dasalagebeli::FirstTick() {
    if (Transform* parent = transform().parent())
        if (RoomController* room = parent->gameObject().GetComponent<RoomController>()) ownerRoom = room;
    // Its effects first play when it is first messy or tidied, in the middle of play.
    for (const Ref<ParticleEffect>& effect : {sparkle, cleaningParticle})
        if (ParticleEffect* fx = effect.Get()) fx->Prepare();
}

// Index 0 is the player. Cleaners step on points as walker 1, so the haptics and player animation
// skip them.
bool Dasalagebeli::PlayerOnTrigger() const {
    const TriggerPoint* point = trigger.Get();
    return point && point->activePlayerIndex == 0;
}

void Dasalagebeli::CleaningParticle() {
    rooms::Play(cleaningParticle);
    if (!PlayerOnTrigger()) return;
    StartRoutine(Cleaning());
    rooms::PlayerCleaningLook(true);
}

// Each pass pulses, waits 0.2 s and pulses again, and the next pass starts at once: 12 pulses over
// 1.2 s, paired in the middle.
Routine Dasalagebeli::Cleaning() {
    for (int i = 0; i < 6; ++i) {
        rooms::PlayHaptic("Cleaning");
        co_await WaitSeconds(0.2f);
        rooms::PlayHaptic("Cleaning");
    }
}

void Dasalagebeli::CleanDown() {
    // The timer finds its method by this string, so renaming the method means changing the string
    // too.
    if (cafeteriaMagida) Invoke("RemoveGasasuftaveblebi", kTableTidiesItselfAfter);
    if (PlaygroundController* spot = ownerPlayground.Get()) spot->needsCleaning = true;
    if (isBookShelf) StartRoutine(TriggerChamrtavGamomrtavi());
    rooms::SetActive(cleanImage, true);
    rooms::SwapModels(dalagebuli, dasalagebeli, startScale, Ease::InExpo);
    TriggerPoint* point = trigger.Get();
    RoomController* room = ownerRoom.Get();
    // Without a point or a room the models and sign still change, but nothing is listed and no
    // cleaner is sent.
    if (!point || !room) return;
    // Entries are not checked for duplicates: a second mess before a tidy adds a second entry.
    room->Gasasuftaveblebi.emplace_back(&gameObject());
    if (CleanerWoman* cleaner = room->roomCleaner.Get())
        cleaner->womanGasasuftaveblebi.emplace_back(&point->gameObject());
    point->gameObject().SetActive(true);
}

void Dasalagebeli::CleanUp() {
    RoomController* room = ownerRoom.Get();
    if (PlaygroundController* spot = ownerPlayground.Get()) {
        spot->needsCleaning = false;
        // The flag is cleared as the spot goes back into the room's list, so another tidy does not
        // add it again.
        if (spot->chacha) {
            spot->chacha = false;
            if (room) room->playgroundControllers.emplace_back(spot);
        }
    }
    if (CafeteriaController* seat = ownerCafeteria.Get()) seat->needsCleaning = false;
    if (room && room->hasMagidas)
        if (UiImage* writing = room->dafisNaweri.Get()) {
            const MagidaController* first =
                room->magidaControllers.empty() ? nullptr : room->magidaControllers[0].Get();
            // The writing empties over half a lesson, timed by the first table or, with no tables,
            // by the room: a learning time of 10 s gives 5 s.
            const float half = (first ? first->learningTime : room->lessonLearningTime) / 2;
            Tweens(world()).Fill(*writing, &writing->fillAmount, 0, half);
        }
    if (isBookShelf) StartRoutine(TriggerChamrtavGamomrtavi());
    if (PlayerOnTrigger()) rooms::PlayerGoIdle();
    rooms::Play(sparkle);
    rooms::Stop(cleaningParticle);
    rooms::SetActive(cleanImage, false);
    rooms::SwapModels(dasalagebeli, dalagebuli, startScale, Ease::Linear);
    if (TriggerPoint* point = trigger.Get(); point && room) {
        Log::Info("HAHAHA");
        RemoveOne(room->Gasasuftaveblebi, Ref<GameObject>(&gameObject()));
        if (CleanerWoman* cleaner = room->roomCleaner.Get())
            RemoveOne(cleaner->womanGasasuftaveblebi, Ref<GameObject>(&point->gameObject()));
    }
    rooms::PlayerCleaningLook(false);
    if (room) ++room->dalagebuli;
    rooms::SetActive(tutorialArrow, false);
}

// Ends the tidying effects without tidying: the models, the lists and the messy flags stay as they
// are.
void Dasalagebeli::GooooIdle() {
    rooms::PlayerGoIdle();
    rooms::Stop(cleaningParticle);
    rooms::PlayerCleaningLook(false);
}

void Dasalagebeli::RemoveGasasuftaveblebi() {
    CleanUp();
    // A table made messy twice is listed twice: the timer takes one more listing.
    RoomController* room = ownerRoom.Get();
    TriggerPoint* point = trigger.Get();
    if (!room || !point) return;
    RemoveOne(room->Gasasuftaveblebi, Ref<GameObject>(&gameObject()));
    if (CleanerWoman* cleaner = room->roomCleaner.Get())
        RemoveOne(cleaner->womanGasasuftaveblebi, Ref<GameObject>(&point->gameObject()));
}

Routine Dasalagebeli::TriggerChamrtavGamomrtavi() {
    // Each return to full size reports a player at the shelf as entering afresh.
    Ref<SphereCollider> volume(bookTrigger ? bookTrigger->GetComponent<SphereCollider>() : nullptr);
    // Even steps shrink the radius to 0 and odd steps restore 0.8. The seventh step (i = 6) leaves
    // it at 0, so the assignment after the loop is needed to make the point usable again, about
    // 0.35 s after the start.
    for (int i = 0; i < 7; ++i) {
        if (SphereCollider* v = volume.Get()) v->radius = i % 2 == 0 ? 0 : kBookPointRadius;
        co_await WaitSeconds(kBlinkStepSeconds);
    }
    if (SphereCollider* v = volume.Get()) v->radius = kBookPointRadius;
}

void Dasalagebeli::CheckIfPlayerHasToiletPaperInHand() {
    if (isBookShelf) StartRoutine(TriggerChamrtavGamomrtavi());
    rooms::DiscardPlayerToiletPaper();
}
