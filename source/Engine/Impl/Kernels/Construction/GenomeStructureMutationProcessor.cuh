#pragma once

#include <cstdint>

#include "Data/Description/GeneShape.h"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Genome.cuh"
#include "MutationValues.cuh"

// The structure passes of the mutation, on the block of 16 threads that owns the genome copy: nodes are
// inserted and removed, node sections copied and moved, genes rolled out and compacted, and genes added,
// duplicated, deleted and swapped. Every pass draws its operations against the genome as it was at the
// pass's start and installs freshly reserved arrays; old arrays are left for the heap compaction. When the
// heap refuses an array, the operation that needed it is left out and the genome stays as it was before
// that operation.
class GenomeStructureMutationProcessor
{
public:
    static constexpr int MaxNodesPerGene = 2000;
    static constexpr int MaxGenesByAddition = 1000;
    static constexpr int MaxConcatenationsByCompaction = 100;

    __device__ __inline__ static void applyMutations(SimulationData& data, Genome* genome, float* amount)
    {
        auto const& rates = genome->mutationRates;
        if (rates.extendGeneMutation.geneProbability > 0 || rates.addNodeMutation.nodeProbability > 0 || rates.trimGeneMutation.geneProbability > 0
            || rates.deleteNodeMutation.nodeProbability > 0) {
            __shared__ bool* newLastNodeNeedsWeights;
            if (threadIdx.x == 0) {
                newLastNodeNeedsWeights = data.entities.heap.tryGetTypedSubArray<bool>(max(genome->numGenes, 1));
            }
            __syncthreads();
            if (newLastNodeNeedsWeights) {
                for (int g = threadIdx.x; g < genome->numGenes; g += blockDim.x) {
                    newLastNodeNeedsWeights[g] = false;
                }
                applyMutations_extendGene(data, genome, newLastNodeNeedsWeights, amount);
                applyMutations_addNode(data, genome, newLastNodeNeedsWeights, amount);
                __syncthreads();
                setWeightsForNewLastNodes(data, genome, newLastNodeNeedsWeights);
            }
            __syncthreads();
            applyMutations_trimGene(data, genome, amount);
            applyMutations_deleteNode(data, genome, amount);
            __syncthreads();
            correctGenome(data, genome);
        }
        __syncthreads();
        if (rates.copyNodeSectionMutation.geneProbability > 0) {
            applyMutations_copyOrMoveNodeSection(data, genome, rates.copyNodeSectionMutation.geneProbability, false, amount);
            __syncthreads();
            correctGenome(data, genome);
        }
        __syncthreads();
        if (rates.moveNodeSectionMutation.geneProbability > 0) {
            applyMutations_copyOrMoveNodeSection(data, genome, rates.moveNodeSectionMutation.geneProbability, true, amount);
            __syncthreads();
            correctGenome(data, genome);
        }
        __syncthreads();
        if (rates.rollOutGeneMutation.geneProbability > 0 || rates.compactGeneMutation.geneProbability > 0) {
            if (rates.rollOutGeneMutation.geneProbability > 0) {
                applyMutations_rollOutGene(data, genome, amount);
            }
            if (rates.compactGeneMutation.geneProbability > 0) {
                applyMutations_compactGene(data, genome, amount);
            }
            __syncthreads();
            correctGenome(data, genome);
        }
        __syncthreads();
        if (rates.addGeneMutation.geneProbability > 0) {
            applyMutations_addGene(data, genome, amount);
        }
        if (rates.duplicateGeneMutation.geneProbability > 0) {
            applyMutations_duplicateGene(data, genome, amount);
        }
        if (rates.deleteGeneMutation.geneProbability > 0) {
            applyMutations_deleteGene(data, genome, amount);
        }
        if (rates.swapGeneMutation.geneProbability > 0) {
            applyMutations_swapGene(data, genome, amount);
        }
    }

    __device__ __inline__ static int parseMutationGeneNumber(char const* name)
    {
        char const prefix[] = "Mutation_";
        int i = 0;
        for (; prefix[i] != 0; ++i) {
            if (name[i] != prefix[i]) {
                return -1;
            }
        }
        if (name[i] < '0' || name[i] > '9') {
            return -1;
        }
        int result = 0;
        for (; i < 64 && name[i] != 0; ++i) {
            if (name[i] < '0' || name[i] > '9' || result > 100000000) {
                return -1;
            }
            result = result * 10 + (name[i] - '0');
        }
        return i < 64 ? result : -1;
    }

private:
    __device__ __inline__ static void addAmount(float* amount, float value) { atomicAdd_block(amount, value); }
    __device__ __inline__ static bool withProbability(SimulationData& data, float p) { return MutationValues::withProbability(data.numberGen1, p); }

    // Node passes

