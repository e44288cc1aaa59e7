#pragma once

#include <vector>

#include "Data/Description/GenomeDesc.h"

// Genomes for the gene network tests: six nodes per gene, with constructors where the table says.
struct ConstructorAt
{
    int node;
    int gene;
    bool separation = false;
};

inline GenomeDesc createGenomeWithConstructors(std::vector<std::vector<ConstructorAt>> const& constructorsPerGene)
{
    GenomeDesc result;
    for (auto const& constructors : constructorsPerGene) {
        GeneDesc gene;
        gene._nodes.resize(6);
        for (auto const& constructor : constructors) {
            gene._nodes.at(constructor.node)._constructor = ConstructorGenomeDesc{._geneIndex = constructor.gene, ._separation = constructor.separation};
        }
        result._genes.emplace_back(gene);
    }
    return result;
}
