/*
 * Free functions the room components call to change the player's look, swap or squash models, and
 * send a served student away. The player, registry and managers are reached through static
 * `instance` pointers or a `Ref`, and each is tested before it is dereferenced. Scale animations
 * are started and left to run, so a call returns before the change is complete. Their callbacks
 * look the object up again through a `Ref`, because it may be destroyed in the meantime.
 */
#include "rooms/room_helpers.h"

#include "core/game_controller.h"
#include "core/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/fx/particle_effect.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_manager.h"
#include "player/character_animations.h"
#include "player/player_controller.h"
#include "player/stacker.h"
#include "rooms/room_controller.h"
#include "students/customer.h"
#include "students/fulis_damyreli.h"
#include "students/order_area.h"
#include "students/room_manager.h"

namespace rooms {
namespace {
// Length of each half of a swap, so a full one takes 0.2 s.
constexpr float kSwapSeconds = 0.1f;

// Null when there is no player or the player lacks the component; both callers test for that.
CharacterAnimations* PlayerAnimations() {
    PlayerController* player = PlayerController::instance;
    return player ? player->GetComponent<CharacterAnimations>() : nullptr;
}
}  // namespace

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}

void Play(const Ref<ParticleEffect>& effect) {
    if (ParticleEffect* e = effect.Get()) e->Play();
}

void Stop(const Ref<ParticleEffect>& effect) {
    if (ParticleEffect* e = effect.Get()) e->Stop();
}

void PlayHaptic(const char* name) {
    if (GameManager* gm = GameManager::instance) gm->hapticManager.PlayHaptic(name);
}

// The broom and the animation set are handled separately, so a player without a broom still
// changes sets. The look lasts until a call with false.
void PlayerCleaningLook(bool cleaning) {
    if (PlayerController* player = PlayerController::instance)
        if (GameObject* broom = player->broom.Get()) broom->SetActive(cleaning);
    CharacterAnimations* anims = PlayerAnimations();
    if (!anims) return;
    if (Animator* animator = anims->animator.Get())
        animator->SetAnimationSet(cleaning ? anims->cleaningController : anims->defaultController);
}

void PlayerGoIdle() {
    if (CharacterAnimations* anims = PlayerAnimations())
        if (Animator* animator = anims->animator.Get()) animator->SetTrigger("GoIdle");
}

void SwapModels(const Ref<GameObject>& from, const Ref<GameObject>& to, Vec3 scale, Ease ease) {
    GameObject* shrinking = from.Get();
    // With nothing to shrink there is no tween to wait for, so `to` takes its final scale at once.
    if (!shrinking) {
        if (GameObject* growing = to.Get()) growing->transform().SetLocalScale(scale);
        return;
    }
    TweenManager& tweens = Tweens(shrinking->world());
    TweenManager* manager = &tweens;
    // The callback runs after this function has returned, so it captures a copy of the `Ref`
    // instead of the caller's reference.
    Ref<GameObject> next = to;
    tweens.Scale(shrinking->transform(), Vec3(0), kSwapSeconds)
        .SetEase(ease)
        .OnComplete([manager, next, scale, ease] {
            if (GameObject* growing = next.Get())
                manager->Scale(growing->transform(), scale, kSwapSeconds).SetEase(ease);
        });
}

void DiscardPlayerToiletPaper() {
    PlayerController* player = PlayerController::instance;
    Stacker* stack = player ? player->stackerToiletPapers.Get() : nullptr;
    Transform* holder = stack ? stack->collector.Get() : nullptr;
    if (!holder) return;
    // Counting upwards relies on destruction waiting for the end of the frame: the children keep
    // their indices during the loop, so three rolls are visited as 0, 1 and 2. Immediate removal
    // would shift them and skip some.
    for (int i = 0; i < holder->childCount(); ++i)
        player->world().Destroy(&holder->GetChild(i)->gameObject());
}

void SpawnPickupEffect(World& world, Vec3 at) {
    if (GameController* gc = GameController::instance; gc && gc->itemPickupParticle)
        world.Instantiate(gc->itemPickupParticle, at, Quat(1, 0, 0, 0));
}
// A student absent from either list is no problem, as `RemoveOne` then changes nothing, and `room`
// may be null. The inside list is shortened before the entrance text is refreshed.
void SendStudentHome(Customer& student, RoomController* room) {
    const Ref<Customer> self(&student);
    RoomManager* registry = RoomManager::instance;
    if (OrderArea* area = registry ? registry->mimgebiArea.Get() : nullptr) {
        RemoveOne(area->shignitMyofiStudentebi, self);
        // The entrance's "inside/capacity" shows the place freed now: a count left at full keeps a
        // player waiting for a lesson that needs students the entrance could admit.
        area->RefreshCapacityText();
    }
    if (room) RemoveOne(room->students, self);
    // `TualetController::ReserverStillComing` tests this flag, so setting it also ends any claim
    // the student has on a stall.
    student.leavingSchool = true;
    if (Animator* a = student.animator.Get()) {
        a->SetBool("Walking", true);
        a->SetBool("Holding", false);
        a->SetBool("Sitting", false);
    }
    student.SendTo(registry ? registry->leavePoint.Get() : nullptr);
}

void SetDropper(const RoomController* room, bool open) {
    const GameObject* object = room ? room->fulisDamyreli.Get() : nullptr;
    if (FulisDamyreli* dropper = object ? object->GetComponent<FulisDamyreli>() : nullptr)
        dropper->canDrop = open;
}
}  // namespace rooms

// The resting height comes from `back`, not from the current scale, so a squash begun while
// another is running does not adopt a half-squashed height. With `low` 0.8 and `back` 1, a body at
// (2, 1, 2) goes to (2, 0.8, 2) and returns to (2, 1, 2).
void rooms::SquashFirstChild(Component& owner, float low, float back) {
    constexpr float kSquashSeconds = 0.1f;
    if (owner.transform().childCount() == 0) return;
    Transform& body = *owner.transform().GetChild(0);
    const Vec3 s = body.localScale();
    TweenManager& tweens = Tweens(owner.world());
    TweenManager* manager = &tweens;
    Ref<Transform> target(&body);
    tweens.Scale(body, Vec3(s.x, low, s.z), kSquashSeconds)
        .SetEase(Ease::Linear)
        .OnComplete([manager, target, back] {
            if (Transform* t = target.Get()) {
                const Vec3 now = t->localScale();
                manager->Scale(*t, Vec3(now.x, back, now.z), kSquashSeconds).SetEase(Ease::Linear);
            }
        });
}