    __device__ __inline__ static void initNewNode(SimulationData& data, Node& node, uint32_t color, int numGenes)
    {
        node.referenceAngle = 0;
        node.color = color;
        node.restartConstruction = false;
        auto& network = node.neuralNetwork;
        for (int row = 0; row < NEURAL_NET_OUTPUTS; ++row) {
            for (int column = 0; column < NEURAL_NET_INPUTS; ++column) {
                network.weights[row * NEURAL_NET_INPUTS + column] = CudaNeuralNetWeight(row == column ? 1.0f : 0.0f);
            }
            network.biases[row] = 0;
            network.activationFunctions[row] = ActivationFunction_Identity;
        }
        for (int i = 0; i < MAX_OBJECT_CONNECTIONS; ++i) {
            network.connectionWeights[i] = i == 0 ? 1.0f : 0.0f;
        }
        node.hasConstructor = false;
        node.constructor = ConstructorGenome{};
        node.cellType = MutationValues::chooseRandomCellTypeExceptVoid(data.numberGen1);
        MutationValues::resetCellTypeToDefault(node);
        MutationValues::setRandomCellTypeMode(data.numberGen1, node);
        if (withProbability(data, 0.5f)) {
            MutationValues::setRandomNeuralNetwork(data.numberGen1, node);
            MutationValues::setRandomCellTypeProperties(data, node, numGenes);
        }
    }

    __device__ __inline__ static void
    insertNode(SimulationData& data, Genome* genome, int geneIndex, int position, bool* newLastNodeNeedsWeights, float* amount)
    {
        auto& gene = genome->genes[geneIndex];
        uint32_t color;
        if (position > 0) {
            color = gene.nodes[position - 1].color;
        } else if (gene.numNodes > 0) {
            color = gene.nodes[0].color;
        } else {
            color = static_cast<uint32_t>(data.numberGen1.getRandomNumber() % MAX_COLORS);
            for (int g = 0; g < genome->numGenes; ++g) {
                if (genome->genes[g].numNodes > 0) {
                    color = genome->genes[g].nodes[0].color;
                    break;
                }
            }
        }
        auto nodes = data.entities.heap.tryGetTypedSubArray<Node>(gene.numNodes + 1);
        if (!nodes) {
            return;
        }
        for (int i = 0; i < position; ++i) {
            nodes[i] = gene.nodes[i];
        }
        initNewNode(data, nodes[position], color, genome->numGenes);
        for (int i = position; i < gene.numNodes; ++i) {
            nodes[i + 1] = gene.nodes[i];
        }
        auto wasLast = position == gene.numNodes;
        gene.nodes = nodes;
        ++gene.numNodes;
        if (withProbability(data, 0.5f)) {
            if (wasLast) {
                newLastNodeNeedsWeights[geneIndex] = true;
            } else {
                setRandomConnectionWeight(data, gene.nodes[position + 1]);
            }
        }
        addAmount(amount, 1);
    }

    __device__ __inline__ static void setRandomConnectionWeight(SimulationData& data, Node& node)
    {
        node.neuralNetwork.connectionWeights[1] = 2.0f * data.numberGen1.random() - 1.0f;
    }

    __device__ __inline__ static void setWeightsForBuiltGene(SimulationData& data, Node& constructorNode)
    {
        constructorNode.neuralNetwork.connectionWeights[1] = 2.0f * data.numberGen1.random() - 1.0f;
        constructorNode.neuralNetwork.connectionWeights[2] = 2.0f * data.numberGen1.random() - 1.0f;
    }

    __device__ __inline__ static void removeNode(SimulationData& data, Gene& gene, int position, float* amount)
    {
        auto nodes = data.entities.heap.tryGetTypedSubArray<Node>(gene.numNodes - 1);
        if (!nodes) {
            return;
        }
        for (int i = 0, j = 0; i < gene.numNodes; ++i) {
            if (i != position) {
                nodes[j++] = gene.nodes[i];
            }
        }
        gene.nodes = nodes;
        --gene.numNodes;
        addAmount(amount, 1);
    }

    __device__ __inline__ static void applyMutations_extendGene(SimulationData& data, Genome* genome, bool* newLastNodeNeedsWeights, float* amount)
    {
        auto p = genome->mutationRates.extendGeneMutation.geneProbability;
        for (int g = threadIdx.x; g < genome->numGenes; g += blockDim.x) {
            auto& gene = genome->genes[g];
            if (gene.numNodes < MaxNodesPerGene && withProbability(data, p)) {
                insertNode(data, genome, g, withProbability(data, 0.5f) ? 0 : gene.numNodes, newLastNodeNeedsWeights, amount);
            }
        }
    }

    __device__ __inline__ static void applyMutations_addNode(SimulationData& data, Genome* genome, bool* newLastNodeNeedsWeights, float* amount)
    {
        auto p = genome->mutationRates.addNodeMutation.nodeProbability;
        for (int g = threadIdx.x; g < genome->numGenes; g += blockDim.x) {
            auto& gene = genome->genes[g];
            for (int i = gene.numNodes; i >= 0; --i) {
                if (gene.numNodes < MaxNodesPerGene && withProbability(data, p)) {
                    insertNode(data, genome, g, i, newLastNodeNeedsWeights, amount);
                }
            }
        }
    }

    __device__ __inline__ static void setWeightsForNewLastNodes(SimulationData& data, Genome* genome, bool* newLastNodeNeedsWeights)
    {
        for (int g = threadIdx.x; g < genome->numGenes; g += blockDim.x) {
            if (!newLastNodeNeedsWeights[g]) {
                continue;
            }
            bool concatenated = false;
            forEachConstructorBuildingGene(genome, g, [&](Node& node) {
                if (node.constructor.numConcatenations > 1) {
                    concatenated = true;
                }
                if (!node.constructor.separation) {
                    setWeightsForBuiltGene(data, node);
                }
            });
            if (concatenated && genome->genes[g].numNodes > 0) {
                setRandomConnectionWeight(data, genome->genes[g].nodes[0]);
            }
        }
    }

