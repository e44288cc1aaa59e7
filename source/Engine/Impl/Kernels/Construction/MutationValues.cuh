#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaNumberGenerator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Genome.cuh"

// Random draws and node values shared by the property and structure passes of the mutation.
class MutationValues
{
public:
    static constexpr uint16_t AllColors = (1u << MAX_COLORS) - 1;
    static constexpr int NumCellTypesExceptVoid = CellType_Void;
    static constexpr int NumActivationFunctions = 6;

    // Box-Muller: one normally distributed value per call.
    __device__ __inline__ static float generateGaussian(CudaNumberGenerator& numberGen)
    {
        auto u1 = max(0.0000001f, numberGen.random());
        auto u2 = numberGen.random();
        return sqrtf(-2.0f * logf(u1)) * cosf(2.0f * 3.14159265358979f * u2);
    }

    __device__ __inline__ static bool withProbability(CudaNumberGenerator& numberGen, float probability) { return numberGen.random() < probability; }

    // Uniform over the n - 1 values other than the old one.
    __device__ __inline__ static int anotherOf(CudaNumberGenerator& numberGen, int n, int oldValue)
    {
        auto k = numberGen.getRandomNumber() % (n - 1);
        return k >= oldValue ? k + 1 : k;
    }

    __device__ __inline__ static int roundHalfAway(float value) { return static_cast<int>(value >= 0 ? value + 0.5f : value - 0.5f); }

    __device__ __inline__ static uint32_t chooseRandomCellTypeExceptVoid(CudaNumberGenerator& numberGen)
    {
        return static_cast<uint32_t>(numberGen.getRandomNumber() % NumCellTypesExceptVoid);
    }

    __device__ __inline__ static int getNumModes(uint32_t cellType)
    {
        switch (cellType) {
        case CellType_Sensor:
            return 4;
        case CellType_Generator:
        case CellType_Attacker:
        case CellType_Defender:
        case CellType_Communicator:
            return 2;
        case CellType_Muscle:
            return 6;
        case CellType_Reconnector:
            return 3;
        case CellType_Memory:
            return 4;
        default:
            return 0;
        }
    }

    // The mode field of a node's type, or null for types without modes.
    __device__ __inline__ static uint32_t* getMode(Node& node)
    {
        auto& data = node.cellTypeData;
        switch (node.cellType) {
        case CellType_Sensor:
            return &data.sensor.mode;
        case CellType_Generator:
            return &data.generator.mode;
        case CellType_Attacker:
            return &data.attacker.mode;
        case CellType_Muscle:
            return &data.muscle.mode;
        case CellType_Defender:
            return &data.defender.mode;
        case CellType_Reconnector:
            return &data.reconnector.mode;
        case CellType_Memory:
            return &data.memory.mode;
        case CellType_Communicator:
            return &data.communicator.mode;
        default:
            return nullptr;
        }
    }

    __device__ __inline__ static void resetCellTypeToDefault(Node& node)
    {
        auto& data = node.cellTypeData;
        switch (node.cellType) {
        case CellType_Depot:
            data.depot.storageLimit = 200;
            break;
        case CellType_Sensor:
            data.sensor.autoTrigger = true;
            data.sensor.tagForAttackers = true;
            data.sensor.mode = SensorMode_DetectCreature;
            data.sensor.minRange = 0;
            data.sensor.maxRange = 255;
            break;
        case CellType_Generator:
            data.generator.additive = false;
            data.generator.minValue = -1;
            data.generator.maxValue = 1;
            data.generator.timeOffset = 0;
            data.generator.mode = 0;
            break;
        case CellType_Attacker:
            data.attacker.mode = AttackerMode_AttackCreature;
            break;
        case CellType_Injector:
            data.injector.geneIndex = 0;
            break;
        case CellType_Muscle:
            data.muscle.mode = MuscleMode_AutoBending;
            break;
        case CellType_Defender:
            data.defender.mode = 0;
            break;
        case CellType_Reconnector:
            data.reconnector.mode = ReconnectorMode_ReconnectCreature;
            break;
        case CellType_Detonator:
            data.detonator.countdown = 10;
            break;
        case CellType_Digestor:
            data.digestor.rawEnergyConductivity = 0.5f;
            break;
        case CellType_Memory:
            data.memory.mode = MemoryMode_SignalDelay;
            data.memory.numSignalEntries = 0;
            data.memory.signalEntries = nullptr;
            data.memory.channelBitMask = 0xffff;
            break;
        case CellType_Communicator:
            data.communicator.mode = CommunicatorMode_Sender;
            break;
        default:
            break;
        }
        resetCellTypeModeToDefault(node);
    }

