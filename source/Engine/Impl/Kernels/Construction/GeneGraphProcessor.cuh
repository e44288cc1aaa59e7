#pragma once

#include <cstdint>

#include "CudaShapeGenerator.cuh"
#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "GeneGraphRepair.cuh"
#include "Genome.cuh"

// Consistency computations over the gene graph of a genome: gene g points to gene t when one of g's nodes
// has a constructor that builds t. The repairs after a mutation run one genome per block, in the order
// void repair, cycles, unreachable genes, separation limit, cell counts.
class GeneGraphProcessor
{
public:
    static constexpr uint32_t MAX_TRANSITIVE_NUM_CELLS = 1000000;

    // The work memory of all repairs of the genome as it is now (they only remove genes), from the world heap
    // within a time step: null when the heap is full. The largest user is the void repair with a gene index
    // and an offset per gene and a parent per node; the searches take three entries per gene.
    __device__ __inline__ static int32_t* tryReserveRepairScratch(Heap& heap, Genome const* genome)
    {
        uint64_t numGenes = genome->numGenes;
        uint64_t numNodes = 0;
        for (int g = 0; g < genome->numGenes; ++g) {
            numNodes += genome->genes[g].numNodes;
        }
        return heap.tryGetTypedSubArray<int32_t>(max(max(3 * numGenes, 2 * numGenes + numNodes), static_cast<uint64_t>(1)));
    }

    // For genomes from transfer objects, after the host made room.
    __device__ __inline__ static void updateTransitiveNumCells(Heap& heap, Genome* genome)
    {
        if (genome->numGenes > 0) {
            updateTransitiveNumCells(genome, heap.getTypedSubArray<int32_t>(3 * genome->numGenes));
        }
    }

