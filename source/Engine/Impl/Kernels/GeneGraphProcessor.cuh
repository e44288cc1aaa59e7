#pragma once

#include <cstdint>

#include "Genome.cuh"
#include "Object.cuh"
#include "Array.cuh"

// Consistency computations over the gene graph of a genome: gene g points to gene t when one of g's nodes
// has a constructor that builds t.
class GeneGraphProcessor
{
public:
    static constexpr uint32_t MAX_TRANSITIVE_NUM_CELLS = 1000000;

    // The number of cells that building each gene takes, including the genes its constructors build, by a
    // post-order depth-first search from gene 0; edges back onto the search path count nothing. Runs on
    // one thread; the work arrays come from the given world heap.
    __device__ __inline__ static void updateTransitiveNumCells(Heap& heap, Genome* genome)
    {
        auto numGenes = genome->numGenes;
        if (numGenes == 0) {
            return;
        }
        auto visited = heap.getTypedSubArray<int32_t>(numGenes);
        auto stackGenes = heap.getTypedSubArray<int32_t>(numGenes);
        auto stackNodeIndices = heap.getTypedSubArray<int32_t>(numGenes);
        for (int g = 0; g < numGenes; ++g) {
            visited[g] = 0;
            genome->genes[g].transitiveNumCells = 0;
        }

        visited[0] = 1;
        stackGenes[0] = 0;
        stackNodeIndices[0] = 0;
        int stackSize = 1;
        while (stackSize > 0) {
            auto geneIndex = stackGenes[stackSize - 1];
            auto& gene = genome->genes[geneIndex];
            auto nodeIndex = stackNodeIndices[stackSize - 1];
            if (nodeIndex < gene.numNodes) {
                stackNodeIndices[stackSize - 1] = nodeIndex + 1;
                auto target = getValidTarget(*genome, gene.nodes[nodeIndex]);
                if (target >= 0 && visited[target] == 0) {
                    visited[target] = 1;
                    stackGenes[stackSize] = target;
                    stackNodeIndices[stackSize] = 0;
                    ++stackSize;
                }
            } else {
                gene.transitiveNumCells = static_cast<uint32_t>(min(calcNumCells(*genome, gene), static_cast<uint64_t>(MAX_TRANSITIVE_NUM_CELLS)));
                visited[geneIndex] = 2;
                --stackSize;
            }
        }
    }

private:
    // The gene that the node's constructor builds, or -1 when it builds none other than gene 0.
    __device__ __inline__ static int getValidTarget(Genome const& genome, Node const& node)
    {
        if (!node.hasConstructor) {
            return -1;
        }
        auto target = static_cast<int>(node.constructor.geneIndex);
        return target != 0 && target < genome.numGenes ? target : -1;
    }

    __device__ __inline__ static uint64_t calcNumCells(Genome const& genome, Gene const& gene)
    {
        uint64_t result = 0;
        for (int i = 0; i < gene.numNodes; ++i) {
            auto const& node = gene.nodes[i];
            result += 1;
            auto target = getValidTarget(genome, node);
            if (target < 0) {
                continue;
            }
            auto const& targetGene = genome.genes[target];
            uint64_t cells = node.constructor.provideEnergy == ProvideEnergy_TransitiveCells ? targetGene.transitiveNumCells
                                                                                                 : static_cast<uint64_t>(targetGene.numNodes);
            uint64_t branches = node.constructor.separation ? 1 : node.constructor.numBranches;
            auto concatenations = node.constructor.numConcatenations;
            uint64_t repetitions = concatenations > 1 && concatenations != INFINITE_CONCATENATIONS ? concatenations : 1;
            result += min(cells * branches * repetitions, static_cast<uint64_t>(MAX_TRANSITIVE_NUM_CELLS));
        }
        return result;
    }
};
