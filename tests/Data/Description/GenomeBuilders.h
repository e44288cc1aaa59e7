/*
 * Builds genomes from the inside out: a cell type becomes a node, nodes become a gene and genes
 * become a genome, so a test can write a whole genome as one nested expression. What isn't passed
 * in keeps the default of its description type.
 */
#pragma once

#include <optional>
#include <vector>

#include "Data/Description/GenomeDesc.h"

// Small genomes for the genome service tests.
namespace GenomeBuilders
{
    inline NodeDesc node(CellTypeGenomeDesc const& cellType = BaseGenomeDesc())
    {
        NodeDesc result;
        result._cellType = cellType;
        return result;
    }

    inline NodeDesc voidNode()
    {
        return node(VoidGenomeDesc());
    }

    // The gene index is stored without a check, so a test can also aim at a gene that the genome
    // doesn't have.
    inline NodeDesc constructorNode(int32_t geneIndex, bool separation = false, CellTypeGenomeDesc const& cellType = BaseGenomeDesc())
    {
        auto result = node(cellType);
        ConstructorGenomeDesc constructor;
        constructor._geneIndex = geneIndex;
        constructor._separation = separation;
        result._constructor = constructor;
        return result;
    }

    inline GeneDesc gene(std::vector<NodeDesc> const& nodes, GeneShape shape = GeneShape_Segment, bool homogeneous = false)
    {
        GeneDesc result;
        result._nodes = nodes;
        result._shape = shape;
        result._homogeneousCellType = homogeneous;
        return result;
    }

    inline GenomeDesc genome(std::vector<GeneDesc> const& genes)
    {
        GenomeDesc result;
        result._genes = genes;
        return result;
    }
}
