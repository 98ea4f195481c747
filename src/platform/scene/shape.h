// Shape: a primitive the renderer draws at its object (box, sphere, cylinder or capsule, flat colour).
// Cost: plain data; nothing runs per frame.
#pragma once

#include "platform/math.h"
#include "platform/scene/component.h"

enum class ShapeKind { Box, Sphere, Cylinder, Capsule };

class Shape : public Component {
public:
    ShapeKind kind = ShapeKind::Box;
    /// In the object's local space, before its scale. [m] [Limit: >= 0 each]
    /// Box: full extents; Sphere: diameter in x; Cylinder and Capsule: diameter in x, full height in y
    /// (a capsule's includes its round ends).
    Vec3 size{1, 1, 1};
    RgbaF color{1, 1, 1, 1};  ///< Flat colour. [0..1] per channel
    Vec3 center{0, 0, 0};     ///< Offset of the shape's centre from the object's origin, local. [m]
    bool castShadow = true;
};
