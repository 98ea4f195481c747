/*
 * Walks the hierarchy depth first from the roots and turns live, enabled components into render
 * instances. Visit passes each object's world matrix down to its children and emits shapes and
 * particles as it meets them. It holds the look and the animator back until the component loop
 * ends, because they can come in either order. Shapes and characters both end in AddShadow, which
 * lays a flat quad just above the ground.
 */
#include "platform/render/scene_collector.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/fx/particle_effect.h"
#include "platform/input/joystick.h"
#include "platform/render/character_look.h"
#include "platform/render/character_rig.h"
#include "platform/scene/scene.h"
#include "platform/scene/shape.h"

namespace {

constexpr float kShadowLift = 0.012f;  // above the floor top, so the floor never covers it [m]
constexpr float kFlatTop = 0.06f;      // shapes lower than this lie on the floor: no shadow [m]
constexpr float kShadowAlpha = 0.36f;

// Scales first, then rotates, then moves; another order would scale the offset or skew the rotated
// axes.
Mat4 LocalMatrix(const Transform& t) {
    return glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Mat4(1), t.localScale());
}

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// A ground patch centred below `centre`, spanning `axisX` and `axisZ` (full footprint vectors, flat).
void AddShadow(RenderList& out, Vec3 centre, Vec3 axisX, Vec3 axisZ, float bottom, float roundness) {
    const float lx = glm::length(axisX), lz = glm::length(axisZ);
    // Both lengths are divisors below, so a footprint without width is dropped here.
    if (lx < 1e-4f || lz < 1e-4f) return;
    const float height = std::max(bottom, 0.0f);
    // Grows with the shorter side and the height, up to 0.45 m: a 1 x 1 m patch gets 0.28 on the
    // ground, and at 2 m up 0.58 is cut to 0.45.
    const float blur = std::min(0.08f + 0.2f * std::min(lx, lz) + 0.15f * height, 0.45f);
    Mat4 m(1);
    // Makes room for the soft edge on both sides: length 1 with blur 0.28 becomes 1.56.
    m[0] = Vec4(axisX * ((lx + 2 * blur) / lx), 0);
    m[1] = Vec4(0, 1, 0, 0);
    m[2] = Vec4(axisZ * ((lz + 2 * blur) / lz), 0);
    m[3] = Vec4(centre.x, kShadowLift, centre.z, 1);
    // Fades with height: 0.36 on the ground, 0.36 / 2.4 = 0.15 at 2 m.
    const float alpha = kShadowAlpha / (1 + 0.7f * height);
    out.shadows.push_back(MakeInstance(m, {roundness, blur, 0, alpha}));
}

// `m` maps the unit mesh onto the shape in the world.
void AddShapeShadow(RenderList& out, const Mat4& m, bool round) {
    const Vec3 c(m[3]);
    Vec3 half(0);
    // Adds up the half extents of the world-aligned box around the unit mesh. A unit cube turned
    // 45 degrees about y gets half.x = 0.354 + 0.354, about 0.71.
    for (int i = 0; i < 3; ++i) half += glm::abs(Vec3(m[i])) * 0.5f;
    const float top = c.y + half.y, bottom = c.y - half.y;
    if (top < kFlatTop) return;
    const Vec3 up(m[1]);
    // up.y / upLen is the cosine of the tilt, so 0.7 puts the switch near 45 degrees; the absolute
    // value lets an upside-down shape count as upright.
    const float upLen = glm::length(up);
    // Upright: the footprint turns with the shape; tipped over: the box around it.
    if (upLen > 1e-6f && std::fabs(up.y) > 0.7f * upLen)
        AddShadow(out, c, Flat(Vec3(m[0])), Flat(Vec3(m[2])), bottom, round ? 1.0f : 0.25f);
    else
        AddShadow(out, c, {half.x * 2, 0, 0}, {0, 0, half.z * 2}, bottom, round ? 1.0f : 0.25f);
}

