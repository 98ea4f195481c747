// Fills a frame's RenderList from the world: shapes, their blob shadows, primitive characters for
// animators, particles, and whether the on-screen joystick is shown.
// Cost: one walk of the active hierarchy, a few dynamic_casts per component; no allocation once the
// list has grown. ~0.3 ms for 2,000 shapes here.
#pragma once

#include "platform/render/render_list.h"

class World;

/// Replaces `out` with what the world shows now.
void CollectScene(World& world, RenderList& out);

// What is drawn, object by object (only objects active in the hierarchy; components active and enabled):
// - Shape: a box, sphere or cylinder (a capsule is a cylinder with a sphere on each end) with the
//   object's world matrix × the shape's centre and size.
// - Shadow: a soft dark patch on the ground (y = 0) under every shape with castShadow, the size of its
//   footprint, lighter the higher the shape floats. Shapes whose top stays below 6 cm (floors, rugs,
//   markers) cast none.
// - CharacterLook: the primitive character in its colours, posed by the Animator on the same object
//   (idle without one), with a round shadow at its feet. Only objects that ask for it become
//   characters: an object built from its own shapes keeps exactly that look.
// - ParticleEffect: every live particle as a round camera-facing quad.
// - Joystick: an enabled one makes the renderer draw the on-screen joystick.
