/*
 * Ties scene-file names to the shape enumeration and to members of Shape, giving the field reader
 * keys to look up and a lower limit of 0 for size.
 */
#include "platform/serial/shape_types.h"

#include "platform/scene/shape.h"
#include "platform/serial/registry.h"

void RegisterShapeTypes() {
    // ReadEnum fails on a field whose enumeration is unregistered.
    RegisterEnum<ShapeKind>("ShapeKind", {{"Box", ShapeKind::Box},
                                          {"Sphere", ShapeKind::Sphere},
                                          {"Cylinder", ShapeKind::Cylinder},
                                          {"Capsule", ShapeKind::Capsule}});
    RegisterType<Shape>("Shape", [](TypeBuilder<Shape>& t) {
        t.Field("kind", &Shape::kind);
        t.Field("size", &Shape::size).AtLeast(0);
        t.Field("color", &Shape::color);
        t.Field("center", &Shape::center);
        t.Field("castShadow", &Shape::castShadow);
    });
}
