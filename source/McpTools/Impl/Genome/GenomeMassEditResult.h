#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GenomeChanges.h"
#include "GenomeEdit.h"

struct GenomeMassEditResult
{
    int32_t numCreatures = 0;                          // selected creatures
    int32_t numGenomes = 0;                            // selected genomes
    int32_t numModifiedGenomes = 0;                    // differ from their unedited form after edits and validation
    int32_t numCopiedGenomes = 0;                      // modified ones also carried by unselected creatures: written as new genomes
    int32_t numCorrectedGenomes = 0;                   // edited genomes that the validation changed
    int32_t numGenomesWithNewIssues = 0;               // modified genomes with a new genome issue
    std::vector<GenomeEditStatistics> editStatistics;  // one per edit, in edit order
    std::optional<uint64_t> exampleGenomeId;           // the first modified genome, or its copy
    std::optional<uint64_t> exampleCellId;             // a cell of the first creature carrying it
    GenomeChanges exampleChanges;
    GenomeChanges exampleCorrections;         // what the validation changed in the first corrected genome
    std::optional<std::string> exampleIssue;  // "gene {}, node {}: {}" or "gene {}: {}"
};