void AddShape(RenderList& out, const Shape& s, const Mat4& world) {
    const Mat4 at = world * glm::translate(Mat4(1), s.center);
    const Vec3 size = glm::max(s.size, Vec3(0));
    auto add = [&](MeshKind kind, const Mat4& m) { out.solid(kind).push_back(MakeInstance(m, s.color)); };
    Mat4 footprint;
    switch (s.kind) {
        case ShapeKind::Box:
            footprint = at * glm::scale(Mat4(1), size);
            add(MeshKind::Box, footprint);
            break;
        case ShapeKind::Sphere:
            footprint = at * glm::scale(Mat4(1), Vec3(size.x));
            add(MeshKind::Sphere, footprint);
            break;
        case ShapeKind::Cylinder:
            footprint = at * glm::scale(Mat4(1), {size.x, size.y, size.x});
            add(MeshKind::Cylinder, footprint);
            break;
        case ShapeKind::Capsule: {
            AddCapsule(out, at, size.x, size.y, s.color);
            // AddCapsule draws nothing shorter than the diameter, so the shadow uses the larger of
            // the two as height.
            footprint = at * glm::scale(Mat4(1), {size.x, std::max(size.y, size.x), size.x});
            break;
        }
    }
    if (s.castShadow) AddShapeShadow(out, footprint, s.kind != ShapeKind::Box);
}

void AddCharacter(RenderList& out, const CharacterLook& look, const Animator* animator,
                  const Mat4& objectWorld) {
    CharacterColors colors{look.shirt, look.trousers, look.skin, look.hair};
    // The seed is the object's handle index, so the colours stay the same from frame to frame.
    if (look.randomColors) colors = ColorsForSeed(look.gameObject().handle().index);
    const Pose pose = animator ? animator->pose() : Pose{};
    // The floor of 0.01 keeps a zero or negative height from collapsing or mirroring the
    // character.
    const Mat4 world =
        objectWorld * glm::scale(Mat4(1), Vec3(std::max(look.height, 0.01f) / kCharacterHeight));
    AppendCharacter(world, PoseAngles(pose), colors, out);
    const Vec3 feet(world[3]);
    AddShadow(out, feet, Flat(Vec3(world[0])) * 0.62f, Flat(Vec3(world[2])) * 0.5f, feet.y, 1.0f);
    ++out.characters;
}

void AddParticles(RenderList& out, const ParticleEffect& e) {
    for (const Particle& p : e.particles()) {
        if (p.color.a <= 0.004f || p.size <= 0) continue;
        MeshInstance i;
        i.row0 = Vec4(p.size, 0, 0, p.position.x);
        i.row1 = Vec4(0, p.size, 0, p.position.y);
        i.row2 = Vec4(0, 0, p.size, p.position.z);
        i.color = p.color;
        out.particles.push_back(i);
    }
}

void Visit(RenderList& out, const GameObject& go, const Mat4& parentWorld) {
    if (!go.activeSelf()) return;
    const Transform& t = go.transform();
    const Mat4 world = parentWorld * LocalMatrix(t);
    // If an object has several enabled looks or animators, the last one in component order wins.
    const Animator* animator = nullptr;
    const CharacterLook* look = nullptr;
    for (const auto& c : go.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (const auto* s = dynamic_cast<const Shape*>(c.get())) {
            AddShape(out, *s, world);
        } else if (const auto* l = dynamic_cast<const CharacterLook*>(c.get())) {
            look = l;
        } else if (const auto* a = dynamic_cast<const Animator*>(c.get())) {
            animator = a;
        } else if (const auto* e = dynamic_cast<const ParticleEffect*>(c.get())) {
            AddParticles(out, *e);
        } else if (dynamic_cast<const Joystick*>(c.get())) {
            out.joystick = true;
        }
    }
    if (look) AddCharacter(out, *look, animator, world);
    for (int i = 0; i < t.childCount(); ++i) Visit(out, t.GetChild(i)->gameObject(), world);
}

}  // namespace

void CollectScene(World& world, RenderList& out) {
    out.Clear();
    for (const GameObject* root : world.roots()) Visit(out, *root, Mat4(1));
}
