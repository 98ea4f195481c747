/*
 * Tells the reflection registry the fields of the collider types and the type each one derives
 * from. Collider is registered first, and the box, sphere, capsule and character controller then
 * name it as their base, which is why isTrigger is listed under Collider alone.
 */
#include "platform/physics/physics.h"
#include "platform/serial/registry.h"

void RegisterPhysicsTypes() {
    RegisterType<Collider>("Collider",
                           [](TypeBuilder<Collider>& t) { t.Field("isTrigger", &Collider::isTrigger); });
    RegisterType<BoxCollider, Collider>("BoxCollider", [](TypeBuilder<BoxCollider>& t) {
        // The string is the registered name and is separate from the member pointer, so renaming
        // the C++ member leaves the registered name as it was.
        t.Field("center", &BoxCollider::center);
        t.Field("size", &BoxCollider::size);
    });
    RegisterType<SphereCollider, Collider>("SphereCollider", [](TypeBuilder<SphereCollider>& t) {
        t.Field("center", &SphereCollider::center);
        t.Field("radius", &SphereCollider::radius);
    });
    RegisterType<CapsuleCollider, Collider>("CapsuleCollider", [](TypeBuilder<CapsuleCollider>& t) {
        t.Field("center", &CapsuleCollider::center);
        t.Field("radius", &CapsuleCollider::radius);
        t.Field("height", &CapsuleCollider::height);
    });
    RegisterType<CharacterController, Collider>(
        "CharacterController", [](TypeBuilder<CharacterController>& t) {
            t.Field("center", &CharacterController::center);
            t.Field("radius", &CharacterController::radius);
            t.Field("height", &CharacterController::height);
            t.Field("skinWidth", &CharacterController::skinWidth);
            t.Field("collisionMask", &CharacterController::collisionMask);
        });
}
