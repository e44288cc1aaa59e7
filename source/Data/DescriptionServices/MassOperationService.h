#pragma once

#include <cstdint>
#include <vector>

#include "Data/Description/ContentDesc.h"

// Changes many entities of a content at once. Random values are drawn once per cluster, so that all objects
// of one creature, and all objects of one connected group of non-cell objects, receive the same value.
class MassOperationService
{
public:
    static MassOperationService& get();

    // Clusters of object indices: one per creature id first, then the connected components of the non-cell
    // objects (connections to cells and to ids outside the content are not followed).
    std::vector<std::vector<uint64_t>> getClusters(ContentDesc const& content) const;

    void randomizeObjectColors(ContentDesc& content, std::vector<int32_t> const& colors) const;
    void randomizeGenomeColors(ContentDesc& content, std::vector<int32_t> const& colors) const;
    // Energy of solids, fluids and free cells, usable energy of cells.
    void randomizeEnergies(ContentDesc& content, float min, float max) const;
    // Ages of free cells and cells.
    void randomizeAges(ContentDesc& content, int32_t min, int32_t max) const;
    // Countdowns of detonator cells.
    void randomizeCountdowns(ContentDesc& content, int32_t min, int32_t max) const;
    void assignNewLineageIds(ContentDesc& content) const;
    // Glow of fluids.
    void randomizeGlow(ContentDesc& content, float min, float max) const;
    void setMutationRates(ContentDesc& content, MutationRatesDesc const& mutationRates) const;
    void setApplyMetaMutations(ContentDesc& content, bool value) const;

private:
    MassOperationService() = default;
};
