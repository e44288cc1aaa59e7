#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Data/Description/ContentDesc.h"

// The mass operations chosen at once, in the mass operations dialog or by an agent, applied to a content in one
// fixed order; what is not chosen stays empty.
struct MassOperations
{
    template <typename T>
    struct Range
    {
        T min;
        T max;
    };

    std::optional<std::vector<int32_t>> objectColors;
    std::optional<std::vector<int32_t>> genomeColors;
    std::optional<Range<float>> energyRange;
    std::optional<Range<int32_t>> ageRange;
    std::optional<Range<int32_t>> countdownRange;
    bool newLineageIds = false;
    std::optional<Range<float>> glowRange;
    std::optional<MutationRatesDesc> mutationRates;
    std::optional<bool> metaMutations;

    bool any() const;
    // The labels of what was applied ("object colors", "energies", ...), in their order.
    std::vector<std::string> applyTo(ContentDesc& content) const;
};