    __device__ __inline__ static void applyMutations_trimGene(SimulationData& data, Genome* genome, float* amount)
    {
        auto p = genome->mutationRates.trimGeneMutation.geneProbability;
        for (int g = threadIdx.x; g < genome->numGenes; g += blockDim.x) {
            auto& gene = genome->genes[g];
            if (gene.numNodes >= 2 && withProbability(data, p)) {
                removeNode(data, gene, withProbability(data, 0.5f) ? 0 : gene.numNodes - 1, amount);
            }
        }
    }

    __device__ __inline__ static void applyMutations_deleteNode(SimulationData& data, Genome* genome, float* amount)
    {
        auto p = genome->mutationRates.deleteNodeMutation.nodeProbability;
        for (int g = threadIdx.x; g < genome->numGenes; g += blockDim.x) {
            auto& gene = genome->genes[g];
            for (int i = gene.numNodes - 1; i >= 0; --i) {
                if (gene.numNodes >= 2 && withProbability(data, p)) {
                    removeNode(data, gene, i, amount);
                }
            }
        }
    }

    // A gene's first and last node must not be void: they would cut the gene's body off.
    __device__ __inline__ static void correctGenome(SimulationData& data, Genome* genome)
    {
        for (int g = threadIdx.x; g < genome->numGenes; g += blockDim.x) {
            auto& gene = genome->genes[g];
            if (gene.numNodes == 0) {
                continue;
            }
            for (auto index : {0, gene.numNodes - 1}) {
                auto& node = gene.nodes[index];
                if (node.cellType == CellType_Void) {
                    node.cellType = MutationValues::chooseRandomCellTypeExceptVoid(data.numberGen1);
                    MutationValues::resetCellTypeToDefault(node);
                }
            }
        }
    }

    // Node sections

    struct SectionOperations
    {
        int numGenes;
        int numOps;
        int* sourceGene;
        Node** sourceNodes;
        int* sectionStart;
        int* sectionLength;
        int* targetGene;
        int* targetPos;
        bool* accepted;
    };

    // Copying keeps the source section; moving takes it out of its gene. Positions refer to the node order
    // before the pass, also when a section moves within its own gene.
    __device__ __inline__ static void applyMutations_copyOrMoveNodeSection(SimulationData& data, Genome* genome, float p, bool move, float* amount)
    {
        __shared__ SectionOperations ops;
        __shared__ int* oldNumNodes;
        if (threadIdx.x == 0) {
            auto& heap = data.entities.heap;
            auto capacity = max(genome->numGenes, 1);
            ops.numGenes = genome->numGenes;
            ops.numOps = 0;
            ops.sourceGene = heap.tryGetTypedSubArray<int>(capacity);
            ops.sourceNodes = heap.tryGetTypedSubArray<Node*>(capacity);
            ops.sectionStart = heap.tryGetTypedSubArray<int>(capacity);
            ops.sectionLength = heap.tryGetTypedSubArray<int>(capacity);
            ops.targetGene = heap.tryGetTypedSubArray<int>(capacity);
            ops.targetPos = heap.tryGetTypedSubArray<int>(capacity);
            ops.accepted = heap.tryGetTypedSubArray<bool>(capacity);
            oldNumNodes = heap.tryGetTypedSubArray<int>(capacity);
            if (!ops.sourceGene || !ops.sourceNodes || !ops.sectionStart || !ops.sectionLength || !ops.targetGene || !ops.targetPos || !ops.accepted
                || !oldNumNodes) {
                ops.numGenes = 0;
            }
        }
        __syncthreads();

        auto& numberGen = data.numberGen1;
        for (int g = threadIdx.x; g < ops.numGenes; g += blockDim.x) {
            oldNumNodes[g] = genome->genes[g].numNodes;
        }
        __syncthreads();
        for (int g = threadIdx.x; g < ops.numGenes; g += blockDim.x) {
            auto const& gene = genome->genes[g];
            auto minNodes = move ? 2 : 1;
            if (gene.numNodes < minNodes || !withProbability(data, p)) {
                continue;
            }
            auto length = move ? 1 + numberGen.getRandomNumber() % (gene.numNodes - 1) : 1 + numberGen.getRandomNumber() % gene.numNodes;
            auto start = numberGen.getRandomNumber() % (gene.numNodes - length + 1);
            auto target = numberGen.getRandomNumber() % ops.numGenes;
            auto targetPos = numberGen.getRandomNumber() % (oldNumNodes[target] + 1);
            auto op = atomicAdd_block(&ops.numOps, 1);
            ops.sourceGene[op] = g;
            ops.sourceNodes[op] = gene.nodes;
            ops.sectionStart[op] = start;
            ops.sectionLength[op] = length;
            ops.targetGene[op] = target;
            ops.targetPos[op] = targetPos;
        }
        __syncthreads();

        for (int g = threadIdx.x; g < ops.numGenes; g += blockDim.x) {
            int sum = 0;
            for (int op = 0; op < ops.numOps; ++op) {
                if (ops.targetGene[op] != g) {
                    continue;
                }
                ops.accepted[op] = oldNumNodes[g] + sum + ops.sectionLength[op] <= MaxNodesPerGene;
                if (ops.accepted[op]) {
                    sum += ops.sectionLength[op];
                }
            }
            if (sum > 0) {
                addAmount(amount, static_cast<float>(sum));
            }
            if (!move && sum > 0) {
                rebuildGene(data, genome->genes[g], g, ops, oldNumNodes[g], sum, -1);
            }
        }
        __syncthreads();
        if (!move) {
            return;
        }

        for (int g = threadIdx.x; g < ops.numGenes; g += blockDim.x) {
            int outgoing = -1;
            for (int op = 0; op < ops.numOps; ++op) {
                if (ops.sourceGene[op] == g && ops.accepted[op]) {
                    outgoing = op;
                }
            }
            int incoming = 0;
            for (int op = 0; op < ops.numOps; ++op) {
                if (ops.targetGene[op] == g && ops.accepted[op]) {
                    incoming += ops.sectionLength[op];
                }
            }
            if (outgoing == -1 && incoming == 0) {
                continue;
            }
            auto newNumNodes = oldNumNodes[g] - (outgoing != -1 ? ops.sectionLength[outgoing] : 0) + incoming;
            rebuildGene(data, genome->genes[g], g, ops, oldNumNodes[g], newNumNodes - oldNumNodes[g], outgoing);
        }
        __syncthreads();
    }

