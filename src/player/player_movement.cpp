#include "player/player_movement.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "core/ui_controller.h"
#include "platform/camera/camera.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/time.h"
#include "player/character_animations.h"
#include "player/quat_blend.h"

namespace {
constexpr float kGroundedFallSpeed = -1.0f;  // keeps the controller pressed onto the floor [m/s]
constexpr float kNoDirection = 1e-10f;       // squared length below which there is nothing to turn to
constexpr size_t kUsualHits = 8;
// [m] Around the player's capsule and probes: a frame's walk and fall stay well inside, so its probes
// and moves are answered from the colliders found near it at the start of the frame.
constexpr float kReachMargin = 0.5f;
}  // namespace

void PlayerMovement::OnCreate() { hits_.reserve(kUsualHits); }

// The flag belongs to one kind of problem, so each is logged once instead of every frame.
void PlayerMovement::WarnOnce(bool& flag, const char* what) {
    if (flag) return;
    flag = true;
    Log::Warning(Format("PlayerMovement on \"%s\": %s", gameObject().name.c_str(), what));
}

void PlayerMovement::Tick() {
    CharacterController* controller = characterController.Get();
    if (!controller || !controller->isActiveAndEnabled()) return;
    // Nothing but the player moves between its probes and moves: one look at every collider serves them all.
    const Physics::QueryBatch batch = world().GetOrCreate<Physics>().BatchNear(
        Reach(*controller), LayerMask{groundLayer.bits | controller->collisionMask.bits},
        controller->transform());
    FixGravity();
    const Vec2 stick = JoystickValue();
    const Vec3 direction = MoveDirection(stick);
    Move(direction, stick);
    Rotation(direction);
}

Aabb PlayerMovement::Reach(const CharacterController& controller) const {
    Aabb reach = controller.bounds();
    if (const Transform* feet = groundCheck.Get()) {
        const Vec3 p = feet->position();
        reach = reach.Union({p - Vec3(groundDistance), p + Vec3(groundDistance)});
    }
    if (const Transform* probe = forwardChecker.Get()) {
        const Vec3 p = probe->position();
        const Vec3 half = glm::abs(probe->localScale());
        reach = reach.Union({p - half, p + half});
    }
    return reach.Expanded(kReachMargin);
}

bool PlayerMovement::AnyGround(const std::vector<Collider*>& hits) const {
    // Colliders under the player's own transform are skipped, or the player could count as
    // standing on itself.
    for (const Collider* c : hits)
        if (!c->transform().IsChildOf(transform())) return true;
    return false;
}

void PlayerMovement::FixGravity() {
    if (Transform* feet = groundCheck.Get()) {
        world().GetOrCreate<Physics>().OverlapSphere(feet->position(), groundDistance, groundLayer, hits_,
                                                     false);
        isGrounded = AnyGround(hits_);
    } else {
        WarnOnce(warnedProbe_, "no groundCheck; the player never counts as grounded");
        isGrounded = false;
    }
    if (isGrounded && velocity.y < 0) velocity.y = kGroundedFallSpeed;
    const float dt = time().deltaTime;
    velocity.y += gravity * dt;
    if (CharacterController* controller = characterController.Get())
        controller->Move({0, velocity.y * dt, 0});
}

Vec2 PlayerMovement::JoystickValue() {
    UIController* ui = UIController::instance;
    InGamePanel* panel = ui ? ui->inGamePanel.Get() : nullptr;
    Joystick* stick = panel ? panel->joystick.Get() : nullptr;
    if (!stick) {
        WarnOnce(warnedJoystick_, "no joystick on the HUD (UIController.inGamePanel.joystick)");
        return Vec2(0);
    }
    return {stick->Horizontal(), stick->Vertical()};
}

Vec3 PlayerMovement::MoveDirection(Vec2 stick) {
    Vec3 forward = kForward, right = kRight;
    if (const Camera* camera = Camera::Main(world())) {
        // The camera's yaw alone: its pitch must not shorten pushes towards the top of the screen.
        forward = camera->flatForward();
        right = camera->flatRight();
    } else {
        WarnOnce(warnedCamera_, "no main camera; walking along the world axes");
    }
    const float h = stick.x, v = stick.y;
    return {forward.x * v + right.x * h, 0, forward.z * v + right.z * h};
}

bool PlayerMovement::CanMoveForward() {
    Transform* probe = forwardChecker.Get();
    if (!probe) return true;  // no probe placed: every step is allowed
    world().GetOrCreate<Physics>().OverlapBox(probe->position(), probe->localScale(), Quat(1, 0, 0, 0),
                                              groundLayer, hits_, false);
    return AnyGround(hits_);
}

void PlayerMovement::Move(Vec3 direction, Vec2 stick) {
    animSpeed = std::abs(stick.y) + std::abs(stick.x);
    moving = animSpeed > 0;
    if (!CanMoveForward()) {
        moving = false;
        return;
    }
    const GameManager* gm = GameManager::instance;
    const float speed = gm ? gm->movementManager.playerMoveSpeed : 0;
    if (CharacterController* controller = characterController.Get())
        controller->Move(direction * speed * time().deltaTime);
    if (CharacterAnimations* anims = Animations()) anims->StartMoveAnim(animSpeed, false);
}

CharacterAnimations* PlayerMovement::Animations() {
    // No component anywhere was made or destroyed since the last look: the same one is the first.
    const uint64_t clock = world().shapeClock();
    if (!animationsKnown_ || animationsAt_ != clock) {
        animations_ = GetComponent<CharacterAnimations>();
        animationsAt_ = clock;
        animationsKnown_ = true;
    }
    return animations_;
}

void PlayerMovement::Rotation(Vec3 direction) {
    // A released stick gives no heading to look along, so the player keeps its last facing.
    if (glm::dot(direction, direction) < kNoDirection) return;
    const GameManager* gm = GameManager::instance;
    const float rate = gm ? gm->movementManager.playerRotationSpeed : 0;
    // This is the share of the turn made in this frame: a rate of 10 at 0.02 s gives 0.2. The
    // upper limit stops a long frame from turning past the target.
    const float t = std::clamp(rate * time().deltaTime, 0.0f, 1.0f);
    Transform& self = transform();
    self.SetRotation(BlendRotation(self.rotation(), LookRotation(direction, kUp), t));
}
