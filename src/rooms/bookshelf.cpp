/*
 * Gives the player one book or paper roll per SpawnBook call and sends it by a tweened jump to the
 * matching stack. The landing callback adds the item to the stack and takes back the resource
 * count. On a book shelf, three routines poll the carried count and the room each frame to show or
 * hide the interaction point. Every limit is read from the children of a stack's collector, so an
 * item still in the air is not yet counted.
 */
#include "rooms/bookshelf.h"

#include "core/game_manager.h"
#include "core/tutorial_controller.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/routine/waits.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_image.h"
#include "player/character_animations.h"
#include "player/player_controller.h"
#include "player/resource.h"
#include "player/stacker.h"
#include "player/trigger_point.h"
#include "presentation/camera_shaker.h"
#include "rooms/room_controller.h"
#include "rooms/room_helpers.h"

namespace {
constexpr int kBookStep = 2;  // completed with exactly three books carried at a shelf
constexpr int kBooksForStep = 3;
constexpr int kPaperStep = 10;  // completed with exactly two rolls carried at the paper shelf
constexpr int kRollsForStep = 2;
constexpr float kBlinkSeconds = 0.1f;

// With no tutorial controller the result is the step count, which stands for "no step active" in
// the comparisons made by SpawnBook.
int TutorialStep() {
    const TutorialController* tutorial = TutorialController::instance;
    return tutorial ? tutorial->activeTutorialIndex : TutorialController::kStepCount;
}

void CompleteStep(int step) {
    if (TutorialController* tutorial = TutorialController::instance) tutorial->OnCompleteTutorialStep(step);
}
}  // namespace

// A null stack or a missing collector counts as an empty stack, so callers need no check of their
// own.
int StackCount(const Stacker* stack) {
    const Transform* holder = stack ? stack->collector.Get() : nullptr;
    return holder ? holder->childCount() : 0;
}

int Bookshelf::Carried(bool books) const {
    const PlayerController* player = PlayerController::instance;
    if (!player) return 0;
    return StackCount(books ? player->stacker.Get() : player->stackerToiletPapers.Get());
}

// A paper shelf starts no watchers, so nothing here shows or hides its point.
void Bookshelf::FirstTick() {
    if (!isBookShelf) return;
    StartRoutine(WatchFullHands());
    StartRoutine(WatchRoom());
    StartRoutine(WatchAllDesks());
}