    // New node array of the gene: at each old position first the incoming sections, then the old node
    // unless it belongs to the outgoing section. Without room the gene keeps its nodes: a moved section is
    // then copied, or its nodes drop out, which leaves a valid genome either way.
    __device__ __inline__ static void
    rebuildGene(SimulationData& data, Gene& gene, int geneIndex, SectionOperations const& ops, int oldNumNodes, int sizeChange, int outgoing)
    {
        auto oldNodes = outgoing != -1 ? ops.sourceNodes[outgoing] : gene.nodes;
        auto nodes = data.entities.heap.tryGetTypedSubArray<Node>(oldNumNodes + sizeChange);
        if (!nodes) {
            return;
        }
        int k = 0;
        for (int q = 0; q <= oldNumNodes; ++q) {
            for (int op = 0; op < ops.numOps; ++op) {
                if (ops.targetGene[op] != geneIndex || !ops.accepted[op] || ops.targetPos[op] != q) {
                    continue;
                }
                for (int i = 0; i < ops.sectionLength[op]; ++i) {
                    nodes[k++] = ops.sourceNodes[op][ops.sectionStart[op] + i];
                }
            }
            if (q == oldNumNodes) {
                break;
            }
            if (outgoing != -1 && q >= ops.sectionStart[outgoing] && q < ops.sectionStart[outgoing] + ops.sectionLength[outgoing]) {
                continue;
            }
            nodes[k++] = oldNodes[q];
        }
        gene.nodes = nodes;
        gene.numNodes = k;
    }

    // Roll-out and compaction

    // Null for every thread when the heap has no room.
    __device__ __inline__ static bool* selectGenes(SimulationData& data, Genome* genome, float p)
    {
        __shared__ bool* result;
        if (threadIdx.x == 0) {
            result = data.entities.heap.tryGetTypedSubArray<bool>(max(genome->numGenes, 1));
        }
        __syncthreads();
        // Kept locally: thread 0 may reserve the next selection before a slower thread returns.
        auto selected = result;
        if (!selected) {
            return nullptr;
        }
        for (int g = threadIdx.x; g < genome->numGenes; g += blockDim.x) {
            selected[g] = data.numberGen1.random() < p;
        }
        __syncthreads();
        return selected;
    }

    __device__ __inline__ static bool isReferencedByInjector(Genome const* genome, int geneIndex)
    {
        for (int g = 0; g < genome->numGenes; ++g) {
            auto const& gene = genome->genes[g];
            for (int n = 0; n < gene.numNodes; ++n) {
                auto const& node = gene.nodes[n];
                if (node.cellType == CellType_Injector && node.cellTypeData.injector.geneIndex == geneIndex) {
                    return true;
                }
            }
        }
        return false;
    }

    template <typename Func>
    __device__ __inline__ static void forEachConstructorBuildingGene(Genome* genome, int geneIndex, Func const& func)
    {
        for (int g = 0; g < genome->numGenes; ++g) {
            auto& gene = genome->genes[g];
            for (int n = 0; n < gene.numNodes; ++n) {
                auto& node = gene.nodes[n];
                if (node.hasConstructor && node.constructor.geneIndex == geneIndex) {
                    func(node);
                }
            }
        }
    }

    __device__ __inline__ static int gcd(int a, int b)
    {
        while (b != 0) {
            auto t = a % b;
            a = b;
            b = t;
        }
        return a;
    }

