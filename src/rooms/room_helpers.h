// Small helpers the room components share: the player's look while tidying, haptics by name, and the
// tidy/messy model swap.
#pragma once

#include "platform/math.h"
#include "platform/scene/game_object.h"
#include "platform/tween/easing.h"

class Customer;
class ParticleEffect;
class RoomController;

namespace rooms {
void SetActive(const Ref<GameObject>& object, bool active);
void Play(const Ref<ParticleEffect>& effect);
void Stop(const Ref<ParticleEffect>& effect);
void PlayHaptic(const char* name);
/// Shows the player's broom and switches it to its cleaning animation set, or back.
void PlayerCleaningLook(bool cleaning);
/// Sets the player animator's trigger "GoIdle" through its animations component.
void PlayerGoIdle();
/// Shrinks `from` to nothing over 0.1 s, then grows `to` to `scale` over 0.1 s.
void SwapModels(const Ref<GameObject>& from, const Ref<GameObject>& to, Vec3 scale, Ease ease);
/// Destroys every toilet-paper roll the player carries (at the end of the frame).
void DiscardPlayerToiletPaper();
/// The pick-up effect where an item arrives.
void SpawnPickupEffect(World& world, Vec3 at);
/// A served student leaves: out of the inside list and `room`'s students, walking to the exit.
void SendStudentHome(Customer& student, RoomController* room);
/// Squashes the vertical scale of `owner`'s first child to `low` over 0.1 s, then back to `back`.
void SquashFirstChild(Component& owner, float low, float back);
/// Opens or closes `room`'s money dropper.
void SetDropper(const RoomController* room, bool open);
}  // namespace rooms
