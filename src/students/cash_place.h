// CashPlace: keeps the money items of one holder in a fixed grid (rows along z, rows side by side along
// x, then layers), moving each item that is out of place over 0.2 s.
// Cost: per frame O(items) tween lookups; a move is started only for an item out of place.
#pragma once

#include "platform/scene/game_object.h"

class CashPlace : public Component {
public:
    Ref<Transform> moneyCollector;        ///< Holder whose children are laid out.
    int maxCountOfMat_z = 3;              ///< Items per row, along z. [Limit: >= 1]
    int maxCountOfMat_x = 3;              ///< Rows per layer, along x. [Limit: >= 1]
    float distanceEachMaterialZ = -0.3f;  ///< Spacing along z (negative: rows grow along +z). [m]
    float distanceEachMaterialX = -0.3f;  ///< Spacing along x. [m]
    float distance_Y = 1;                 ///< Spacing between layers. [m]

    /// Local place of item `index`: every item of a layer has a place of its own.
    Vec3 PlaceOf(int index) const;

protected:
    void Tick() override;
};
