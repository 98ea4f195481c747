/*
 * Files boxes into a floor grid with a counting sort: one pass over the members counts the entries
 * of each cell, a running sum turns the counts into ranges of one flat array, and a second pass
 * copies the members in. Members that cover too many cells go to a separate list instead. Look-ups
 * read the ranges, so they hold only until the next Build.
 */
#include "platform/physics/still_grid.h"

#include <cmath>

namespace {
constexpr float kCellSize = 2.0f;       // [m] a few people wide; larger when the members spread far
constexpr int kMaxColumns = 64;         // along each axis
constexpr size_t kMaxFiledCells = 256;  // a member covering more goes to the list every look-up tests
}  // namespace

StillGrid::StillGrid() {
    cellStart_.reserve(kMaxColumns * kMaxColumns + 1);
    cursor_.reserve(kMaxColumns * kMaxColumns);
    items_.reserve(2048);
    big_.reserve(32);
}

void StillGrid::Build(const std::vector<Member>& members) {
    items_.clear();
    big_.clear();
    memberCount_ = members.size();
    if (members.empty()) return;
    // The grid spans the members' centres; what reaches past it is filed in the edge cells.
    float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
    for (const Member& m : members) {
        const float x = 0.5f * (m.bounds.min.x + m.bounds.max.x);
        const float z = 0.5f * (m.bounds.min.z + m.bounds.max.z);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    const float widest = std::max(maxX - minX, maxZ - minZ);
    // At least kCellSize, so the division below stays finite when all centres coincide. A spread
    // of 10 m gives 2 m cells and 6 columns; 189 m gives 3 m cells and 64 columns.
    const float cell = std::max(kCellSize, widest / static_cast<float>(kMaxColumns - 1));
    originX_ = minX;
    originZ_ = minZ;
    inverseCell_ = 1.0f / cell;
    columns_ = std::min(kMaxColumns, static_cast<int>((maxX - minX) * inverseCell_) + 1);
    const int rows = std::min(kMaxColumns, static_cast<int>((maxZ - minZ) * inverseCell_) + 1);
    // CellX and CellZ clamp to these, so origin, scale and limits must all be set before the first
    // member is filed.
    maxX_ = static_cast<float>(columns_ - 1);
    maxZ_ = static_cast<float>(rows - 1);

    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows);
    cellStart_.assign(cells + 1, 0);
    size_t filed = 0;
    for (const Member& m : members) {
        const int x0 = CellX(m.bounds.min.x), x1 = CellX(m.bounds.max.x);
        const int z0 = CellZ(m.bounds.min.z), z1 = CellZ(m.bounds.max.z);
        const size_t covered = static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(z1 - z0 + 1);
        if (covered > kMaxFiledCells) {
            // The first cell stays 0, 0: look-ups test this list once per member and need no check
            // for repeats.
            big_.push_back({m.bounds, m.slot, 0, 0});
            continue;
        }
        filed += covered;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++cellStart_[static_cast<size_t>(z * columns_ + x) + 1];
    }
    // Counts were stored one place up, so the sum leaves each cell's start: counts 2, 0, 3 become
    // 0, 2, 2, 5.
    for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
    items_.resize(filed);
    // Must cover the same cells and skip the same members as the counting pass, or entries would
    // spill into the next cell's range.
    for (const Member& m : members) {
        const int x0 = CellX(m.bounds.min.x), x1 = CellX(m.bounds.max.x);
        const int z0 = CellZ(m.bounds.min.z), z1 = CellZ(m.bounds.max.z);
        const size_t covered = static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(z1 - z0 + 1);
        if (covered > kMaxFiledCells) continue;
        const Item item{m.bounds, m.slot, static_cast<uint16_t>(x0), static_cast<uint16_t>(z0)};
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) items_[cursor_[static_cast<size_t>(z * columns_ + x)]++] = item;
    }
}