    __device__ __inline__ static int calcNumCopiesForRollOut(Genome* genome, int geneIndex)
    {
        auto const& gene = genome->genes[geneIndex];
        if (gene.numNodes == 0 || isReferencedByInjector(genome, geneIndex)) {
            return 0;
        }
        int result = 0;
        forEachConstructorBuildingGene(genome, geneIndex, [&](Node& node) {
            auto k = node.constructor.numConcatenations;
            if (k != INFINITE_CONCATENATIONS && k >= 1) {
                result = gcd(result, k);
            }
        });
        if (static_cast<int64_t>(gene.numNodes) * result > MaxNodesPerGene) {
            return 0;
        }
        return result;
    }

    __device__ __inline__ static int calcNumNodesForCompaction(Genome* genome, int geneIndex)
    {
        auto const& gene = genome->genes[geneIndex];
        if (gene.numNodes < 2) {
            return 0;
        }
        int k = 0;
        for (int n = 1; n < gene.numNodes; ++n) {
            if (gene.nodes[n].restartConstruction) {
                k = n;
                break;
            }
        }
        if (k == 0 || gene.numNodes % k != 0 || isReferencedByInjector(genome, geneIndex)) {
            return 0;
        }
        auto factor = gene.numNodes / k;
        bool exceeds = false;
        forEachConstructorBuildingGene(genome, geneIndex, [&](Node& node) {
            auto concatenations = node.constructor.numConcatenations;
            if (concatenations != INFINITE_CONCATENATIONS && static_cast<int64_t>(concatenations) * factor > MaxConcatenationsByCompaction) {
                exceeds = true;
            }
        });
        return exceeds ? 0 : k;
    }

    // New node k is old node k mod n into newNodes, which thread 0 reserved; with restart, every copy starts
    // a new section.
    __device__ __inline__ static void repeatNodes(Gene& gene, Node* newNodes, int newNumNodes, bool restart)
    {
        auto numNodes = gene.numNodes;
        for (int k = threadIdx.x; k < newNumNodes; k += blockDim.x) {
            newNodes[k] = gene.nodes[k % numNodes];
            if (restart && k % numNodes == 0) {
                newNodes[k].restartConstruction = true;
            }
        }
        __syncthreads();
        if (threadIdx.x == 0) {
            gene.nodes = newNodes;
            gene.numNodes = newNumNodes;
        }
        __syncthreads();
    }

    __device__ __inline__ static void applyMutations_rollOutGene(SimulationData& data, Genome* genome, float* amount)
    {
        __shared__ int numCopies;
        __shared__ Node* newNodes;
        auto selected = selectGenes(data, genome, genome->mutationRates.rollOutGeneMutation.geneProbability);
        if (!selected) {
            return;
        }
        for (int g = 0; g < genome->numGenes; ++g) {
            if (!selected[g]) {
                continue;
            }
            if (threadIdx.x == 0) {
                numCopies = calcNumCopiesForRollOut(genome, g);
                if (numCopies >= 2) {
                    newNodes = data.entities.heap.tryGetTypedSubArray<Node>(numCopies * genome->genes[g].numNodes);
                    numCopies = newNodes ? numCopies : 0;
                }
                if (numCopies >= 2) {
                    forEachConstructorBuildingGene(genome, g, [&](Node& node) {
                        if (node.constructor.numConcatenations != INFINITE_CONCATENATIONS) {
                            node.constructor.numConcatenations /= numCopies;
                        }
                    });
                }
            }
            __syncthreads();
            if (numCopies >= 2) {
                auto oldNumNodes = genome->genes[g].numNodes;
                repeatNodes(genome->genes[g], newNodes, numCopies * oldNumNodes, true);
                if (threadIdx.x == 0) {
                    addAmount(amount, static_cast<float>((numCopies - 1) * oldNumNodes));
                }
            }
            __syncthreads();
        }
    }

    __device__ __inline__ static void applyMutations_compactGene(SimulationData& data, Genome* genome, float* amount)
    {
        __shared__ int numRemainingNodes;
        __shared__ Node* newNodes;
        auto selected = selectGenes(data, genome, genome->mutationRates.compactGeneMutation.geneProbability);
        if (!selected) {
            return;
        }
        for (int g = 0; g < genome->numGenes; ++g) {
            if (!selected[g]) {
                continue;
            }
            if (threadIdx.x == 0) {
                numRemainingNodes = calcNumNodesForCompaction(genome, g);
                if (numRemainingNodes >= 1) {
                    newNodes = data.entities.heap.tryGetTypedSubArray<Node>(numRemainingNodes);
                    numRemainingNodes = newNodes ? numRemainingNodes : 0;
                }
                if (numRemainingNodes >= 1) {
                    auto factor = genome->genes[g].numNodes / numRemainingNodes;
                    forEachConstructorBuildingGene(genome, g, [&](Node& node) {
                        if (node.constructor.numConcatenations != INFINITE_CONCATENATIONS) {
                            node.constructor.numConcatenations *= factor;
                        }
                    });
                }
            }
            __syncthreads();
            if (numRemainingNodes >= 1) {
                auto oldNumNodes = genome->genes[g].numNodes;
                repeatNodes(genome->genes[g], newNodes, numRemainingNodes, false);
                if (threadIdx.x == 0) {
                    addAmount(amount, static_cast<float>(oldNumNodes - numRemainingNodes));
                }
            }
            __syncthreads();
        }
    }

