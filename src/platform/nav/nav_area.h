// NavArea: a box marking a region that agents may not enter until it is opened (say, the part of a level
// behind a locked door). Opening it changes the query filter only; the mesh is not rebuilt.
// Cost: none per frame; read once when the mesh is built.
#pragma once

#include "platform/nav/nav_types.h"
#include "platform/scene/scene.h"

class NavArea : public Component {
public:
    Vec3 center{0};  ///< In the object's space. [m]
    Vec3 size{1};    ///< Full edge lengths, before the object's scale; must contain the floor's surface
                     ///< height. [m] [Limit: > 0 each]
    int areaId = 1;  ///< Boxes sharing an id open together. [Limit: 1..kNavMaxArea]

    /// Lets agents into this area from now on (bound for scene action lists).
    void Open();
    bool isOpen() const;
    /// The box in world space, placed by the object's pose now.
    NavBox worldBox() const;
};
