/*
 * Describes the collider types to the type registry: a name for each, its fields and the limits on
 * their values. Collider comes first, and the other four types name it as their second type
 * argument, so isTrigger is listed only once. A limit on a single field is chained to that field,
 * while a rule that compares two fields is a check of its own.
 */
#include "platform/physics/physics.h"
#include "platform/serial/registry.h"

void RegisterPhysicsTypes() {
    RegisterType<Collider>("Collider",
                           [](TypeBuilder<Collider>& t) { t.Field("isTrigger", &Collider::isTrigger); });
    RegisterType<BoxCollider, Collider>("BoxCollider", [](TypeBuilder<BoxCollider>& t) {
        t.Field("center", &BoxCollider::center);
        t.Field("size", &BoxCollider::size).AtLeast(0);
    });
    RegisterType<SphereCollider, Collider>("SphereCollider", [](TypeBuilder<SphereCollider>& t) {
        t.Field("center", &SphereCollider::center);
        t.Field("radius", &SphereCollider::radius).AtLeast(0);
    });
    RegisterType<CapsuleCollider, Collider>("CapsuleCollider", [](TypeBuilder<CapsuleCollider>& t) {
        t.Field("center", &CapsuleCollider::center);
        t.Field("radius", &CapsuleCollider::radius).AtLeast(0);
        t.Field("height", &CapsuleCollider::height);
        // With a radius of 0.5 a height of 1 passes and 0.9 fails.
        t.Check("height", ">= 2 * radius", [](const CapsuleCollider& c) { return c.height >= 2 * c.radius; });
    });
    RegisterType<CharacterController, Collider>(
        "CharacterController", [](TypeBuilder<CharacterController>& t) {
            t.Field("center", &CharacterController::center);
            t.Field("radius", &CharacterController::radius).Above(0);
            t.Field("height", &CharacterController::height);
            t.Check("height", ">= 2 * radius",
                    [](const CharacterController& c) { return c.height >= 2 * c.radius; });
            t.Field("skinWidth", &CharacterController::skinWidth).Above(0);
            t.Field("collisionMask", &CharacterController::collisionMask);
        });
}
