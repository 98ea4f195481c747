/*
 * Counts touches per collider and runs the tag-based handling only on the first touch and the last
 * release. It also changes the player itself in two ways, a size pulse and a forced move, which
 * both go on after the call that starts them: one through a tween callback, the other through a
 * coroutine. OnCreate publishes the instance that other components, such as the animations, read.
 */
#include "player/player_controller.h"

#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween_manager.h"
#include "player/construction_contact.h"
#include "player/player_movement.h"
#include "player/resource.h"
#include "player/stacker.h"
#include "player/trigger_point.h"

namespace {
constexpr float kPulseScale = 1.05f;
constexpr float kPulseSeconds = 0.1f;  // each half of the pulse
constexpr size_t kUsualContacts = 16;
}  // namespace

void PlayerController::OnCreate() {
    instance = this;
    contacts_.reserve(kUsualContacts);
    // A pick-up then joins a carried pile without allocating, up to the capacity.
    if (Stacker* s = stacker.Get(); s && s->collector) s->collector->ReserveChildren(playerBookStackCapacity);
    if (Stacker* s = stackerToiletPapers.Get(); s && s->collector)
        s->collector->ReserveChildren(playerToiletStackCapacity);
}

void PlayerController::OnDestroy() {
    // Clears the pointer only if it is still this player, so destroying an old one does not unset
    // its successor.
    if (instance == this) instance = nullptr;
}

int PlayerController::WalkerIndex() const {
    const PlayerMovement* movement = playerMovement.Get();
    return movement ? movement->playerIndex : 0;
}

bool PlayerController::AddContact(const Collider& other) {
    // A second touch of a known collider raises its count from 1 to 2 and returns false, so the
    // caller does not route it again.
    for (Contact& c : contacts_)
        if (c.collider == other.handle()) return ++c.count == 1;
    // Drop entries of colliders that are gone (their exits come through stand-ins).
    for (size_t i = contacts_.size(); i-- > 0;)
        if (!Object::Resolve(contacts_[i].collider))
            contacts_.erase(contacts_.begin() + static_cast<long>(i));
    contacts_.push_back({other.handle(), 1});
    return true;
}

bool PlayerController::RemoveContact(const Collider& other) {
    for (size_t i = 0; i < contacts_.size(); ++i) {
        if (contacts_[i].collider != other.handle()) continue;
        // With a count of 2, the first exit leaves 1 and is not routed; the second reaches 0 and
        // is.
        if (--contacts_[i].count > 0) return false;
        contacts_.erase(contacts_.begin() + static_cast<long>(i));
        return true;
    }
    return true;  // a stand-in or an unseen collider: route it (it finds nothing to call when it is gone)
}

void PlayerController::OnTriggerEnter(Collider& other) {
    if (!AddContact(other)) return;
    GameObject& object = other.gameObject();
    if (object.CompareTag("Resource"))
        if (Resource* item = object.GetComponent<Resource>()) item->GotToStacker(stacker.Get());
    if (object.CompareTag("TriggerPoint"))
        if (TriggerPoint* point = object.GetComponent<TriggerPoint>()) point->TriggerEnter(WalkerIndex());
    if (object.CompareTag("Construction")) EnterConstruction(object);
}

void PlayerController::OnTriggerExit(Collider& other) {
    if (!RemoveContact(other)) return;
    GameObject& object = other.gameObject();
    // "Resource" has no branch here because a pick-up is dealt with entirely on entry.
    if (object.CompareTag("TriggerPoint"))
        if (TriggerPoint* point = object.GetComponent<TriggerPoint>()) point->TriggerExit(WalkerIndex());
    if (object.CompareTag("Construction")) ExitConstruction(object);
}

void PlayerController::PlayerScaler() {
    Transform& self = transform();
    TweenManager& tweens = Tweens(world());
    // The callback runs after this method has returned, so it holds a Ref and looks the transform
    // up again; if the player is gone by then, the second half is skipped.
    Ref<Transform> target(&self);
    TweenManager* manager = &tweens;
    tweens.Scale(self, Vec3(kPulseScale), kPulseSeconds).SetEase(Ease::Linear).OnComplete([manager, target] {
        if (Transform* t = target.Get()) manager->Scale(*t, Vec3(1), kPulseSeconds).SetEase(Ease::Linear);
    });
}

void PlayerController::KickPlayer(Vec3 kickPosition) { StartRoutine(Kick(kickPosition)); }

Routine PlayerController::Kick(Vec3 kickPosition) {
    PlayerMovement* movement = playerMovement.Get();
    Ref<CharacterController> controller = movement ? movement->characterController : nullptr;
    // While the controller is off, PlayerMovement::Tick returns early, so neither walking nor
    // gravity moves the player during the kick.
    if (controller) controller->SetEnabled(false);
    co_await EndOfFrame();
    // The height is read after the wait, so it is the current one: a kick to (3, 5, 7) from height
    // 1 ends at (3, 1, 7).
    const Vec3 at = transform().position();
    transform().SetPosition({kickPosition.x, at.y, kickPosition.z});
    co_await EndOfFrame();
    // Tested again because the controller may have gone away during the two waits.
    if (controller) controller->SetEnabled(true);
}
