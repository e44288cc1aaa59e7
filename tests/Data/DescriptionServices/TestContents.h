#pragma once

#include <vector>

#include "Data/Description/ContentDesc.h"

// Small building blocks for the fixtures of the description-service tests.
namespace TestContents
{
    ObjectDesc createSolid(RealVector2D const& pos);
    ObjectDesc createFluid(RealVector2D const& pos);
    ObjectDesc createFreeCell(RealVector2D const& pos);

    // Cells of one new creature, joined one after the other into a chain; the genome has one gene.
    ContentDesc createCreatureChain(std::vector<RealVector2D> const& cellPositions);

    // Solids joined one after the other into a chain.
    ContentDesc createSolidChain(std::vector<RealVector2D> const& positions);

    // Genes of the given number of plain nodes.
    GenomeDesc createGenome(std::vector<int> const& nodesPerGene);
    NodeDesc createConstructorNode(int32_t geneIndex, bool separation = false);
    NodeDesc createInjectorNode(int32_t geneIndex);
}
