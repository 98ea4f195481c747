/*
 * Registers each collider with its world's physics service on creation.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics.h"

void Collider::OnCreate() { world().GetOrCreate<Physics>().Register(*this); }