void Bookshelf::SpawnBook() {
    PlayerController* player = PlayerController::instance;
    if (!player) return;
    // Both loads are read first because they exclude each other: books need empty paper hands, and
    // rolls need empty book hands.
    const int books = Carried(true);
    const int papers = Carried(false);
    const RoomController* room = ownerRoom.Get();
    bool handOut = false;
    if (isBookShelf) {
        // Each unit of wignianiMagida lowers the limit by one. With a capacity of 4 and
        // wignianiMagida at 1, a player with 2 books gets another and one with 3 does not.
        handOut = room && books < player->playerBookStackCapacity - room->wignianiMagida &&
                  !room->dirtyRoom && papers == 0;
    } else {
        handOut = papers < player->playerToiletStackCapacity && books == 0;
        if (handOut)
            if (CharacterAnimations* anims = player->GetComponent<CharacterAnimations>())
                if (Animator* animator = anims->animator.Get())
                    animator->SetAnimationSet(anims->holdingController);
    }
    Stacker* stack = isBookShelf ? player->stacker.Get() : player->stackerToiletPapers.Get();
    if (handOut && stack && bookTemplate) {
        const Vec3 from = bookSpawnPoint ? bookSpawnPoint->position() : transform().position();
        rooms::SpawnPickupEffect(world(), from);
        GameObject* item = world().Instantiate(bookTemplate, from, Quat(1, 0, 0, 0));
        // A handed-out item in flight is no pick-up.
        for (const auto& c : item->components())
            if (auto* collider = dynamic_cast<Collider*>(c.get())) collider->SetEnabled(false);
        Resource* resource = item->GetComponent<Resource>();
        if (resource) rooms::SetActive(resource->trail, true);
        TweenManager& tweens = Tweens(world());
        tweens.Scale(item->transform(), stack->scaleValue, jumpTime);
        // The landing place is read once at launch; the jump does not follow a player who walks
        // on.
        const Vec3 to =
            stack->followStartPoint ? stack->followStartPoint->position() : player->transform().position();
        // The callback runs jumpTime seconds later, when the item may already be destroyed, so it
        // holds Refs and looks the item up again instead of keeping raw pointers.
        Ref<GameObject> flying(item);
        Ref<Stacker> target(stack);
        tweens.Jump(item->transform(), to, jumpPower, 1, jumpTime)
            .SetEase(Ease::Linear)
            .OnComplete([flying, target] {
                GameObject* landed = flying.Get();
                if (!landed) return;
                Resource* r = landed->GetComponent<Resource>();
                if (r) rooms::SetActive(r->trail, false);
                if (PlayerController* p = PlayerController::instance)
                    if (CameraShaker* shaker = p->GetComponent<CameraShaker>()) shaker->VitomShake();
                if (!r) return;
                r->GotToStacker(target.Get());
                // Shelf items are free: the count the stack adds is taken back, from the item's own resource
                // (a roll must not lower the books).
                if (GameManager* gm = GameManager::instance)
                    gm->resourcesManager.UpdateResourceCount(-1, r->resourceIndex);
            });
        rooms::PlayHaptic("BookPickup");
        StartRoutine(TriggerChamrtavGamomrtavi());
    }
    // These checks also run when nothing was handed out. The item launched above has not landed,
    // so a step completes on a call made with the exact number already on the stack.
    if (isBookShelf && Carried(true) == kBooksForStep && TutorialStep() == kBookStep) CompleteStep(kBookStep);
    if (!isBookShelf && Carried(false) == kRollsForStep && TutorialStep() == kPaperStep)
        CompleteStep(kPaperStep);
}

// The fill is emptied before the point is switched off, so it does not come back partly filled.
void Bookshelf::HideTrigger() {
    GameObject* point = trigger.Get();
    if (!point) return;
    if (TriggerPoint* tp = point->GetComponent<TriggerPoint>())
        if (UiImage* fill = tp->fillerImg.Get()) fill->fillAmount = 0;
    point->SetActive(false);
}

// Hides the point at exactly the limit, while WatchRoom shows it below the limit. With a limit of
// 3, 2 books show it and 3 hide it; above the limit neither routine touches it. Both must use the
// same formula as SpawnBook.
Routine Bookshelf::WatchFullHands() {
    for (;;) {
        const PlayerController* player = PlayerController::instance;
        const RoomController* room = ownerRoom.Get();
        if (player && room && Carried(true) == player->playerBookStackCapacity - room->wignianiMagida &&
            !room->isFull)
            HideTrigger();
        co_await NextFrame();
    }
}

Routine Bookshelf::WatchRoom() {
    for (;;) {
        const PlayerController* player = PlayerController::instance;
        const RoomController* room = ownerRoom.Get();
        if (player && room && Carried(true) < player->playerBookStackCapacity - room->wignianiMagida &&
            !room->dirtyRoom && !room->isFull)
            rooms::SetActive(trigger, true);
        co_await NextFrame();
    }
}

// Hides the point each frame while wignianiMagida is 4, whatever the player carries and whether or
// not the room is full.
Routine Bookshelf::WatchAllDesks() {
    for (;;) {
        if (const RoomController* room = ownerRoom.Get(); room && room->wignianiMagida == 4) HideTrigger();
        co_await NextFrame();
    }
}

Routine Bookshelf::TriggerChamrtavGamomrtavi() {
    if (SphereCollider* volume = triggerCollider.Get()) volume->SetEnabled(false);
    co_await WaitSeconds(kBlinkSeconds);
    // Looked up again after the wait, since the collider may have been destroyed meanwhile.
    if (SphereCollider* volume = triggerCollider.Get()) volume->SetEnabled(true);
}

void Bookshelf::CheckIfPlayerHasToiletPaperInHand() { rooms::DiscardPlayerToiletPaper(); }
