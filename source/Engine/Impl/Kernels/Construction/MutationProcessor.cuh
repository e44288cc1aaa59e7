#pragma once

#include <cstdint>

#include "Data/Description/ValueBounds.h"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Entities/Creature.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "GeneGraphProcessor.cuh"
#include "GenomeStructureMutationProcessor.cuh"
#include "MutationValues.cuh"

// Mutates a private genome copy on one block of 16 threads: meta-mutation of the genome's own rates, the
// property passes, then the structure passes. Every change adds to the block-shared mutation amount,
// which decides the creature's accumulated mutations and its lineage.
class MutationProcessor
{
public:
    static constexpr int NumNeurons = NEURAL_NET_OUTPUTS;
    static constexpr int NumInputs = NEURAL_NET_INPUTS;

    // Called by every thread of a block of 16 with the same arguments. Returns the work memory of the gene
    // graph repairs of the mutated genome (for every thread); null when the heap has no room for it: the
    // mutated genome must then be dropped, and the creature's mutations stay uncounted.
    __device__ __inline__ static int32_t* applyMutations(SimulationData& data, SimulationStatistics& statistics, Creature* creature, Genome* genome)
    {
        __shared__ float amount;
        __shared__ int32_t* repairScratch;
        if (threadIdx.x == 0) {
            amount = 0;
            if (genome->applyMetaMutations) {
                applyMutations_meta(data, genome->mutationRates);
            }
        }
        __syncthreads();

        auto const& rates = genome->mutationRates;
        applyMutations_neurons(data, genome, rates.neuronMutation1, &amount);
        applyMutations_neurons(data, genome, rates.neuronMutation2, &amount);
        applyMutations_connections(data, genome, rates.connectionMutation1, &amount);
        applyMutations_connections(data, genome, rates.connectionMutation2, &amount);
        applyMutations_cellTypeProperties(data, genome, rates.cellTypePropertiesMutation1, &amount);
        applyMutations_cellTypeProperties(data, genome, rates.cellTypePropertiesMutation2, &amount);
        applyMutations_geometry(data, genome, rates.geometryMutation1, &amount);
        applyMutations_geometry(data, genome, rates.geometryMutation2, &amount);
        applyMutations_cellTypeMode(data, genome, &amount);
        applyMutations_cellType(data, genome, &amount);
        applyMutations_customization(data, genome, &amount);
        applyMutations_nodeCustomization(data, genome, &amount);
        applyMutations_void(data, genome, &amount);
        applyMutations_constructor(data, genome, rates.constructorMutation1, &amount);
        applyMutations_constructor(data, genome, rates.constructorMutation2, &amount);
        __syncthreads();

        GenomeStructureMutationProcessor::applyMutations(data, genome, &amount);
        __syncthreads();

        if (threadIdx.x == 0) {
            repairScratch = GeneGraphProcessor::tryReserveRepairScratch(data.entities.heap, genome);
            if (repairScratch) {
                updateAccumulatedMutationsAndLineageId(data, statistics, creature, genome, amount);
            }
        }
        __syncthreads();
        return repairScratch;
    }

private:
    __device__ __inline__ static void addAmount(float* amount, float value) { atomicAdd_block(amount, value); }

