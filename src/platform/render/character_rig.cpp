/*
 * Turns a pose into the boxes and spheres of a figure in two steps. PoseAngles computes joint
 * angles from a pose kind and phase, blending two poses during a crossfade, and AppendCharacter
 * chains matrices from the pelvis outwards and appends one instance per part to the render list.
 * No state is kept between calls, so equal inputs give equal figures. ColorsForSeed stands apart
 * and only supplies colours.
 */
#include "platform/render/character_rig.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;
constexpr float kQuarter = std::numbers::pi_v<float> / 2;

// Body measures [m], feet at y = 0, facing +z, x to the right.
constexpr float kHipHeight = 0.74f;
constexpr float kHipSide = 0.11f;
constexpr float kThigh = 0.37f, kShin = 0.38f;
constexpr float kShoulderHeight = 0.44f;  // above the hips
constexpr float kShoulderSide = 0.27f;
constexpr float kArm = 0.48f;

const RgbaF kEyes{0.12f, 0.12f, 0.16f, 1};

Mat4 RotX(float a) { return glm::rotate(Mat4(1), a, Vec3(1, 0, 0)); }
Mat4 RotZ(float a) { return glm::rotate(Mat4(1), a, Vec3(0, 0, 1)); }
Mat4 Move(Vec3 v) { return glm::translate(Mat4(1), v); }
Mat4 Size(Vec3 s) { return glm::scale(Mat4(1), s); }

void Part(RenderList& out, MeshKind kind, const Mat4& m, RgbaF color) {
    out.solid(kind).push_back(MakeInstance(m, color));
}

// A limb hanging from `pivot` (down -y before rotation) as a box of `size` that reaches `length`.
void Limb(RenderList& out, const Mat4& pivot, Vec3 size, float length, RgbaF color) {
    // Read right to left: the unit box is scaled, moved down so that it hangs from the pivot, then
    // turned with it. `size.y` may exceed `length`; the surplus sticks out equally at both ends
    // and hides the gap at a bent joint.
    Part(out, MeshKind::Box, pivot * Move({0, -length * 0.5f, 0}) * Size(size), color);
}

float Swing(float phase) { return std::sin(phase * kTau); }

CharacterAngles Stand() { return {}; }

// The legs swing half a cycle apart: at phase 0.25 the left thigh is `reach` forward and the right
// one `reach` back. The left knee bends most near phase 0.6, the right near 0.1, and never both at
// once. The body rises twice per cycle, highest as the legs pass each other.
CharacterAngles WalkLegs(float phase, float reach, float bend) {
    CharacterAngles a;
    const float s = Swing(phase);
    a.hip[0] = reach * s;
    a.hip[1] = -reach * s;
    // The leg swinging back bends at the knee.
    a.knee[0] = bend * std::max(0.0f, -std::cos(phase * kTau - 0.6f));
    a.knee[1] = bend * std::max(0.0f, std::cos(phase * kTau - 0.6f));
    a.lift = 0.03f * reach * std::fabs(std::cos(phase * kTau));
    return a;
}

CharacterAngles Sit() {
    CharacterAngles a;
    a.hip[0] = a.hip[1] = kQuarter;
    // The knee's quarter turn back cancels the hip's quarter turn forward, so the shins hang
    // straight down.
    a.knee[0] = a.knee[1] = kQuarter;
    a.lift = 0.45f - kHipHeight;  // the seat of a chair
    a.shoulder[0] = a.shoulder[1] = 0.6f;
    return a;
}

float Mix(float a, float b, float w) { return a + (b - a) * w; }

// Advances `seed` in place, so successive calls give different picks; the product wraps at 32
// bits. The index comes from the high half because the low bits of such a sequence repeat after a
// few steps, which a palette of 4 would show. `count` must not be 0.
RgbaF Pick(const RgbaF* palette, size_t count, uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return palette[(seed >> 16) % count];
}

}  // namespace

