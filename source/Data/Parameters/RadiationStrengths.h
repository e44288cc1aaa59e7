#pragma once

#include <set>
#include <vector>

// All radiation strengths of one parameter set: index 0 is the base's strength, index i + 1 that of the
// radiation source with source index i. Together they add up to 1.
struct RadiationStrengths
{
    std::vector<float> values;
    std::set<int> pinned;  // indices into values; 0 stands for the base

    bool operator==(RadiationStrengths const&) const = default;
};
