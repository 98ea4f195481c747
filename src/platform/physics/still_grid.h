// Colliders that have stood still for a while, filed by the cells of a uniform grid over the floor (x, z)
// that their bounds cover. A moving collider finds the ones near it from its own cells, where a sweep
// along one axis would have it look at every long wall and floor still open along that axis.
// Cost: Build is O(members + cells they cover), ~20k instructions (~6 µs) for the school's 85; a look-up
// visits what is filed in the cells its box covers (one to four for a person-sized box) plus the few
// members too big to file; nothing allocates once the lists have grown to their peak.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/physics/geometry.h"

class StillGrid {
public:
    struct Member {
        Aabb bounds;  ///< Finite.
        uint32_t slot;
    };

    StillGrid();
    /// Files these members anew, forgetting the last ones.
    void Build(const std::vector<Member>& members);
    /// Calls visit(slot) once for each member whose bounds overlap `box` (touching counts), in no
    /// particular order.
    template <class Visit>
    void ForEachOverlapping(const Aabb& box, Visit&& visit) const;
    size_t size() const { return memberCount_; }

private:
    struct Item {
        Aabb bounds;
        uint32_t slot;
        uint16_t firstX, firstZ;  // the first cell it covers along each axis
    };
    int CellX(float x) const { return Cell(x, originX_, maxX_); }
    int CellZ(float z) const { return Cell(z, originZ_, maxZ_); }
    int Cell(float v, float origin, float last) const {
        // Clamped in float, NaN to 0: monotone in v, so overlapping boxes always share a cell.
        float f = (v - origin) * inverseCell_;
        f = f > 0 ? f : 0;
        f = f < last ? f : last;
        return static_cast<int>(f);
    }

    float originX_ = 0, originZ_ = 0, inverseCell_ = 1, maxX_ = 0, maxZ_ = 0;
    int columns_ = 0;
    size_t memberCount_ = 0;
    std::vector<uint32_t> cellStart_;  // items_ of cell c are [cellStart_[c], cellStart_[c + 1])
    std::vector<uint32_t> cursor_;     // Build's scratch
    std::vector<Item> items_;
    std::vector<Item> big_;  // covering too many cells to file: every look-up tests them
};

template <class Visit>
void StillGrid::ForEachOverlapping(const Aabb& box, Visit&& visit) const {
    for (const Item& it : big_)
        if (it.bounds.Overlaps(box)) visit(it.slot);
    if (items_.empty()) return;
    const int x0 = CellX(box.min.x), x1 = CellX(box.max.x);
    const int z0 = CellZ(box.min.z), z1 = CellZ(box.max.z);
    for (int z = z0; z <= z1; ++z) {
        const uint32_t* row = cellStart_.data() + static_cast<size_t>(z) * static_cast<size_t>(columns_);
        for (int x = x0; x <= x1; ++x) {
            for (uint32_t i = row[x], end = row[x + 1]; i < end; ++i) {
                const Item& it = items_[i];
                // Filed in every cell it covers: counted in the first cell the two boxes share.
                if (it.bounds.Overlaps(box) && x == std::max(x0, int(it.firstX)) &&
                    z == std::max(z0, int(it.firstZ)))
                    visit(it.slot);
            }
        }
    }
}