CharacterColors ColorsForSeed(uint32_t seed) {
    static constexpr RgbaF kShirts[] = {
        {0.95f, 0.45f, 0.45f, 1}, {0.4f, 0.65f, 0.95f, 1}, {0.98f, 0.78f, 0.3f, 1}, {0.55f, 0.82f, 0.5f, 1},
        {0.75f, 0.55f, 0.9f, 1},  {0.98f, 0.6f, 0.78f, 1}, {0.35f, 0.8f, 0.8f, 1}};
    static constexpr RgbaF kTrousers[] = {
        {0.22f, 0.28f, 0.45f, 1}, {0.35f, 0.3f, 0.28f, 1}, {0.3f, 0.35f, 0.4f, 1}, {0.45f, 0.35f, 0.55f, 1}};
    static constexpr RgbaF kSkins[] = {{0.99f, 0.84f, 0.7f, 1},
                                       {0.93f, 0.74f, 0.58f, 1},
                                       {0.78f, 0.57f, 0.42f, 1},
                                       {0.55f, 0.38f, 0.27f, 1}};
    static constexpr RgbaF kHair[] = {
        {0.2f, 0.14f, 0.1f, 1}, {0.45f, 0.28f, 0.15f, 1}, {0.9f, 0.75f, 0.4f, 1}, {0.1f, 0.1f, 0.12f, 1}};
    uint32_t s = seed ^ 0x9e3779b9u;
    CharacterColors look;
    // The order of these picks is part of the result: swapping two changes the colours a seed
    // gives. Resizing one palette affects only its own colour, as each pick advances `s` the same
    // way.
    look.shirt = Pick(kShirts, std::size(kShirts), s);
    look.trousers = Pick(kTrousers, std::size(kTrousers), s);
    look.skin = Pick(kSkins, std::size(kSkins), s);
    look.hair = Pick(kHair, std::size(kHair), s);
    return look;
}

CharacterAngles PoseAngles(PoseKind kind, float phase) {
    const float s = Swing(phase);
    switch (kind) {
        case PoseKind::Walk: {
            CharacterAngles a = WalkLegs(phase, 0.55f, 0.5f);
            // Each arm swings against the leg on its own side.
            a.shoulder[0] = -0.45f * s;
            a.shoulder[1] = 0.45f * s;
            return a;
        }
        case PoseKind::Run: {
            CharacterAngles a = WalkLegs(phase, 0.85f, 1.1f);
            a.shoulder[0] = -0.9f * s;
            a.shoulder[1] = 0.9f * s;
            a.lean = 0.15f;
            return a;
        }
        case PoseKind::Sit:
            return Sit();
        case PoseKind::SitWrite: {
            CharacterAngles a = Sit();
            // Four strokes per cycle. The sideways motion runs a quarter stroke ahead of the
            // forward one, so the hand traces small loops rather than a line.
            a.shoulder[1] = 1.1f + 0.08f * Swing(phase * 4);
            a.armOut[1] = -0.15f + 0.06f * Swing(phase * 4 + 0.25f);
            return a;
        }
        case PoseKind::Carry: {
            CharacterAngles a = Stand();
            a.shoulder[0] = a.shoulder[1] = 1.35f;
            a.lift = 0.008f * s;
            return a;
        }
        case PoseKind::CarryWalk: {
            CharacterAngles a = WalkLegs(phase, 0.5f, 0.45f);
            a.shoulder[0] = a.shoulder[1] = 1.35f + 0.05f * s;
            return a;
        }
        case PoseKind::Sweep: {
            CharacterAngles a = Stand();
            a.shoulder[0] = a.shoulder[1] = 0.75f;
            a.armOut[0] = -0.25f * s;  // both arms to the same side: one in, one out
            a.armOut[1] = 0.25f * s;
            a.twist = 0.35f * s;
            a.lean = 0.12f;
            return a;
        }
        case PoseKind::Wave: {
            CharacterAngles a = Stand();
            a.shoulder[1] = 0.3f;
            // Swings between 2.25 and 2.95 rad, short of straight up at about 3.14.
            a.armOut[1] = 2.6f + 0.35f * s;
            return a;
        }
        case PoseKind::Jump: {
            CharacterAngles a = Stand();
            // One of the two is always 0. Phase 0.25 gives the top of the hop, 0.35 m up; phase
            // 0.75 the deepest crouch, 0.12 m down with hips and knees folded.
            const float hop = std::max(0.0f, s);      // first half in the air
            const float crouch = std::max(0.0f, -s);  // second half crouching to land
            a.lift = 0.35f * hop - 0.12f * crouch;
            a.hip[0] = a.hip[1] = 0.7f * crouch;
            a.knee[0] = a.knee[1] = 1.3f * crouch;
            a.armOut[0] = a.armOut[1] = 1.2f * hop;
            return a;
        }
        case PoseKind::SlideDown: {
            CharacterAngles a;
            // The knees stay at 0, so the legs lie straight out in front.
            a.hip[0] = a.hip[1] = kQuarter;
            a.lift = 0.12f - kHipHeight;  // on the slide's surface
            a.lean = -0.35f;
            a.shoulder[0] = a.shoulder[1] = 2.5f + 0.1f * s;
            return a;
        }
        case PoseKind::SwingSit: {
            CharacterAngles a = Sit();
            a.shoulder[0] = a.shoulder[1] = 2.8f;  // holding the ropes
            // As the shins stretch forward the body leans back, and as they tuck under it leans
            // forward.
            a.knee[0] = a.knee[1] = kQuarter - 0.5f * s;
            a.lean = -0.1f * s;
            return a;
        }
        // These kinds share the breathing pose below.
        case PoseKind::Idle:
        case PoseKind::PanelShow:
        case PoseKind::PanelHide:
        case PoseKind::Custom:
            break;
    }
    CharacterAngles a = Stand();  // breathing
    a.lift = 0.008f * s;
    a.shoulder[0] = a.shoulder[1] = 0.04f * s;
    return a;
}

