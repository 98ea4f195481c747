// PlayerController: the player's hub. Owns the carried stacks, the broom and the money feedback, and
// routes the player's trigger contacts by tag ("Resource", "TriggerPoint", "Construction").
// Cost: nothing per frame; a contact costs a tag compare and a lookup in a short contact list.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

class Animator;
class Indicator;
class ParticleEffect;
class PlayerMovement;
class Stacker;
class UiText;

class PlayerController : public Component {
public:
    /// The scene's player, or null; set in OnCreate, cleared in OnDestroy.
    static inline PlayerController* instance = nullptr;

    int playerBookStackCapacity = 0;          ///< Most books the player carries. [Limit: >= 0]
    int playerToiletStackCapacity = 0;        ///< Most toilet-paper rolls the player carries. [Limit: >= 0]
    Ref<PlayerMovement> playerMovement;       ///< Gives the walker index and the character controller.
    Ref<Stacker> stacker;                     ///< The carried book stack; pick-ups land here.
    Ref<Stacker> stackerToiletPapers;         ///< The carried toilet-paper stack.
    Ref<Indicator> tutorialIndicator;         ///< Arrow towards the current tutorial marker.
    Ref<GameObject> broom;                    ///< Shown while the player tidies.
    Ref<ParticleEffect> moneyPickUpParticle;  ///< Played when a money item reaches the player.
    Ref<ParticleEffect> smokeParticle;        ///< Kept for scene data; nothing plays it.
    Ref<UiText> moneyText;                    ///< Floating amount during money pick-up.
    Ref<Animator> moneyTextAnimator;          ///< Animates moneyText (trigger "Money").

    /// Moves the player across the floor to (x, z) of `kickPosition`, its height unchanged, with the
    /// character controller off meanwhile (a finished building pushes the player out).
    void KickPlayer(Vec3 kickPosition);
    /// A short pulse of the player's size: 1.05 over 0.1 s, back to 1 over 0.1 s.
    void PlayerScaler();

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    struct Contact {
        Object::Handle collider;
        int count;
    };
    /// Counts one more touch of `other`; true when it is the first.
    bool AddContact(const Collider& other);
    /// Counts one touch less; true when it was the last.
    bool RemoveContact(const Collider& other);
    int WalkerIndex() const;
    Routine Kick(Vec3 kickPosition);

    std::vector<Contact> contacts_;
};

// Contacts: the player may touch one object with several of its colliders (its character controller
// and its trigger volume), so a contact is routed when the first of them starts touching and when the
// last stops. Exits of destroyed objects arrive as stand-ins without components and route nowhere.