    __device__ __inline__ static void resetCellTypeModeToDefault(Node& node)
    {
        auto& data = node.cellTypeData;
        switch (node.cellType) {
        case CellType_Sensor:
            if (data.sensor.mode == SensorMode_DetectEnergy) {
                data.sensor.modeData.detectEnergy.minDensity = 0.05f;
            } else if (data.sensor.mode == SensorMode_DetectFreeCell) {
                data.sensor.modeData.detectFreeCell = {0.05f, AllColors};
            } else if (data.sensor.mode == SensorMode_DetectCreature) {
                data.sensor.modeData.detectCreature = {0, 0, AllColors, 0};
            }
            break;
        case CellType_Generator:
            data.generator.period = 100;
            break;
        case CellType_Attacker:
            if (data.attacker.mode == AttackerMode_AttackFreeCell) {
                data.attacker.restrictToColors = AllColors;
            }
            break;
        case CellType_Muscle: {
            auto& modeData = data.muscle.modeData;
            switch (data.muscle.mode) {
            case MuscleMode_AutoBending:
                modeData.autoBending = {0.2f, 0.8f};
                break;
            case MuscleMode_ManualBending:
                modeData.manualBending = {0.2f, 0.8f};
                break;
            case MuscleMode_AngleBending:
                modeData.angleBending = {0.2f, 0.8f};
                break;
            case MuscleMode_AutoCrawling:
                modeData.autoCrawling = {0.8f, 0.8f};
                break;
            case MuscleMode_ManualCrawling:
                modeData.manualCrawling = {0.8f, 0.8f};
                break;
            default:
                break;
            }
            break;
        }
        case CellType_Reconnector:
            if (data.reconnector.mode == ReconnectorMode_ReconnectFreeCell) {
                data.reconnector.modeData.reconnectFreeCell.restrictToColors = AllColors;
            } else if (data.reconnector.mode == ReconnectorMode_ReconnectCreature) {
                data.reconnector.modeData.reconnectCreature = {0, 0, AllColors, 0};
            }
            break;
        case CellType_Memory: {
            auto& modeData = data.memory.modeData;
            switch (data.memory.mode) {
            case MemoryMode_SignalDelay:
                modeData.signalDelay.delay = 10;
                break;
            case MemoryMode_SignalRecorder:
                modeData.signalRecorder = {true, 0};
                break;
            case MemoryMode_SignalStorage:
                modeData.signalStorage.readOnly = true;
                break;
            default:
                modeData.signalIntegrator.newSignalWeight = 0.5f;
                break;
            }
            break;
        }
        case CellType_Communicator:
            if (data.communicator.mode == CommunicatorMode_Sender) {
                data.communicator.modeData.sender = {15, true};
            } else {
                data.communicator.modeData.receiver = {AllColors, 0};
            }
            break;
        default:
            break;
        }
    }

    // Whether the type has a mode (and so was changed).
    __device__ __inline__ static bool setRandomCellTypeMode(CudaNumberGenerator& numberGen, Node& node)
    {
        auto mode = getMode(node);
        auto numModes = getNumModes(node.cellType);
        if (!mode || numModes < 2) {
            return false;
        }
        *mode = static_cast<uint32_t>(anotherOf(numberGen, numModes, static_cast<int>(*mode)));
        resetCellTypeModeToDefault(node);
        return true;
    }

