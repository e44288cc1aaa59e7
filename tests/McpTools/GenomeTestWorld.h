#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <boost/json.hpp>

#include "Data/Description/ContentDesc.h"
#include "McpTools/Impl/Genome/GenomeEdit.h"

// Small genomes and worlds for the genome tool tests.
namespace GenomeTestWorld
{
    NodeDesc createNode(CellTypeGenomeDesc const& cellType, int32_t color, std::optional<int32_t> constructedGene = std::nullopt);
    GeneDesc createGene(std::string const& name, std::vector<NodeDesc> const& nodes);
    GenomeDesc createGenome(std::string const& name, std::vector<GeneDesc> const& genes);

    // Adds a creature carrying the genome with one cell per position, all of the given colour.
    CreatureDesc& addCreature(ContentDesc& content, uint64_t genomeId, std::vector<RealVector2D> const& cellPositions, int32_t cellColor);

    boost::json::value parse(std::string const& json);

    // The message of the invalid_argument the function throws, "no error" if it throws none.
    std::string getErrorMessage(std::function<void()> const& function);

    // An edit on the level without a gene or node filter.
    GenomeEdit edit(GenomeEditLevel level, GenomeEditOperation operation);
}