// Once the fade is over the previous pose is not computed at all. Angles are mixed linearly:
// halfway from a hanging thigh to a seated one, 0 and 1.57 give 0.785. A field added to
// CharacterAngles needs its own line here, or it would drop to its default during fades.
CharacterAngles PoseAngles(const Pose& pose) {
    const CharacterAngles to = PoseAngles(pose.kind, pose.phase);
    if (pose.weight >= 1) return to;
    const CharacterAngles from = PoseAngles(pose.fromKind, pose.fromPhase);
    const float w = std::clamp(pose.weight, 0.0f, 1.0f);
    CharacterAngles a;
    for (int i = 0; i < 2; ++i) {
        a.hip[i] = Mix(from.hip[i], to.hip[i], w);
        a.knee[i] = Mix(from.knee[i], to.knee[i], w);
        a.shoulder[i] = Mix(from.shoulder[i], to.shoulder[i], w);
        a.armOut[i] = Mix(from.armOut[i], to.armOut[i], w);
    }
    a.lift = Mix(from.lift, to.lift, w);
    a.lean = Mix(from.lean, to.lean, w);
    a.twist = Mix(from.twist, to.twist, w);
    return a;
}

void AppendCharacter(const Mat4& world, const CharacterAngles& a, const CharacterColors& look,
                     RenderList& out) {
    // Legs and upper body both hang from this matrix, so `lift` moves the whole figure, while lean
    // and twist below leave the legs alone.
    const Mat4 pelvis = world * Move({0, kHipHeight + a.lift, 0});
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -kHipSide : kHipSide;
        // Rotating by -angle about x swings the limb's far end towards +z (forward).
        const Mat4 hip = pelvis * Move({x, 0, 0}) * RotX(-a.hip[side]);
        Limb(out, hip, {0.17f, kThigh + 0.04f, 0.19f}, kThigh, look.trousers);
        // Built on the hip's matrix, so the shin follows the thigh and the knee angle is relative
        // to it. The sign is opposite to the hip's because knees bend backwards.
        const Mat4 knee = hip * Move({0, -kThigh, 0}) * RotX(a.knee[side]);
        Limb(out, knee, {0.16f, kShin, 0.18f}, kShin, look.trousers);
    }
    // The twist is outermost, so the body tips towards where the chest faces, not always along the
    // figure's +z.
    const Mat4 body = pelvis * glm::rotate(Mat4(1), a.twist, Vec3(0, 1, 0)) * RotX(a.lean);
    AddCapsule(out, body * Move({0, 0.25f, 0}), 0.46f, 0.64f, look.shirt);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -kShoulderSide : kShoulderSide;
        // A positive turn about z carries a hanging arm towards +x, which is outwards on the right
        // only; the left is negated.
        const float out_ = side == 0 ? -a.armOut[side] : a.armOut[side];
        const Mat4 shoulder = body * Move({x, kShoulderHeight, 0}) * RotZ(out_) * RotX(-a.shoulder[side]);
        Limb(out, shoulder, {0.12f, kArm, 0.13f}, kArm - 0.04f, look.shirt);
        Part(out, MeshKind::Sphere, shoulder * Move({0, -kArm, 0}) * Size(Vec3(0.13f)), look.skin);
    }
    Part(out, MeshKind::Sphere, body * Move({0, 0.72f, 0}) * Size(Vec3(0.44f)), look.skin);
    // Slightly larger than the head and shifted up and back, so it covers the crown and the back
    // while the face shows in front.
    Part(out, MeshKind::Sphere, body * Move({0, 0.76f, -0.03f}) * Size(Vec3(0.46f)), look.hair);
    for (float x : {-0.075f, 0.075f})
        Part(out, MeshKind::Sphere, body * Move({x, 0.73f, 0.2f}) * Size(Vec3(0.06f)), kEyes);
}