    // Genes

    __device__ __inline__ static int findNodeForNewConstructor(SimulationData& data, Gene const& gene)
    {
        if (gene.numNodes == 0) {
            return -1;
        }
        auto start = data.numberGen1.getRandomNumber() % gene.numNodes;
        if (gene.homogeneousCellType) {
            return gene.nodes[0].cellType == CellType_Void ? -1 : start;
        }
        for (int i = 0; i < gene.numNodes; ++i) {
            auto n = (start + i) % gene.numNodes;
            if (gene.nodes[n].cellType != CellType_Void) {
                return n;
            }
        }
        return -1;
    }

    __device__ __inline__ static void initNewGene(Gene& gene)
    {
        for (auto& c : gene.name) {
            c = 0;
        }
        gene.shape = GeneShape_Segment;
        gene.stiffness = 1;
        gene.connectionDistance = 1;
        gene.homogeneousCellType = false;
        gene.transitiveNumCells = 0;
    }

    __device__ __inline__ static void setDefaultGeneName(Gene& gene, int number)
    {
        char digits[12];
        int numDigits = 0;
        do {
            digits[numDigits++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0);
        char const prefix[] = "Mutation_";
        int i = 0;
        for (; prefix[i] != 0; ++i) {
            gene.name[i] = prefix[i];
        }
        while (numDigits > 0) {
            gene.name[i++] = digits[--numDigits];
        }
        while (i < 64) {
            gene.name[i++] = 0;
        }
    }

    __device__ __inline__ static void assignDefaultGeneNames(Gene* genes, int oldNumGenes, int numAddedGenes)
    {
        int number = 1;
        for (int j = oldNumGenes; j < oldNumGenes + numAddedGenes; ++j) {
            bool used = true;
            while (used) {
                used = false;
                for (int k = 0; k < j; ++k) {
                    if (parseMutationGeneNumber(genes[k].name) == number) {
                        used = true;
                        ++number;
                        break;
                    }
                }
            }
            setDefaultGeneName(genes[j], number);
            ++number;
        }
    }

    // The gene array with room for numNewGenes more, and the node array of each new gene, so that a pass runs
    // whole or not at all; each new gene its own, as the compaction copies every gene's nodes on their own. Null
    // where the heap has no room for all of them.
    template <typename NumNodesOfNewGene>
    __device__ __inline__ static Gene* tryReserveGrownGenes(SimulationData& data, int oldNumGenes, int numNewGenes, NumNodesOfNewGene const& numNodesOfNewGene)
    {
        auto genes = data.entities.heap.tryGetTypedSubArray<Gene>(oldNumGenes + numNewGenes);
        for (int i = 0; i < numNewGenes && genes; ++i) {
            auto numNodes = numNodesOfNewGene(i);
            genes[oldNumGenes + i].nodes = data.entities.heap.tryGetTypedSubArray<Node>(numNodes);
            if (numNodes > 0 && !genes[oldNumGenes + i].nodes) {
                genes = nullptr;
            }
        }
        return genes;
    }

    __device__ __inline__ static void applyMutations_addGene(SimulationData& data, Genome* genome, float* amount)
    {
        __shared__ int oldNumGenes;
        __shared__ int numAddedGenes;
        __shared__ Node** chosenNodes;
        __shared__ Gene* newGenes;
        if (threadIdx.x == 0) {
            oldNumGenes = genome->numGenes;
            numAddedGenes = 0;
            chosenNodes = data.entities.heap.tryGetTypedSubArray<Node*>(max(oldNumGenes, 1));
        }
        __syncthreads();
        if (!chosenNodes) {
            return;
        }
        auto p = genome->mutationRates.addGeneMutation.geneProbability;
        for (int g = threadIdx.x; g < oldNumGenes; g += blockDim.x) {
            if (!withProbability(data, p)) {
                continue;
            }
            auto& gene = genome->genes[g];
            auto n = findNodeForNewConstructor(data, gene);
            if (n >= 0) {
                chosenNodes[atomicAdd_block(&numAddedGenes, 1)] = &gene.nodes[n];
            }
        }
        __syncthreads();
        if (threadIdx.x == 0) {
            numAddedGenes = min(numAddedGenes, max(MaxGenesByAddition - oldNumGenes, 0));
            if (numAddedGenes >= 1) {
                newGenes = tryReserveGrownGenes(data, oldNumGenes, numAddedGenes, [](int) { return 1; });
                numAddedGenes = newGenes ? numAddedGenes : 0;
            }
        }
        __syncthreads();
        if (numAddedGenes < 1) {
            return;
        }
        for (int g = threadIdx.x; g < oldNumGenes; g += blockDim.x) {
            newGenes[g] = genome->genes[g];
        }
        for (int i = threadIdx.x; i < numAddedGenes; i += blockDim.x) {
            auto j = oldNumGenes + i;
            auto& gene = newGenes[j];
            initNewGene(gene);
            auto chosen = chosenNodes[i];
            gene.numNodes = 1;
            initNewNode(data, gene.nodes[0], chosen->color, oldNumGenes + numAddedGenes);
            chosen->constructor = ConstructorGenome{};
            chosen->hasConstructor = true;
            chosen->constructor.autoTriggerInterval = 100;
            chosen->constructor.numBranches = 1;
            chosen->constructor.numConcatenations = 1;
            chosen->constructor.geneIndex = static_cast<uint16_t>(j);
            if (withProbability(data, 0.5f)) {
                setWeightsForBuiltGene(data, *chosen);
            }
            addAmount(amount, 1);
        }
        __syncthreads();
        if (threadIdx.x == 0) {
            assignDefaultGeneNames(newGenes, oldNumGenes, numAddedGenes);
            genome->genes = newGenes;
            genome->numGenes = oldNumGenes + numAddedGenes;
        }
        __syncthreads();
    }

    // References to a gene: constructor targets, then injector targets, in gene and node order.
    __device__ __inline__ static int getNumGeneReferences(Genome const* genome, int geneIndex)
    {
        int result = 0;
        for (int g = 0; g < genome->numGenes; ++g) {
            auto const& gene = genome->genes[g];
            for (int n = 0; n < gene.numNodes; ++n) {
                auto const& node = gene.nodes[n];
                if (node.hasConstructor && node.constructor.geneIndex == geneIndex) {
                    ++result;
                }
                if (node.cellType == CellType_Injector && node.cellTypeData.injector.geneIndex == geneIndex) {
                    ++result;
                }
            }
        }
        return result;
    }

    __device__ __inline__ static Node* findNthGeneReference(Genome* genome, int geneIndex, int reference, bool& isInjector)
    {
        for (int g = 0; g < genome->numGenes; ++g) {
            auto& gene = genome->genes[g];
            for (int n = 0; n < gene.numNodes; ++n) {
                auto& node = gene.nodes[n];
                if (node.hasConstructor && node.constructor.geneIndex == geneIndex && reference-- == 0) {
                    isInjector = false;
                    return &node;
                }
                if (node.cellType == CellType_Injector && node.cellTypeData.injector.geneIndex == geneIndex && reference-- == 0) {
                    isInjector = true;
                    return &node;
                }
            }
        }
        return nullptr;
    }

    __device__ __inline__ static void applyMutations_duplicateGene(SimulationData& data, Genome* genome, float* amount)
    {
        __shared__ int oldNumGenes;
        __shared__ int numDuplicates;
        __shared__ int* sourceGenes;
        __shared__ Node** chosenNodes;
        __shared__ bool* chosenIsInjector;
        __shared__ Gene* newGenes;
        if (threadIdx.x == 0) {
            auto& heap = data.entities.heap;
            oldNumGenes = genome->numGenes;
            numDuplicates = 0;
            auto capacity = max(oldNumGenes, 1);
            sourceGenes = heap.tryGetTypedSubArray<int>(capacity);
            chosenNodes = heap.tryGetTypedSubArray<Node*>(capacity);
            chosenIsInjector = heap.tryGetTypedSubArray<bool>(capacity);
            if (!sourceGenes || !chosenNodes || !chosenIsInjector) {
                oldNumGenes = 0;
            }
        }
        __syncthreads();
        auto p = genome->mutationRates.duplicateGeneMutation.geneProbability;
        for (int g = threadIdx.x; g < oldNumGenes; g += blockDim.x) {
            if (!withProbability(data, p)) {
                continue;
            }
            auto numReferences = getNumGeneReferences(genome, g);
            if (numReferences < 2) {
                continue;
            }
            bool isInjector = false;
            auto node = findNthGeneReference(genome, g, data.numberGen1.getRandomNumber() % numReferences, isInjector);
            auto index = atomicAdd_block(&numDuplicates, 1);
            sourceGenes[index] = g;
            chosenNodes[index] = node;
            chosenIsInjector[index] = isInjector;
        }
        __syncthreads();
        if (numDuplicates == 0) {
            return;
        }
        if (threadIdx.x == 0) {
            newGenes = tryReserveGrownGenes(data, oldNumGenes, numDuplicates, [&](int i) { return genome->genes[sourceGenes[i]].numNodes; });
        }
        __syncthreads();
        if (!newGenes) {
            return;
        }
        for (int g = threadIdx.x; g < oldNumGenes; g += blockDim.x) {
            newGenes[g] = genome->genes[g];
        }
        for (int i = threadIdx.x; i < numDuplicates; i += blockDim.x) {
            auto const& source = genome->genes[sourceGenes[i]];
            auto& copy = newGenes[oldNumGenes + i];
            auto nodes = copy.nodes;
            copy = source;
            copy.nodes = nodes;
            for (int n = 0; n < source.numNodes; ++n) {
                copy.nodes[n] = source.nodes[n];
            }
            addAmount(amount, static_cast<float>(source.numNodes));
        }
        __syncthreads();
        for (int i = threadIdx.x; i < numDuplicates; i += blockDim.x) {
            auto newIndex = static_cast<uint16_t>(oldNumGenes + i);
            if (chosenIsInjector[i]) {
                chosenNodes[i]->cellTypeData.injector.geneIndex = newIndex;
            } else {
                chosenNodes[i]->constructor.geneIndex = newIndex;
            }
        }
        __syncthreads();
        if (threadIdx.x == 0) {
            genome->genes = newGenes;
            genome->numGenes = oldNumGenes + numDuplicates;
        }
        __syncthreads();
    }

    __device__ __inline__ static void applyMutations_deleteGene(SimulationData& data, Genome* genome, float* amount)
    {
        __shared__ int oldNumGenes;
        __shared__ int newNumGenes;
        __shared__ int* newGeneIndices;
        __shared__ Gene* newGenes;
        if (threadIdx.x == 0) {
            oldNumGenes = genome->numGenes;
            newGeneIndices = data.entities.heap.tryGetTypedSubArray<int>(max(oldNumGenes, 1));
            newNumGenes = oldNumGenes;
        }
        __syncthreads();
        if (!newGeneIndices) {
            return;
        }
        auto p = genome->mutationRates.deleteGeneMutation.geneProbability;
        for (int g = threadIdx.x; g < oldNumGenes; g += blockDim.x) {
            newGeneIndices[g] = withProbability(data, p) ? -1 : 0;
        }
        __syncthreads();
        if (threadIdx.x == 0) {
            bool allDeleted = oldNumGenes > 0;
            for (int g = 0; g < oldNumGenes; ++g) {
                allDeleted &= newGeneIndices[g] == -1;
            }
            if (allDeleted) {
                newGeneIndices[0] = 0;
            }
            int numKept = 0;
            float numDeletedNodes = 0;
            for (int g = 0; g < oldNumGenes; ++g) {
                if (newGeneIndices[g] >= 0) {
                    newGeneIndices[g] = numKept++;
                } else {
                    numDeletedNodes += static_cast<float>(genome->genes[g].numNodes);
                }
            }
            if (numKept != oldNumGenes) {
                newGenes = data.entities.heap.tryGetTypedSubArray<Gene>(max(numKept, 1));
                if (newGenes) {
                    newNumGenes = numKept;
                    addAmount(amount, numDeletedNodes);
                }
            }
        }
        __syncthreads();
        if (newNumGenes == oldNumGenes) {
            return;
        }
        for (int g = threadIdx.x; g < oldNumGenes; g += blockDim.x) {
            auto newIndex = newGeneIndices[g];
            if (newIndex < 0) {
                continue;
            }
            auto& gene = newGenes[newIndex];
            gene = genome->genes[g];
            for (int n = 0; n < gene.numNodes; ++n) {
                auto& node = gene.nodes[n];
                if (node.hasConstructor && node.constructor.geneIndex < oldNumGenes) {
                    auto target = newGeneIndices[node.constructor.geneIndex];
                    if (target < 0) {
                        node.hasConstructor = false;
                    } else {
                        node.constructor.geneIndex = static_cast<uint16_t>(target);
                    }
                }
                if (node.cellType == CellType_Injector && node.cellTypeData.injector.geneIndex < oldNumGenes) {
                    node.cellTypeData.injector.geneIndex = static_cast<uint16_t>(max(newGeneIndices[node.cellTypeData.injector.geneIndex], 0));
                }
            }
        }
        __syncthreads();
        if (threadIdx.x == 0) {
            genome->genes = newGenes;
            genome->numGenes = newNumGenes;
        }
        __syncthreads();
    }

    __device__ __inline__ static void applyMutations_swapGene(SimulationData& data, Genome* genome, float* amount)
    {
        __shared__ int numGenes;
        __shared__ int numSwaps;
        __shared__ int* partners;
        __shared__ bool* exchanged;
        __shared__ int* swapFirst;
        __shared__ int* swapSecond;
        if (genome->numGenes < 2) {
            return;
        }
        if (threadIdx.x == 0) {
            auto& heap = data.entities.heap;
            numGenes = genome->numGenes;
            numSwaps = 0;
            partners = heap.tryGetTypedSubArray<int>(numGenes);
            exchanged = heap.tryGetTypedSubArray<bool>(numGenes);
            swapFirst = heap.tryGetTypedSubArray<int>(numGenes);
            swapSecond = heap.tryGetTypedSubArray<int>(numGenes);
            if (!partners || !exchanged || !swapFirst || !swapSecond) {
                numGenes = 0;
            }
        }
        __syncthreads();
        auto p = genome->mutationRates.swapGeneMutation.geneProbability;
        for (int g = threadIdx.x; g < numGenes; g += blockDim.x) {
            exchanged[g] = false;
            partners[g] = withProbability(data, p) ? MutationValues::anotherOf(data.numberGen1, numGenes, g) : -1;
        }
        __syncthreads();
        if (threadIdx.x == 0) {
            for (int g = 0; g < numGenes; ++g) {
                auto partner = partners[g];
                if (partner != -1 && !exchanged[g] && !exchanged[partner]) {
                    exchanged[g] = true;
                    exchanged[partner] = true;
                    swapFirst[numSwaps] = g;
                    swapSecond[numSwaps] = partner;
                    ++numSwaps;
                }
            }
        }
        __syncthreads();
        for (int i = threadIdx.x; i < numSwaps; i += blockDim.x) {
            auto& first = genome->genes[swapFirst[i]];
            auto& second = genome->genes[swapSecond[i]];
            auto swap = first;
            first = second;
            second = swap;
            addAmount(amount, static_cast<float>(first.numNodes + second.numNodes));
        }
        __syncthreads();
    }
};
