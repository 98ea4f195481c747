// The range of numbers a field accepts, as its registration gives it: the loader refuses values
// outside it and the dump shows it.
// Cost: two compares per number read; load time only.
#pragma once

#include <limits>
#include <string>

/// A lower and an upper bound, each inclusive or exclusive; unbounded sides are infinite. A vector
/// field applies it to each component, a list field to each element.
struct FieldLimit {
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    bool loOpen = false;  ///< lo itself is refused
    bool hiOpen = false;  ///< hi itself is refused

    bool bounded() const {
        return lo > -std::numeric_limits<double>::infinity() || hi < std::numeric_limits<double>::infinity();
    }
    bool Accepts(double v) const { return (loOpen ? v > lo : v >= lo) && (hiOpen ? v < hi : v <= hi); }
    /// As headers write it: "> 0", ">= 0", "<= 5", "0..89" (both inclusive), "(0, 180)", "[0, 1)".
    std::string Text() const;
};
