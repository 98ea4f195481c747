// PlayerMovement: walks the player with the HUD joystick relative to the main camera, keeps it on the
// ground with its own gravity, refuses to step where no ground lies ahead, and turns it towards travel.
// Cost: per frame two overlap tests (a sphere and a box) and two character-controller moves, all answered
// from one look at every collider (a query batch around the player); no allocation.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/layer_mask.h"
#include "platform/math.h"
#include "platform/physics/geometry.h"
#include "platform/scene/scene.h"

class CharacterAnimations;
class CharacterController;
class Collider;

class PlayerMovement : public Component {
public:
    int playerIndex = 0;  ///< Walker index passed to interaction points (0 = player).
    Ref<CharacterController> characterController;  ///< Moves the player; while disabled nothing moves.
    LayerMask groundLayer;                         ///< Layers that count as walkable ground, for both probes.
    Ref<Transform>
        forwardChecker;  ///< Ground-ahead probe: a box at its world position, half extents = its local scale.
    bool moving = false;              ///< The joystick is deflected and the step is allowed.
    float animSpeed = 0;              ///< |vertical| + |horizontal| of the joystick. [0..2]
    Ref<Transform> groundCheck;       ///< Centre of the ground probe sphere, at the feet.
    float groundDistance = 0.4f;      ///< Radius of the ground probe sphere. [m] [Limit: >= 0]
    float gravity = -9.81f;           ///< Vertical acceleration. [m/s²]
    Rgba32 forwardCheckerGizmoColor;  ///< Colour of the probe box in debug drawings.

    /// Ground probe, then the fall for this frame (standing still on the ground sinks at -1 m/s).
    void FixGravity();
    float fallingSpeed() const { return velocity.y; }  ///< [m/s]
    bool grounded() const { return isGrounded; }

protected:
    void OnCreate() override;
    void Tick() override;

private:
    /// Joystick values on the HUD: (horizontal, vertical), each [-1..1].
    Vec2 JoystickValue();
    /// Travel direction from the camera's forward and right with y dropped (not normalised).
    Vec3 MoveDirection(Vec2 stick);
    void Move(Vec3 direction, Vec2 stick);
    bool CanMoveForward();
    void Rotation(Vec3 direction);
    /// Around the capsule and both probes, with room for a frame's motion.
    Aabb Reach(const CharacterController& controller) const;
    /// True when a collider in the list is ground (not part of the player itself).
    bool AnyGround(const std::vector<Collider*>& hits) const;
    void WarnOnce(bool& flag, const char* what);
    /// GetComponent<CharacterAnimations>(), looked up again only once a component was made or destroyed.
    CharacterAnimations* Animations();

    Vec3 velocity{0};  // only y is used: the falling speed [m/s]
    bool isGrounded = false;
    std::vector<Collider*> hits_;
    CharacterAnimations* animations_ = nullptr;
    uint64_t animationsAt_ = 0;  // the world's shape clock at the last lookup
    bool animationsKnown_ = false;
    bool warnedCamera_ = false, warnedJoystick_ = false, warnedProbe_ = false;
};

// Walking speed and turning rate are GameManager::instance->movementManager's, read every frame, so an
// upgrade applies from the next frame. The move direction keeps only the horizontal parts of the
// camera's vectors without normalising them: with the camera tilted down, pushing straight up walks
// slower than pushing sideways. Both probes ignore triggers and the player's own colliders.
