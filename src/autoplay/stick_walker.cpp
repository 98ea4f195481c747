#include "autoplay/stick_walker.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/scene/world.h"

namespace {
constexpr int64_t kThumb = 1;             // the pointer id of the thumb on the joystick
constexpr uint16_t kEveryArea = 0xffff;   // plan over closed areas too
constexpr float kSidestepSeconds = 0.5f;  // [s]
constexpr float kSlowest = 0.35f;         // of full deflection, well outside the joystick's dead zone

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

void StickWalker::WalkTo(World& world, Vec3 from, Vec3 to) {
    destination_ = to;
    walking_ = true;
    stuckChecks_ = 0;
    sidestepUntil_ = -1;
    checkAt_ = world.clock().time + kStuckAfter;
    checkFrom_ = from;
    Plan(world, from);
}

void StickWalker::Plan(World& world, Vec3 from) {
    int count = 0;
    bool truncated = false;
    const NavPathStatus status = world.GetOrCreate<Navigation>().FindPathOver(
        kEveryArea, from, destination_, corners_, kMaxCorners - 1, count, truncated);
    if (status == NavPathStatus::None) count = 0;
    // The path ends at the mesh point nearest the spot; the spot itself is where to stand.
    corners_[count++] = destination_;
    cornerCount_ = count;
    next_ = 0;
}

bool StickWalker::FindStepAside(World& world, Vec3 spot, Vec3 from, float distance, Vec3& out) {
    Navigation& nav = world.GetOrCreate<Navigation>();
    Vec3 away = Flat(from - spot);
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : kForward;
    for (int i = 0; i < 8; ++i) {
        // Straight away from the spot first, then turning further each way by turns.
        const float turn =
            glm::radians(45.0f) * static_cast<float>((i + 1) / 2) * (i % 2 == 0 ? 1.0f : -1.0f);
        const Vec3 dir{away.x * std::cos(turn) - away.z * std::sin(turn), 0,
                       away.x * std::sin(turn) + away.z * std::cos(turn)};
        const Vec3 candidate = spot + dir * distance;
        int count = 0;
        bool truncated = false;
        const NavPathStatus status =
            nav.FindPathOver(kEveryArea, from, candidate, corners_, kMaxCorners, count, truncated);
        if (status != NavPathStatus::Full || count == 0) continue;
        if (glm::length(Flat(corners_[count - 1] - candidate)) > kStandReached) continue;  // off the floor
        out = candidate;
        return true;
    }
    return false;
}

bool StickWalker::Step(World& world, Vec3 player, double time) {
    if (!walking_) return true;
    if (time < sidestepUntil_) {
        Push(world, sidestep_);
        return false;
    }
    while (next_ < cornerCount_) {
        const bool last = next_ == cornerCount_ - 1;
        const float left = glm::length(Flat(corners_[next_] - player));
        if (left > (last ? kStandReached : kCornerReached)) break;
        ++next_;
    }
    if (next_ >= cornerCount_) {
        Lift(world);
        walking_ = false;
        return true;
    }
    if (time >= checkAt_) {
        if (glm::length(Flat(player - checkFrom_)) < kStuckMoved) {
            ++stuckChecks_;
            if (stuckChecks_ % 2 == 0) {
                const Vec3 ahead = Flat(corners_[next_] - player);
                const Vec3 side =
                    glm::length(ahead) > 1e-3f ? glm::normalize(Vec3(-ahead.z, 0, ahead.x)) : kRight;
                sidestep_ =
                    (stuckChecks_ % 4 == 0 ? -side : side) - glm::normalize(ahead + Vec3(1e-4f)) * 0.5f;
                sidestepUntil_ = time + kSidestepSeconds;
            }
            Plan(world, player);
        } else {
            stuckChecks_ = 0;
        }
        checkAt_ = time + kStuckAfter;
        checkFrom_ = player;
    }
    // The thumb eases off when the spot is nearer than a frame's step, so a fast player (or a long frame)
    // does not step past it again and again.
    const Vec3 ahead = corners_[next_] - player;
    const float step = glm::length(Flat(player - lastPlayer_));
    lastPlayer_ = player;
    float push = 1;
    if (next_ == cornerCount_ - 1 && step > 1e-3f)
        push = std::clamp(glm::length(Flat(ahead)) / step, kSlowest, 1.0f);
    Push(world, ahead, push);
    return false;
}

void StickWalker::Stop(World& world) {
    Lift(world);
    walking_ = false;
}

void StickWalker::Push(World& world, Vec3 worldDirection, float deflection) {
    Vec3 d = Flat(worldDirection);
    if (glm::length(d) < 1e-4f) return;
    d = glm::normalize(d);
    // Up the screen is the camera's flat forward, right its flat right.
    Vec2 stick{d.x, d.z};
    if (const Camera* camera = Camera::Main(world))
        stick = Vec2(glm::dot(d, camera->flatRight()), glm::dot(d, camera->flatForward()));
    if (glm::length(stick) > 1e-4f) stick = glm::normalize(stick) * deflection;
    Input& input = world.GetOrCreate<Input>();
    const JoystickView view = input.joystickView();
    if (!fingerDown_ || !view.active) input.PushPointer(kThumb, view.center, PointerAction::Down);
    fingerDown_ = true;
    input.PushPointer(kThumb, view.center + Vec2(stick.x, -stick.y) * view.radius, PointerAction::Move);
}

void StickWalker::Lift(World& world) {
    if (!fingerDown_) return;
    Input& input = world.GetOrCreate<Input>();
    input.PushPointer(kThumb, input.joystickView().center, PointerAction::Up);
    fingerDown_ = false;
}