    __device__ __inline__ static void setRandomNeuralNetwork(CudaNumberGenerator& numberGen, Node& node)
    {
        auto& network = node.neuralNetwork;
        for (auto& weight : network.weights) {
            weight = CudaNeuralNetWeight(withProbability(numberGen, 1.0f / 16) ? 4.0f * numberGen.random() - 2.0f : 0.0f);
        }
        for (auto& bias : network.biases) {
            bias = withProbability(numberGen, 1.0f / 16) ? 4.0f * numberGen.random() - 2.0f : 0.0f;
        }
        for (auto& function : network.activationFunctions) {
            function = withProbability(numberGen, 1.0f / 16) ? static_cast<uint8_t>(numberGen.getRandomNumber() % NumActivationFunctions)
                                                             : static_cast<uint8_t>(ActivationFunction_Identity);
        }
        for (auto& weight : network.connectionWeights) {
            weight = 2.0f * numberGen.random() - 1.0f;
        }
    }

    __device__ __inline__ static void setRandomCellTypeProperties(SimulationData& data, Node& node, int numGenes)
    {
        auto& numberGen = data.numberGen1;
        auto& properties = node.cellTypeData;
        auto randomInt = [&](int min, int max) { return min + numberGen.getRandomNumber() % (max - min + 1); };
        auto randomReal = [&](float min, float max) { return min + numberGen.random() * (max - min); };
        auto randomSwitch = [&] { return numberGen.getRandomNumber() % 2 == 0; };
        auto randomColors = [&] { return static_cast<uint16_t>(numberGen.getRandomNumber() & AllColors); };
        switch (node.cellType) {
        case CellType_Depot:
            properties.depot.storageLimit = randomReal(0, 1000);
            break;
        case CellType_Sensor: {
            auto& sensor = properties.sensor;
            sensor.autoTrigger = randomSwitch();
            sensor.tagForAttackers = randomSwitch();
            sensor.minRange = static_cast<uint16_t>(randomInt(0, 512));
            sensor.maxRange = static_cast<uint16_t>(randomInt(sensor.minRange, 512));
            if (sensor.mode == SensorMode_DetectEnergy) {
                sensor.modeData.detectEnergy.minDensity = randomReal(0, 1);
            } else if (sensor.mode == SensorMode_DetectFreeCell) {
                sensor.modeData.detectFreeCell = {randomReal(0, 1), randomColors()};
            } else if (sensor.mode == SensorMode_DetectCreature) {
                auto& creature = sensor.modeData.detectCreature;
                creature.minNumCells = randomInt(0, 100);
                creature.maxNumCells = randomInt(0, 100);
                creature.restrictToColors = randomColors();
                creature.restrictToLineage = static_cast<uint32_t>(randomInt(0, 2));
            }
            break;
        }
        case CellType_Generator: {
            auto& generator = properties.generator;
            generator.additive = randomSwitch();
            generator.minValue = randomReal(-2, 2);
            generator.maxValue = randomReal(-2, 2);
            if (generator.minValue > generator.maxValue) {
                auto swap = generator.minValue;
                generator.minValue = generator.maxValue;
                generator.maxValue = swap;
            }
            generator.timeOffset = static_cast<uint32_t>(randomInt(0, 100));
            generator.period = randomInt(1, 100);
            break;
        }
        case CellType_Attacker:
            if (properties.attacker.mode == AttackerMode_AttackFreeCell) {
                properties.attacker.restrictToColors = randomColors();
            }
            break;
        case CellType_Injector:
            properties.injector.geneIndex = static_cast<uint16_t>(randomInt(0, max(numGenes - 1, 0)));
            break;
        case CellType_Muscle: {
            auto& modeData = properties.muscle.modeData;
            switch (properties.muscle.mode) {
            case MuscleMode_AutoBending:
            case MuscleMode_ManualBending:
                modeData.autoBending = {randomReal(0, 1), randomReal(0, 1)};
                break;
            case MuscleMode_AngleBending:
                modeData.angleBending = {randomReal(0, 1), randomReal(0, 1)};
                break;
            case MuscleMode_AutoCrawling:
            case MuscleMode_ManualCrawling:
                modeData.autoCrawling = {randomReal(0, 1), randomReal(0, 1)};
                break;
            default:
                break;
            }
            break;
        }
        case CellType_Reconnector:
            if (properties.reconnector.mode == ReconnectorMode_ReconnectFreeCell) {
                properties.reconnector.modeData.reconnectFreeCell.restrictToColors = randomColors();
            } else if (properties.reconnector.mode == ReconnectorMode_ReconnectCreature) {
                auto& creature = properties.reconnector.modeData.reconnectCreature;
                creature.minNumCells = static_cast<uint32_t>(randomInt(0, 100));
                creature.maxNumCells = static_cast<uint32_t>(randomInt(0, 100));
                creature.restrictToColors = randomColors();
                creature.restrictToLineage = static_cast<uint32_t>(randomInt(0, 2));
            }
            break;
        case CellType_Detonator:
            properties.detonator.countdown = randomInt(1, 100);
            break;
        case CellType_Digestor:
            properties.digestor.rawEnergyConductivity = randomReal(0, 1);
            break;
        case CellType_Memory: {
            auto& memory = properties.memory;
            memory.channelBitMask = static_cast<uint16_t>(numberGen.getRandomNumber() & 0xffff);
            auto entries = data.entities.heap.tryGetTypedSubArray<SignalEntryGenome>(memory.numSignalEntries);
            if (!entries) {
                memory.numSignalEntries = 0;
            }
            for (int i = 0; i < memory.numSignalEntries; ++i) {
                for (auto& channel : entries[i].channels) {
                    channel = randomReal(-2, 2);
                }
            }
            memory.signalEntries = entries;
            auto& modeData = memory.modeData;
            switch (memory.mode) {
            case MemoryMode_SignalDelay:
                modeData.signalDelay.delay = static_cast<uint8_t>(randomInt(0, 32));
                break;
            case MemoryMode_SignalRecorder:
                modeData.signalRecorder = {randomSwitch(), static_cast<uint8_t>(randomInt(0, memory.numSignalEntries))};
                break;
            case MemoryMode_SignalStorage:
                modeData.signalStorage.readOnly = randomSwitch();
                break;
            default:
                modeData.signalIntegrator.newSignalWeight = randomReal(0, 1);
                break;
            }
            break;
        }
        case CellType_Communicator:
            if (properties.communicator.mode == CommunicatorMode_Sender) {
                properties.communicator.modeData.sender = {static_cast<uint8_t>(randomInt(0, 20)), randomSwitch()};
            } else {
                properties.communicator.modeData.receiver = {randomColors(), static_cast<uint32_t>(randomInt(0, 2))};
            }
            break;
        default:
            break;
        }
    }

    // A colour the transition matrix permits for c, or -1.
    __device__ __inline__ static int chooseRandomTargetColor(CudaNumberGenerator& numberGen, int color)
    {
        auto const& matrix = cudaSimulationParameters.customizationTransitionMatrix.baseValue.values;
        int numTargets = 0;
        for (int k = 0; k < MAX_COLORS; ++k) {
            if (k != color && matrix[color][k]) {
                ++numTargets;
            }
        }
        if (numTargets == 0) {
            return -1;
        }
        auto choice = numberGen.getRandomNumber() % numTargets;
        for (int k = 0; k < MAX_COLORS; ++k) {
            if (k != color && matrix[color][k]) {
                if (choice-- == 0) {
                    return k;
                }
            }
        }
        return -1;
    }
};
