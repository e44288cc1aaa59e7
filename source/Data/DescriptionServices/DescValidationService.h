#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Data/Description/GenomeDesc.h"
#include "Data/Description/GenomeIssue.h"

#include "EntityDesc.h"

// Keeps freely edited descriptions inside the ranges the engine accepts: values are clamped, never rejected.
class DescValidationService
{
public:
    static DescValidationService& get();

    void correctGenome(GenomeDesc& genome) const;
    // Only the codes that a genome stores at their highest when given larger: activation functions and energy
    // provisions. The agent's genome tools take these before refusing any other value outside its range.
    void correctGenomeCodes(GenomeDesc& genome) const;
    // Corrects the object and its creature; the genome of the entity is not touched.
    void correctObject(ObjectEntityDesc& entity) const;

    // The corrections the engine would apply to the genome's offspring.
    std::vector<GenomeIssue> getGenomeIssues(GenomeDesc const& genome) const;
    // Applies those corrections to the genome itself; returns old to new index of every surviving gene.
    std::map<int32_t, int32_t> fixGenomeIssues(GenomeDesc& genome) const;

private:
    DescValidationService() = default;
};
