// A set of layers, as colliders, overlap tests and the navigation build filter objects by.
// Cost: one 32-bit word; a test is a shift and a mask.
#pragma once

#include <cstdint>

/// A set of layers (bit i = layer i). Scene files give it as a list of layer names.
struct LayerMask {
    uint32_t bits = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};