    // The number of cells that building each gene takes, including the genes its constructors build, by a
    // post-order depth-first search from gene 0; edges back onto the search path count nothing. Runs on
    // one thread.
    __device__ __inline__ static void updateTransitiveNumCells(Genome* genome, int32_t* repairScratch)
    {
        auto numGenes = genome->numGenes;
        if (numGenes == 0) {
            return;
        }
        auto scratch = getGeneSearchScratch(repairScratch, numGenes);
        auto visited = scratch.marks;
        auto stackGenes = scratch.pathGenes;
        auto stackNodeIndices = scratch.pathNodeIndices;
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

    // Kernel drivers: the listed genomes are split into one contiguous range per block, and every thread
    // of the block works on the same genome.
    template <typename Func>
    __device__ __inline__ static void forEachListedGenome_block(SimulationData& data, Func const& func)
    {
        auto& list = data.geneGraphGenomes;
        auto partition = calcBlockPartition(list.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
            func(list.at(index).genome, list.at(index).scratch);
            __syncthreads();
        }
    }

    // A void node splits a gene's body: the nodes that are no longer connected to the last node become
    // void as well; a gene whose node 0 turns void is removed, but the root gene is always kept.
    __device__ __inline__ static void voidNodesUnreachableFromLastNode(Genome* genome, int32_t* scratch)
    {
        __shared__ int numGenes;
        auto newGeneIndices = scratch;
        auto nodeOffsets = scratch + genome->numGenes;
        if (threadIdx.x == 0) {
            numGenes = genome->numGenes;
            int32_t offset = 2 * numGenes;
            for (int g = 0; g < numGenes; ++g) {
                nodeOffsets[g] = offset;
                offset += genome->genes[g].numNodes;
            }
        }
        __syncthreads();
        if (numGenes == 0) {
            return;
        }
        for (int g = threadIdx.x; g < numGenes; g += blockDim.x) {
            newGeneIndices[g] = voidUnreachableNodes(genome->genes[g], scratch + nodeOffsets[g]) ? -1 : 0;
        }
        __syncthreads();
        if (threadIdx.x == 0) {
            bool allVoid = true;
            for (int g = 0; g < numGenes; ++g) {
                allVoid &= newGeneIndices[g] == -1;
            }
            if (allVoid) {
                newGeneIndices[0] = 0;
            }
        }
        __syncthreads();
        removeMarkedGenes(genome, newGeneIndices);
    }

    // Depth-first from every non-root gene; an edge onto the search path closes a cycle and is cut. The
    // root counts as finished, so cycles through it are kept.
    __device__ __inline__ static void removeCyclesNotThroughRoot(Genome* genome, int32_t* repairScratch)
    {
        __shared__ int numGenes;
        __shared__ GeneSearchScratch scratch;
        if (!prepareGeneSearchScratch_block(genome, repairScratch, 2, numGenes, scratch)) {
            return;
        }
        auto state = scratch.marks;
        auto stackGenes = scratch.pathGenes;
        auto stackNodeIndices = scratch.pathNodeIndices;
        if (threadIdx.x == 0) {
            state[0] = 2;
            for (int start = 1; start < numGenes; ++start) {
                if (state[start] != 0) {
                    continue;
                }
                state[start] = 1;
                stackGenes[0] = start;
                stackNodeIndices[0] = 0;
                int stackSize = 1;
                while (stackSize > 0) {
                    auto geneIndex = stackGenes[stackSize - 1];
                    auto& gene = genome->genes[geneIndex];
                    auto nodeIndex = stackNodeIndices[stackSize - 1];
                    if (nodeIndex >= gene.numNodes) {
                        state[geneIndex] = 2;
                        --stackSize;
                        continue;
                    }
                    stackNodeIndices[stackSize - 1] = nodeIndex + 1;
                    auto& node = gene.nodes[nodeIndex];
                    auto target = getTarget(*genome, node);
                    if (target < 0) {
                        continue;
                    }
                    if (state[target] == 1) {
                        node.hasConstructor = false;
                    } else if (state[target] == 0) {
                        state[target] = 1;
                        stackGenes[stackSize] = target;
                        stackNodeIndices[stackSize] = 0;
                        ++stackSize;
                    }
                }
            }
        }
        __syncthreads();
    }

    // Breadth-first from the root over constructor edges; genes it never reaches are removed.
    __device__ __inline__ static void removeUnreachableGenesFromRoot(Genome* genome, int32_t* scratch)
    {
        __shared__ int numGenes;
        __shared__ bool anyGeneScanned;
        auto marks = scratch;
        if (threadIdx.x == 0) {
            numGenes = genome->numGenes;
        }
        __syncthreads();
        if (numGenes == 0) {
            return;
        }
        for (int g = threadIdx.x; g < numGenes; g += blockDim.x) {
            marks[g] = g == 0 ? 1 : -1;
        }
        __syncthreads();
        bool scanAgain;
        do {
            if (threadIdx.x == 0) {
                anyGeneScanned = false;
            }
            __syncthreads();
            for (int g = threadIdx.x; g < numGenes; g += blockDim.x) {
                if (marks[g] != 1) {
                    continue;
                }
                marks[g] = 2;
                anyGeneScanned = true;
                auto const& gene = genome->genes[g];
                for (int n = 0; n < gene.numNodes; ++n) {
                    auto target = getTarget(*genome, gene.nodes[n]);
                    if (target >= 0 && marks[target] == -1) {
                        marks[target] = 1;
                    }
                }
            }
            __syncthreads();
            // Read by all before thread 0 clears the flag for the next round.
            scanAgain = anyGeneScanned;
            __syncthreads();
        } while (scanAgain);
        removeMarkedGenes(genome, marks);
    }

    // At most two different genes reachable from the root are built as separate creatures; a separating
    // constructor that targets a third one (in search order) builds its gene as part of its creature.
    __device__ __inline__ static void limitGenesWithSeparation(Genome* genome, int32_t* repairScratch)
    {
        __shared__ int numGenes;
        __shared__ GeneSearchScratch scratch;
        if (!prepareGeneSearchScratch_block(genome, repairScratch, 1, numGenes, scratch)) {
            return;
        }
        auto visited = scratch.marks;
        auto stackGenes = scratch.pathGenes;
        auto stackNodeIndices = scratch.pathNodeIndices;
        if (threadIdx.x == 0) {
            int separatedGenes[MaxSeparatedGenes];
            int numSeparatedGenes = 0;
            visited[0] = 1;
            stackGenes[0] = 0;
            stackNodeIndices[0] = 0;
            int stackSize = 1;
            while (stackSize > 0) {
                auto geneIndex = stackGenes[stackSize - 1];
                auto& gene = genome->genes[geneIndex];
                auto nodeIndex = stackNodeIndices[stackSize - 1];
                if (nodeIndex >= gene.numNodes) {
                    --stackSize;
                    continue;
                }
                stackNodeIndices[stackSize - 1] = nodeIndex + 1;
                auto& node = gene.nodes[nodeIndex];
                auto target = getTarget(*genome, node);
                if (target < 0) {
                    continue;
                }
                if (node.constructor.separation) {
                    bool listed = false;
                    for (int i = 0; i < numSeparatedGenes; ++i) {
                        listed |= separatedGenes[i] == target;
                    }
                    if (!listed) {
                        if (numSeparatedGenes < MaxSeparatedGenes) {
                            separatedGenes[numSeparatedGenes++] = target;
                        } else {
                            node.constructor.separation = false;
                        }
                    }
                }
                if (visited[target] == 0) {
                    visited[target] = 1;
                    stackGenes[stackSize] = target;
                    stackNodeIndices[stackSize] = 0;
                    ++stackSize;
                }
            }
        }
        __syncthreads();
    }

    // Renumbers the genes whose mark is >= 0 consecutively, redirects the references to them and removes
    // the others; every thread of the block calls it.
    __device__ __inline__ static void removeMarkedGenes(Genome* genome, int* marks)
    {
        __shared__ int newNumGenes;
        auto numGenes = genome->numGenes;
        if (threadIdx.x == 0) {
            newNumGenes = 0;
            for (int g = 0; g < numGenes; ++g) {
                marks[g] = marks[g] >= 0 ? newNumGenes++ : -1;
            }
        }
        __syncthreads();
        if (newNumGenes == numGenes) {
            return;
        }
        for (int g = threadIdx.x; g < numGenes; g += blockDim.x) {
            if (marks[g] < 0) {
                continue;
            }
            auto const& gene = genome->genes[g];
            for (int n = 0; n < gene.numNodes; ++n) {
                auto& node = gene.nodes[n];
                if (node.hasConstructor) {
                    auto target = node.constructor.geneIndex < numGenes ? marks[node.constructor.geneIndex] : -1;
                    if (target >= 0) {
                        node.constructor.geneIndex = static_cast<uint16_t>(target);
                    } else {
                        node.hasConstructor = false;
                    }
                }
                if (node.cellType == CellType_Injector) {
                    auto target = node.cellTypeData.injector.geneIndex < numGenes ? marks[node.cellTypeData.injector.geneIndex] : -1;
                    node.cellTypeData.injector.geneIndex = static_cast<uint16_t>(max(target, 0));
                }
            }
        }
        __syncthreads();
        // Kept genes only move down, so a chunk loads all its records before any of them is overwritten.
        for (int chunkStart = 0; chunkStart < numGenes; chunkStart += blockDim.x) {
            auto g = chunkStart + static_cast<int>(threadIdx.x);
            Gene gene;
            auto moves = g < numGenes && marks[g] >= 0 && marks[g] != g;
            if (moves) {
                gene = genome->genes[g];
            }
            __syncthreads();
            if (moves) {
                genome->genes[marks[g]] = gene;
            }
            __syncthreads();
        }
        if (threadIdx.x == 0) {
            genome->numGenes = newNumGenes;
        }
        __syncthreads();
    }

private:
    // The work arrays of a depth-first search over the genes, in the repair memory: a mark per gene and the
    // search path (the gene and its next node index on each level).
    struct GeneSearchScratch
    {
        int32_t* marks;
        int32_t* pathGenes;
        int32_t* pathNodeIndices;
    };

    __device__ __inline__ static GeneSearchScratch getGeneSearchScratch(int32_t* repairScratch, int numGenes)
    {
        return {repairScratch, repairScratch + numGenes, repairScratch + 2 * numGenes};
    }

    // For all threads of the block: numGenes and scratch are the caller's block-shared variables. Returns
    // false (for every thread) when the genome has fewer than minNumGenes genes; otherwise the marks are 0.
    __device__ __inline__ static bool
    prepareGeneSearchScratch_block(Genome* genome, int32_t* repairScratch, int minNumGenes, int& numGenes, GeneSearchScratch& scratch)
    {
        if (threadIdx.x == 0) {
            numGenes = genome->numGenes;
            scratch = getGeneSearchScratch(repairScratch, numGenes);
        }
        __syncthreads();
        if (numGenes < minNumGenes) {
            return false;
        }
        for (int g = threadIdx.x; g < numGenes; g += blockDim.x) {
            scratch.marks[g] = 0;
        }
        __syncthreads();
        return true;
    }

    static constexpr int MaxSeparatedGenes = 2;

    // The constructor target of a node inside the genome, gene 0 included; -1 when there is none.
    __device__ __inline__ static int getTarget(Genome const& genome, Node const& node)
    {
        if (!node.hasConstructor) {
            return -1;
        }
        auto target = static_cast<int>(node.constructor.geneIndex);
        return target < genome.numGenes ? target : -1;
    }

    __device__ __inline__ static int findSet(int* parent, int i)
    {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    }

    __device__ __inline__ static void unionSets(int* parent, int a, int b)
    {
        auto rootA = findSet(parent, a);
        auto rootB = findSet(parent, b);
        if (rootA != rootB) {
            parent[rootA] = rootB;
        }
    }

    // Joins the non-void nodes along the connections the construction will make (chain and shape) and
    // voids everything not joined to the last node. Returns whether node 0 ends up void. parent holds an
    // entry per node.
    __device__ __inline__ static bool voidUnreachableNodes(Gene& gene, int32_t* parent)
    {
        if (gene.homogeneousCellType || gene.numNodes < 2) {
            return false;
        }
        bool anyVoid = false;
        for (int i = 0; i < gene.numNodes; ++i) {
            anyVoid |= gene.nodes[i].cellType == CellType_Void;
        }
        if (!anyVoid) {
            return false;
        }
        for (int i = 0; i < gene.numNodes; ++i) {
            parent[i] = i;
        }
        CudaShapeGenerator shapeGenerator;
        shapeGenerator.init(gene.shape);
        int sectionStart = 0;
        for (int i = 0; i < gene.numNodes; ++i) {
            auto const& node = gene.nodes[i];
            if (i == 0 || node.restartConstruction) {
                sectionStart = i;
            }
            auto shape = shapeGenerator.generateNextConstructionData(i, node.restartConstruction);
            if (node.cellType == CellType_Void) {
                continue;
            }
            if (i > 0 && gene.nodes[i - 1].cellType != CellType_Void) {
                unionSets(parent, i, i - 1);
            }
            for (int k = 0; k < shape.numRequiredAdditionalConnections; ++k) {
                auto j = sectionStart + shape.requiredNodeIds[k];
                if (j >= 0 && j < i && gene.nodes[j].cellType != CellType_Void) {
                    unionSets(parent, i, j);
                }
            }
        }
        auto lastRoot = findSet(parent, gene.numNodes - 1);
        for (int k = 0; k < gene.numNodes; ++k) {
            if (findSet(parent, k) != lastRoot) {
                gene.nodes[k].cellType = CellType_Void;
                gene.nodes[k].hasConstructor = false;
            }
        }
        return gene.nodes[0].cellType == CellType_Void;
    }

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