    __device__ __inline__ static float clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }

    __device__ __inline__ static void mutateRate(CudaNumberGenerator& numberGen, float& probability, float sigma)
    {
        probability = min(1.0f, max(0.0f, probability + sigma * MutationValues::generateGaussian(numberGen)));
    }

    __device__ __inline__ static void applyMutations_meta(SimulationData& data, MutationRates& rates)
    {
        auto const& p = cudaSimulationParameters;
        auto& numberGen = data.numberGen1;
        auto apply = [&](float sigma, auto&&... probabilities) {
            if (sigma > 0) {
                (mutateRate(numberGen, probabilities, sigma), ...);
            }
        };
        apply(p.neuronSigma.baseValue, rates.neuronMutation1.nodeProbability, rates.neuronMutation2.nodeProbability);
        apply(p.connectionSigma.baseValue, rates.connectionMutation1.nodeProbability, rates.connectionMutation2.nodeProbability);
        apply(p.cellTypePropertySigma.baseValue, rates.cellTypePropertiesMutation1.nodeProbability, rates.cellTypePropertiesMutation2.nodeProbability);
        apply(p.geometrySigma.baseValue, rates.geometryMutation1.geneProbability, rates.geometryMutation2.geneProbability);
        apply(p.cellTypeModeSigma.baseValue, rates.cellTypeModeMutation.nodeProbability);
        apply(p.cellTypeSigma.baseValue, rates.cellTypeMutation.nodeProbability);
        apply(p.customizationSigma.baseValue, rates.customizationMutation.genomeProbability, rates.customizationMutation.nodeProbability);
        apply(p.voidSigma.baseValue, rates.voidMutation.nodeProbability);
        apply(p.extendGeneSigma.baseValue, rates.extendGeneMutation.geneProbability);
        apply(p.addNodeSigma.baseValue, rates.addNodeMutation.nodeProbability);
        apply(p.trimGeneSigma.baseValue, rates.trimGeneMutation.geneProbability);
        apply(p.deleteNodeSigma.baseValue, rates.deleteNodeMutation.nodeProbability);
        apply(p.addGeneSigma.baseValue, rates.addGeneMutation.geneProbability);
        apply(p.duplicateGeneSigma.baseValue, rates.duplicateGeneMutation.geneProbability);
        apply(p.deleteGeneSigma.baseValue, rates.deleteGeneMutation.geneProbability);
        apply(p.swapGeneSigma.baseValue, rates.swapGeneMutation.geneProbability);
        apply(p.copyNodeSectionSigma.baseValue, rates.copyNodeSectionMutation.geneProbability);
        apply(p.moveNodeSectionSigma.baseValue, rates.moveNodeSectionMutation.geneProbability);
        apply(p.rollOutGeneSigma.baseValue, rates.rollOutGeneMutation.geneProbability);
        apply(p.compactGeneSigma.baseValue, rates.compactGeneMutation.geneProbability);
        apply(p.constructorSigma.baseValue, rates.constructorMutation1.nodeProbability, rates.constructorMutation2.nodeProbability);
    }

    // Nodes over threads: for each gene in turn, thread t takes nodes t, t + 16, ...
    template <typename Func>
    __device__ __inline__ static void forEachNodeOfThread(Genome* genome, Func const& func)
    {
        for (int g = 0; g < genome->numGenes; ++g) {
            auto& gene = genome->genes[g];
            for (int n = threadIdx.x; n < gene.numNodes; n += blockDim.x) {
                func(gene, n);
            }
        }
    }

    __device__ __inline__ static void applyMutations_neurons(SimulationData& data, Genome* genome, NeuronMutationRate const& rate, float* amount)
    {
        if (rate.nodeProbability <= 0 || (rate.weightChangeSigma <= 0 && rate.biasChangeSigma <= 0 && rate.actfnChangeProbability <= 0)) {
            return;
        }
        auto& numberGen = data.numberGen1;
        int neuron = threadIdx.x;
        for (int g = 0; g < genome->numGenes; ++g) {
            auto& gene = genome->genes[g];
            for (int n = 0; n < gene.numNodes; ++n) {
                if (neuron >= NumNeurons || !MutationValues::withProbability(numberGen, rate.nodeProbability)) {
                    continue;
                }
                auto& network = gene.nodes[n].neuralNetwork;
                if (rate.weightChangeSigma > 0) {
                    float sum = 0;
                    for (int j = 0; j < NumInputs; ++j) {
                        auto delta = MutationValues::generateGaussian(numberGen) * rate.weightChangeSigma;
                        auto& weight = network.weights[neuron * NumInputs + j];
                        weight = CudaNeuralNetWeight(clamp(weight.getValue() + delta, -2.0f, 2.0f));
                        sum += fabsf(delta);
                    }
                    addAmount(amount, sum / (NumNeurons * NumInputs));
                }
                if (rate.biasChangeSigma > 0) {
                    auto delta = MutationValues::generateGaussian(numberGen) * rate.biasChangeSigma;
                    network.biases[neuron] = clamp(network.biases[neuron] + delta, -2.0f, 2.0f);
                    addAmount(amount, fabsf(delta) / NumNeurons);
                }
                if (rate.actfnChangeProbability > 0 && MutationValues::withProbability(numberGen, rate.actfnChangeProbability)) {
                    network.activationFunctions[neuron] = static_cast<uint8_t>(numberGen.getRandomNumber() % MutationValues::NumActivationFunctions);
                    addAmount(amount, 1.0f / NumNeurons);
                }
            }
        }
    }

    __device__ __inline__ static void applyMutations_connections(SimulationData& data, Genome* genome, ConnectionMutationRate const& rate, float* amount)
    {
        if (rate.nodeProbability <= 0 || rate.valueChangeSigma <= 0) {
            return;
        }
        auto& numberGen = data.numberGen1;
        int connection = threadIdx.x;
        for (int g = 0; g < genome->numGenes; ++g) {
            auto& gene = genome->genes[g];
            for (int n = 0; n < gene.numNodes; ++n) {
                if (connection >= MAX_OBJECT_CONNECTIONS || !MutationValues::withProbability(numberGen, rate.nodeProbability)) {
                    continue;
                }
                auto delta = MutationValues::generateGaussian(numberGen) * rate.valueChangeSigma;
                auto& weight = gene.nodes[n].neuralNetwork.connectionWeights[connection];
                weight = clamp(weight + delta, -1.0f, 1.0f);
                addAmount(amount, fabsf(delta) / MAX_OBJECT_CONNECTIONS);
            }
        }
    }

    struct PropertyMutation
    {
        CudaNumberGenerator& numberGen;
        float sigma;
        float enumProbability;
        float* amount;

        __device__ __inline__ void real(float& value, float min, float max)
        {
            if (sigma <= 0) {
                return;
            }
            auto delta = MutationValues::generateGaussian(numberGen) * sigma;
            value = clamp(value + delta * (max - min), min, max);
            addAmount(amount, 4 * fabsf(delta));
        }

        template <typename T>
        __device__ __inline__ void integer(T& value, int min, int max)
        {
            if (sigma <= 0) {
                return;
            }
            auto delta = MutationValues::generateGaussian(numberGen) * sigma;
            auto result = static_cast<int>(value) + MutationValues::roundHalfAway(delta * static_cast<float>(max - min));
            value = static_cast<T>(result < min ? min : (result > max ? max : result));
            addAmount(amount, 4 * fabsf(delta));
        }

        __device__ __inline__ void toggle(bool& value)
        {
            if (MutationValues::withProbability(numberGen, enumProbability)) {
                value = !value;
                addAmount(amount, 1);
            }
        }

        template <typename T>
        __device__ __inline__ void bits(T& value, int numBits)
        {
            auto original = value;
            for (int bit = 0; bit < numBits; ++bit) {
                if (MutationValues::withProbability(numberGen, enumProbability)) {
                    value = static_cast<T>(value ^ (1u << bit));
                }
            }
            if (value != original) {
                addAmount(amount, 1);
            }
        }

        template <typename T>
        __device__ __inline__ void choice(T& value, int n)
        {
            if (MutationValues::withProbability(numberGen, enumProbability)) {
                value = static_cast<T>(MutationValues::anotherOf(numberGen, n, static_cast<int>(value)));
                addAmount(amount, 1);
            }
        }
    };

    __device__ __inline__ static void applyMutations_cellTypeProperties(SimulationData& data, Genome* genome, PropertiesMutationRate const& rate, float* amount)
    {
        if (rate.nodeProbability <= 0 || (rate.valueChangeSigma <= 0 && rate.enumChangeProbability <= 0)) {
            return;
        }
        PropertyMutation mutation{data.numberGen1, rate.valueChangeSigma, rate.enumChangeProbability, amount};
        forEachNodeOfThread(genome, [&](Gene& gene, int n) {
            if (MutationValues::withProbability(data.numberGen1, rate.nodeProbability)) {
                mutateCellTypeProperties(data, genome, gene.nodes[n], mutation);
            }
        });
    }

    __device__ __inline__ static void mutateCellTypeProperties(SimulationData& data, Genome* genome, Node& node, PropertyMutation& mutation)
    {
        auto& properties = node.cellTypeData;
        switch (node.cellType) {
        case CellType_Depot:
            mutation.real(properties.depot.storageLimit, 0, 1000);
            break;
        case CellType_Sensor: {
            auto& sensor = properties.sensor;
            mutation.toggle(sensor.autoTrigger);
            mutation.toggle(sensor.tagForAttackers);
            mutation.integer(sensor.minRange, 0, sensor.maxRange);
            mutation.integer(sensor.maxRange, sensor.minRange, 512);
            if (sensor.mode == SensorMode_DetectEnergy) {
                mutation.real(sensor.modeData.detectEnergy.minDensity, 0, 1);
            } else if (sensor.mode == SensorMode_DetectFreeCell) {
                mutation.real(sensor.modeData.detectFreeCell.minDensity, 0, 1);
                mutation.bits(sensor.modeData.detectFreeCell.restrictToColors, MAX_COLORS);
            } else if (sensor.mode == SensorMode_DetectCreature) {
                auto& creature = sensor.modeData.detectCreature;
                mutation.integer(creature.minNumCells, 0, 100);
                mutation.integer(creature.maxNumCells, 0, 100);
                mutation.bits(creature.restrictToColors, MAX_COLORS);
                mutation.choice(creature.restrictToLineage, 3);
            }
            break;
        }
        case CellType_Generator: {
            auto& generator = properties.generator;
            mutation.toggle(generator.additive);
            mutation.real(generator.minValue, -2, 2);
            mutation.real(generator.maxValue, -2, 2);
            mutation.integer(generator.timeOffset, 0, 100);
            if (generator.mode == GeneratorMode_SquareSignal || generator.mode == GeneratorMode_SawtoothSignal) {
                mutation.integer(generator.period, 1, 100);
            }
            if (generator.minValue > generator.maxValue) {
                auto swap = generator.minValue;
                generator.minValue = generator.maxValue;
                generator.maxValue = swap;
            }
            break;
        }
        case CellType_Attacker:
            if (properties.attacker.mode == AttackerMode_AttackFreeCell) {
                mutation.bits(properties.attacker.restrictToColors, MAX_COLORS);
            }
            break;
        case CellType_Injector:
            mutation.integer(properties.injector.geneIndex, 0, max(genome->numGenes - 1, 0));
            break;
        case CellType_Muscle: {
            auto& modeData = properties.muscle.modeData;
            switch (properties.muscle.mode) {
            case MuscleMode_AutoBending:
            case MuscleMode_ManualBending:
                mutation.real(modeData.autoBending.maxAngleDeviation, 0, 1);
                mutation.real(modeData.autoBending.forwardBackwardRatio, 0, 1);
                break;
            case MuscleMode_AngleBending:
                mutation.real(modeData.angleBending.maxAngleDeviation, 0, 1);
                mutation.real(modeData.angleBending.attractionRepulsionRatio, 0, 1);
                break;
            case MuscleMode_AutoCrawling:
            case MuscleMode_ManualCrawling:
                mutation.real(modeData.autoCrawling.maxDistanceDeviation, 0, 1);
                mutation.real(modeData.autoCrawling.forwardBackwardRatio, 0, 1);
                break;
            default:
                break;
            }
            break;
        }
        case CellType_Reconnector:
            if (properties.reconnector.mode == ReconnectorMode_ReconnectFreeCell) {
                mutation.bits(properties.reconnector.modeData.reconnectFreeCell.restrictToColors, MAX_COLORS);
            } else if (properties.reconnector.mode == ReconnectorMode_ReconnectCreature) {
                auto& creature = properties.reconnector.modeData.reconnectCreature;
                mutation.integer(creature.minNumCells, 0, 100);
                mutation.integer(creature.maxNumCells, 0, 100);
                mutation.bits(creature.restrictToColors, MAX_COLORS);
                mutation.choice(creature.restrictToLineage, 3);
            }
            break;
        case CellType_Detonator:
            mutation.integer(properties.detonator.countdown, 1, 100);
            break;
        case CellType_Digestor:
            mutation.real(properties.digestor.rawEnergyConductivity, 0, 1);
            break;
        case CellType_Memory:
            mutateMemory(data, properties.memory, mutation);
            break;
        case CellType_Communicator:
            if (properties.communicator.mode == CommunicatorMode_Sender) {
                mutation.integer(properties.communicator.modeData.sender.range, 0, 20);
                mutation.toggle(properties.communicator.modeData.sender.oneway);
            } else {
                mutation.bits(properties.communicator.modeData.receiver.restrictToColors, MAX_COLORS);
                mutation.choice(properties.communicator.modeData.receiver.restrictToLineage, 3);
            }
            break;
        default:
            break;
        }
    }

    static constexpr int MaxSignalEntries = 32;

    __device__ __inline__ static void mutateMemory(SimulationData& data, MemoryGenome& memory, PropertyMutation& mutation)
    {
        mutation.bits(memory.channelBitMask, 16);
        if (mutation.sigma > 0) {
            auto& numberGen = data.numberGen1;
            int oldCount = memory.numSignalEntries;
            auto delta = MutationValues::roundHalfAway(MutationValues::generateGaussian(numberGen) * mutation.sigma);
            auto newCount = min(max(oldCount + delta, 0), MaxSignalEntries);
            if (newCount > oldCount) {
                if (auto entries = data.entities.heap.tryGetTypedSubArray<SignalEntryGenome>(newCount)) {
                    for (int i = 0; i < newCount; ++i) {
                        for (int c = 0; c < STANDARD_NEURONS_PER_CELL; ++c) {
                            entries[i].channels[c] = i < oldCount ? memory.signalEntries[i].channels[c] : 0.0f;
                        }
                    }
                    memory.signalEntries = entries;
                } else {
                    newCount = oldCount;
                    delta = 0;
                }
            }
            memory.numSignalEntries = static_cast<uint8_t>(newCount);
            addAmount(mutation.amount, static_cast<float>(abs(delta)));
            if (newCount >= 1) {
                float sum = 0;
                for (int i = 0; i < newCount; ++i) {
                    for (auto& channel : memory.signalEntries[i].channels) {
                        auto change = MutationValues::generateGaussian(numberGen) * mutation.sigma;
                        auto newValue = clamp(channel + change, -2.0f, 2.0f);
                        sum += fabsf(newValue - channel);
                        channel = newValue;
                    }
                }
                addAmount(mutation.amount, sum / newCount);
            }
        }
        auto& modeData = memory.modeData;
        switch (memory.mode) {
        case MemoryMode_SignalDelay:
            mutation.integer(modeData.signalDelay.delay, 0, 32);
            break;
        case MemoryMode_SignalRecorder:
            mutation.toggle(modeData.signalRecorder.readOnly);
            mutation.integer(modeData.signalRecorder.numWrittenSignalEntries, 0, memory.numSignalEntries);
            break;
        case MemoryMode_SignalStorage:
            mutation.toggle(modeData.signalStorage.readOnly);
            break;
        default:
            mutation.real(modeData.signalIntegrator.newSignalWeight, 0, 1);
            break;
        }
    }

    static constexpr int NumShapes = 8;

    __device__ __inline__ static void applyMutations_geometry(SimulationData& data, Genome* genome, GeometryMutationRate const& rate, float* amount)
    {
        auto p = rate.geneProbability;
        auto sigma = rate.valueChangeSigma;
        auto q = rate.enumChangeProbability;
        if (p <= 0 || (sigma <= 0 && q <= 0)) {
            return;
        }
        auto& numberGen = data.numberGen1;
        for (int g = threadIdx.x; g < genome->numGenes; g += blockDim.x) {
            if (!MutationValues::withProbability(numberGen, p)) {
                continue;
            }
            auto& gene = genome->genes[g];
            if (q > 0 && MutationValues::withProbability(numberGen, q)) {
                gene.shape = static_cast<uint32_t>(MutationValues::anotherOf(numberGen, NumShapes, static_cast<int>(gene.shape)));
                addAmount(amount, static_cast<float>(gene.numNodes));
            }
            if (q > 0 && gene.numNodes >= 2 && MutationValues::withProbability(numberGen, q)) {
                auto k = 1 + numberGen.getRandomNumber() % (gene.numNodes - 1);
                gene.nodes[k].restartConstruction = !gene.nodes[k].restartConstruction;
                addAmount(amount, 1);
            }
            if (sigma > 0) {
                auto delta = MutationValues::generateGaussian(numberGen) * sigma;
                gene.stiffness = clamp(gene.stiffness + 0.95f * delta, 0.05f, 1.0f);
                addAmount(amount, 4 * fabsf(delta));
            }
        }
    }

    __device__ __inline__ static void applyMutations_cellTypeMode(SimulationData& data, Genome* genome, float* amount)
    {
        auto p = genome->mutationRates.cellTypeModeMutation.nodeProbability;
        if (p <= 0) {
            return;
        }
        forEachNodeOfThread(genome, [&](Gene& gene, int n) {
            if (MutationValues::withProbability(data.numberGen1, p) && MutationValues::setRandomCellTypeMode(data.numberGen1, gene.nodes[n])) {
                addAmount(amount, 1);
            }
        });
    }

    __device__ __inline__ static void applyMutations_cellType(SimulationData& data, Genome* genome, float* amount)
    {
        auto p = genome->mutationRates.cellTypeMutation.nodeProbability;
        if (p <= 0) {
            return;
        }
        auto& numberGen = data.numberGen1;
        for (int g = 0; g < genome->numGenes; ++g) {
            auto& gene = genome->genes[g];
            if (threadIdx.x == 0 && MutationValues::withProbability(numberGen, p)) {
                gene.homogeneousCellType = !gene.homogeneousCellType;
                addAmount(amount, static_cast<float>(gene.numNodes));
            }
            for (int n = threadIdx.x; n < gene.numNodes; n += blockDim.x) {
                auto& node = gene.nodes[n];
                if (node.cellType == CellType_Void || !MutationValues::withProbability(numberGen, p)) {
                    continue;
                }
                auto k = static_cast<uint32_t>(numberGen.getRandomNumber() % (MutationValues::NumCellTypesExceptVoid - 1));
                if (k >= node.cellType) {
                    ++k;
                }
                node.cellType = k;
                MutationValues::resetCellTypeToDefault(node);
                addAmount(amount, 1);
            }
        }
    }

    __device__ __inline__ static void applyMutations_customization(SimulationData& data, Genome* genome, float* amount)
    {
        __shared__ int sourceColor;
        __shared__ int targetColor;
        auto p = genome->mutationRates.customizationMutation.genomeProbability;
        if (threadIdx.x == 0) {
            sourceColor = -1;
            targetColor = -1;
            if (p > 0 && MutationValues::withProbability(data.numberGen1, p)) {
                chooseCustomizationColors(data, genome, sourceColor, targetColor);
            }
        }
        __syncthreads();
        if (sourceColor == -1) {
            return;
        }
        forEachNodeOfThread(genome, [&](Gene& gene, int n) {
            if (gene.nodes[n].color == static_cast<uint32_t>(sourceColor)) {
                gene.nodes[n].color = static_cast<uint32_t>(targetColor);
            }
        });
        if (threadIdx.x == 0) {
            addAmount(amount, 1);
        }
    }

    __device__ __inline__ static void chooseCustomizationColors(SimulationData& data, Genome* genome, int& sourceColor, int& targetColor)
    {
        uint32_t usedColors = 0;
        for (int g = 0; g < genome->numGenes; ++g) {
            auto const& gene = genome->genes[g];
            for (int n = 0; n < gene.numNodes; ++n) {
                usedColors |= 1u << gene.nodes[n].color;
            }
        }
        auto numUsed = __popc(usedColors);
        if (numUsed == 0) {
            return;
        }
        auto choice = data.numberGen1.getRandomNumber() % numUsed;
        int source = -1;
        for (int color = 0; color < MAX_COLORS; ++color) {
            if ((usedColors >> color) & 1) {
                if (choice-- == 0) {
                    source = color;
                    break;
                }
            }
        }
        // Only colours beyond the table's were drawn.
        if (source == -1) {
            return;
        }
        auto target = MutationValues::chooseRandomTargetColor(data.numberGen1, source);
        if (target != -1) {
            sourceColor = source;
            targetColor = target;
        }
    }

    __device__ __inline__ static void applyMutations_nodeCustomization(SimulationData& data, Genome* genome, float* amount)
    {
        auto p = genome->mutationRates.customizationMutation.nodeProbability;
        if (p <= 0) {
            return;
        }
        forEachNodeOfThread(genome, [&](Gene& gene, int n) {
            auto& node = gene.nodes[n];
            if (!MutationValues::withProbability(data.numberGen1, p)) {
                return;
            }
            auto target = MutationValues::chooseRandomTargetColor(data.numberGen1, static_cast<int>(node.color));
            if (target != -1) {
                node.color = static_cast<uint32_t>(target);
                addAmount(amount, 1);
            }
        });
    }

    __device__ __inline__ static void applyMutations_void(SimulationData& data, Genome* genome, float* amount)
    {
        auto p = genome->mutationRates.voidMutation.nodeProbability;
        if (p <= 0) {
            return;
        }
        forEachNodeOfThread(genome, [&](Gene& gene, int n) {
            if (n == 0 || n == gene.numNodes - 1 || !MutationValues::withProbability(data.numberGen1, p)) {
                return;
            }
            auto& node = gene.nodes[n];
            node.cellType = node.cellType == CellType_Void ? MutationValues::chooseRandomCellTypeExceptVoid(data.numberGen1)
                                                           : static_cast<uint32_t>(CellType_Void);
            MutationValues::resetCellTypeToDefault(node);
            if (node.cellType == CellType_Void && !gene.homogeneousCellType) {
                node.hasConstructor = false;
            }
            addAmount(amount, 1);
        });
    }

    static constexpr uint32_t DefaultAutoTriggerInterval = 100;

    __device__ __inline__ static void applyMutations_constructor(SimulationData& data, Genome* genome, ConstructorMutationRate const& rate, float* amount)
    {
        auto p = rate.nodeProbability;
        auto sigma = rate.valueChangeSigma;
        auto q = rate.enumChangeProbability;
        auto t = rate.constructorToggleProbability;
        if (p <= 0 || (sigma <= 0 && q <= 0 && t <= 0)) {
            return;
        }
        auto& numberGen = data.numberGen1;
        forEachNodeOfThread(genome, [&](Gene& gene, int n) {
            if (!MutationValues::withProbability(numberGen, p)) {
                return;
            }
            auto& node = gene.nodes[n];
            if (node.hasConstructor) {
                mutateConstructor(data, genome, node.constructor, sigma, q, amount);
            }
            auto const& typeNode = gene.homogeneousCellType ? gene.nodes[0] : node;
            if (typeNode.cellType != CellType_Void && MutationValues::withProbability(numberGen, t)) {
                node.hasConstructor = !node.hasConstructor;
                if (node.hasConstructor) {
                    node.constructor = ConstructorGenome{};
                    node.constructor.autoTriggerInterval = DefaultAutoTriggerInterval;
                    node.constructor.numBranches = 1;
                    node.constructor.numConcatenations = 1;
                }
                addAmount(amount, 1);
            }
        });
    }

    __device__ __inline__ static void
    mutateConstructor(SimulationData& data, Genome* genome, ConstructorGenome& constructor, float sigma, float q, float* amount)
    {
        auto& numberGen = data.numberGen1;
        auto gaussian = [&] { return MutationValues::generateGaussian(numberGen) * sigma; };
        if (constructor.autoTriggerInterval == 0 || constructor.autoTriggerInterval == DefaultAutoTriggerInterval) {
            if (MutationValues::withProbability(numberGen, q)) {
                constructor.autoTriggerInterval = constructor.autoTriggerInterval == 0 ? DefaultAutoTriggerInterval : 0;
                addAmount(amount, 1);
            }
        }
        if (constructor.autoTriggerInterval != 0 && sigma > 0) {
            auto delta = gaussian();
            auto value = static_cast<int>(constructor.autoTriggerInterval) + MutationValues::roundHalfAway(100 * delta);
            constructor.autoTriggerInterval = static_cast<uint32_t>(min(max(value, 1), 101));
            addAmount(amount, 4 * fabsf(delta));
        }
        if (genome->numGenes >= 2 && MutationValues::withProbability(numberGen, q)) {
            constructor.geneIndex = static_cast<uint16_t>(MutationValues::anotherOf(numberGen, genome->numGenes, constructor.geneIndex));
            addAmount(amount, 1);
        }
        if (sigma > 0) {
            auto delta = gaussian();
            constructor.constructionAngle = clamp(constructor.constructionAngle + 360 * delta, -180.0f, 180.0f);
            addAmount(amount, 4 * fabsf(delta));
        }
        if (MutationValues::withProbability(numberGen, q)) {
            constructor.provideEnergy = constructor.provideEnergy == ProvideEnergy_CellOnly ? ProvideEnergy_TransitiveCells : ProvideEnergy_CellOnly;
            addAmount(amount, 1);
        }
        if (sigma > 0) {
            auto delta = gaussian();
            constructor.numBranches = static_cast<uint8_t>(
                min(max(static_cast<int>(constructor.numBranches) + MutationValues::roundHalfAway(5 * delta), 1), 6));
            addAmount(amount, 4 * fabsf(delta));
        }
        if (constructor.numConcatenations != INFINITE_CONCATENATIONS && sigma > 0) {
            auto delta = gaussian();
            constructor.numConcatenations = min(max(constructor.numConcatenations + MutationValues::roundHalfAway(99 * delta), 1), 100);
            addAmount(amount, 4 * fabsf(delta));
        }
        if (MutationValues::withProbability(numberGen, q)) {
            constructor.separation = !constructor.separation;
            addAmount(amount, 1);
        }
    }

    __device__ __inline__ static void
    updateAccumulatedMutationsAndLineageId(SimulationData& data, SimulationStatistics& statistics, Creature* creature, Genome const* genome, float amount)
    {
        int numNodes = 0;
        for (int g = 0; g < genome->numGenes; ++g) {
            numNodes += genome->genes[g].numNodes;
        }
        // Sigmas up to the largest float let the sum of the changes overflow: the counts stay at the bound of
        // their field instead of becoming infinite.
        auto mutations = fminf(amount / static_cast<float>(numNodes > 0 ? numNodes : 1), ValueBounds::LargestFloat);
        creature->accumulatedMutations = fminf(creature->accumulatedMutations + mutations, ValueBounds::LargestFloat);
        creature->accumulatedMutationsInLineage = fminf(creature->accumulatedMutationsInLineage + mutations, ValueBounds::LargestFloat);
        if (mutations > 0) {
            statistics.addMutations(creature, mutations);
        }
        if (creature->accumulatedMutationsInLineage > cudaSimulationParameters.newLineageThreshold.baseValue) {
            creature->lineageId = data.numberGen1.createLineageId();
            creature->accumulatedMutationsInLineage = 0;
        }
    }
};
