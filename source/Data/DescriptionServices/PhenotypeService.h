#pragma once

#include <cstdint>
#include <optional>

#include "Data/Description/ContentDesc.h"
#include "Data/Description/GenomeDesc.h"

#include "Phenotype.h"

// Lays a grown creature out for the creature view: joined into one piece, centred at the origin and turned
// by an orientation that is smoothed over successive calls.
class PhenotypeService
{
public:
    static PhenotypeService& get();

    // The phenotype is changed in place: made contiguous, centred and rotated.
    Phenotype calcPhenotype(GenomeDesc const& genome, int32_t startGene, ContentDesc& phenotype, std::optional<float> const& lastRotation) const;

private:
    PhenotypeService() = default;
};
