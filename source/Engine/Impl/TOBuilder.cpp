#include "Engine/Impl/TOBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Base/KivoException.h"
#include "Base/NumberGenerator.h"
#include "Data/Parameters/ParametersLimits.h"

namespace
{
    // "none" for an optional angle or distance in the records.
    constexpr float AngleNotSet = 1e16f;

    // Unions of the records are only partly covered by value-initialisation, so records start as zero bytes.
    template <typename T>
    T zeroedRecord()
    {
        T result;
        std::memset(&result, 0, sizeof(T));
        return result;
    }

    float validEnergy(float energy)
    {
        if (std::isnan(energy) || energy < 0 || energy > 1e12f) {
            return 0;
        }
        return energy;
    }

    void copyName(std::string const& name, char (&target)[64])
    {
        std::memset(target, 0, sizeof(target));
        std::memcpy(target, name.data(), std::min<size_t>(name.size(), sizeof(target) - 1));
    }

    template <typename Values>
    void copyFirstValues(Values const& values, float* target, size_t maxCount)
    {
        auto count = std::min(values.size(), maxCount);
        std::copy(values.begin(), values.begin() + count, target);
    }

    template <typename NeuralNet>
    void copyNeuralNetwork(NeuralNet const& source, NeuralNetTO& target)
    {
        auto numWeights = std::min<size_t>(source._weights.size(), NEURAL_NET_OUTPUTS * NEURAL_NET_INPUTS);
        for (size_t i = 0; i < numWeights; ++i) {
            target.weights[i] = source._weights[i].getRaw();
        }
        copyFirstValues(source._biases, target.biases, NEURAL_NET_OUTPUTS);
        auto numFunctions = std::min<size_t>(source._activationFunctions.size(), NEURAL_NET_OUTPUTS);
        std::copy(source._activationFunctions.begin(), source._activationFunctions.begin() + numFunctions, target.activationFunctions);
        copyFirstValues(source._connectionWeights, target.connectionWeights, MAX_OBJECT_CONNECTIONS);
    }

    float optionalValue(std::optional<float> const& value)
    {
        return value.value_or(AngleNotSet);
    }

    template <typename Mode>
    void setCreatureRestriction(Mode const& mode, int32_t& minNumCells, int32_t& maxNumCells, uint16_t& restrictToColors, uint32_t& restrictToLineage)
    {
        minNumCells = mode._minNumCells.value_or(0);
        maxNumCells = mode._maxNumCells.value_or(0);
        restrictToColors = static_cast<uint16_t>(mode._restrictToColors);
        restrictToLineage = static_cast<uint32_t>(mode._restrictToLineage);
    }

    template <typename SensorMode>
    void setSensorModeData(SensorMode const& mode, SensorModeTO& target)
    {
        switch (mode.index()) {
        case SensorMode_DetectEnergy:
            target.detectEnergy.minDensity = std::get<SensorMode_DetectEnergy>(mode)._minDensity;
            break;
        case SensorMode_DetectFreeCell: {
            auto const& freeCell = std::get<SensorMode_DetectFreeCell>(mode);
            target.detectFreeCell = {freeCell._minDensity, static_cast<uint16_t>(freeCell._restrictToColors)};
            break;
        }
        case SensorMode_DetectCreature: {
            auto& creature = target.detectCreature;
            setCreatureRestriction(
                std::get<SensorMode_DetectCreature>(mode), creature.minNumCells, creature.maxNumCells, creature.restrictToColors, creature.restrictToLineage);
            break;
        }
        default:
            break;
        }
    }

    template <typename ReconnectorMode>
    void setReconnectorData(ReconnectorMode const& mode, ReconnectorTO& target)
    {
        target.mode = static_cast<uint32_t>(mode.index());
        if (mode.index() == ReconnectorMode_ReconnectFreeCell) {
            target.modeData.reconnectFreeCell.restrictToColors = static_cast<uint16_t>(std::get<ReconnectorMode_ReconnectFreeCell>(mode)._restrictToColors);
        } else if (mode.index() == ReconnectorMode_ReconnectCreature) {
            auto& creature = target.modeData.reconnectCreature;
            setCreatureRestriction(
                std::get<ReconnectorMode_ReconnectCreature>(mode),
                creature.minNumCells,
                creature.maxNumCells,
                creature.restrictToColors,
                creature.restrictToLineage);
        }
    }

    template <typename CommunicatorMode>
    void setCommunicatorData(CommunicatorMode const& mode, CommunicatorTO& target)
    {
        target.mode = static_cast<uint32_t>(mode.index());
        if (mode.index() == CommunicatorMode_Sender) {
            auto const& sender = std::get<CommunicatorMode_Sender>(mode);
            target.modeData.sender = {static_cast<uint8_t>(sender._range), static_cast<uint8_t>(sender._oneway)};
        } else {
            auto const& receiver = std::get<CommunicatorMode_Receiver>(mode);
            target.modeData.receiver = {static_cast<uint16_t>(receiver._restrictToColors), static_cast<uint32_t>(receiver._restrictToLineage)};
        }
    }

    template <typename Generator>
    void setGeneratorPeriod(Generator const& generator, uint32_t& period)
    {
        std::visit([&](auto const& mode) { period = static_cast<uint32_t>(mode._period); }, generator._mode);
    }

    // The cell and node forms of these records share their leading fields; each form adds its own after.
    template <typename Sensor, typename SensorTO>
    void setSensorData(Sensor const& sensor, SensorTO& sensorTO)
    {
        sensorTO.autoTrigger = sensor._autoTrigger;
        sensorTO.tagForAttackers = sensor._tagForAttackers;
        sensorTO.mode = static_cast<uint32_t>(sensor._mode.index());
        setSensorModeData(sensor._mode, sensorTO.modeData);
        sensorTO.minRange = static_cast<uint16_t>(sensor._minRange);
        sensorTO.maxRange = static_cast<uint16_t>(sensor._maxRange);
    }

    template <typename Generator, typename GeneratorTO>
    void setGeneratorData(Generator const& generator, GeneratorTO& generatorTO)
    {
        generatorTO.additive = generator._additive;
        generatorTO.minValue = generator._minValue;
        generatorTO.maxValue = generator._maxValue;
        generatorTO.timeOffset = static_cast<uint32_t>(generator._timeOffset);
        generatorTO.mode = static_cast<uint32_t>(generator._mode.index());
        setGeneratorPeriod(generator, generatorTO.period);
    }

    template <typename Attacker>
    void setAttackerData(Attacker const& attacker, AttackerTO& target)
    {
        target.mode = static_cast<uint32_t>(attacker._mode.index());
        if (attacker._mode.index() == AttackerMode_AttackFreeCell) {
            target.restrictToColors = static_cast<uint16_t>(std::get<AttackerMode_AttackFreeCell>(attacker._mode)._restrictToColors);
        }
    }

    void setMuscleModeData(MuscleModeDesc const& mode, MuscleModeTO& target)
    {
        switch (mode.index()) {
        case MuscleMode_AutoBending: {
            auto const& bending = std::get<MuscleMode_AutoBending>(mode);
            target.autoBending = {bending._maxAngleDeviation, bending._forwardBackwardRatio, optionalValue(bending._initialAngle), bending._forward};
            break;
        }
        case MuscleMode_ManualBending: {
            auto const& bending = std::get<MuscleMode_ManualBending>(mode);
            target.manualBending = {bending._maxAngleDeviation, bending._forwardBackwardRatio, optionalValue(bending._initialAngle), bending._lastAngleDelta};
            break;
        }
        case MuscleMode_AngleBending: {
            auto const& bending = std::get<MuscleMode_AngleBending>(mode);
            target.angleBending = {bending._maxAngleDeviation, bending._attractionRepulsionRatio, optionalValue(bending._initialAngle)};
            break;
        }
        case MuscleMode_AutoCrawling: {
            auto const& crawling = std::get<MuscleMode_AutoCrawling>(mode);
            target.autoCrawling = {
                crawling._maxDistanceDeviation,
                crawling._forwardBackwardRatio,
                optionalValue(crawling._initialDistance),
                crawling._lastActualDistance,
                crawling._forward};
            break;
        }
        case MuscleMode_ManualCrawling: {
            auto const& crawling = std::get<MuscleMode_ManualCrawling>(mode);
            target.manualCrawling = {
                crawling._maxDistanceDeviation,
                crawling._forwardBackwardRatio,
                optionalValue(crawling._initialDistance),
                crawling._lastActualDistance,
                crawling._lastDistanceDelta};
            break;
        }
        default:
            break;
        }
    }

    void setMuscleGenomeModeData(MuscleModeGenomeDesc const& mode, MuscleGenomeModeTO& target)
    {
        switch (mode.index()) {
        case MuscleMode_AutoBending: {
            auto const& bending = std::get<MuscleMode_AutoBending>(mode);
            target.autoBending = {bending._maxAngleDeviation, bending._forwardBackwardRatio};
            break;
        }
        case MuscleMode_ManualBending: {
            auto const& bending = std::get<MuscleMode_ManualBending>(mode);
            target.manualBending = {bending._maxAngleDeviation, bending._forwardBackwardRatio};
            break;
        }
        case MuscleMode_AngleBending: {
            auto const& bending = std::get<MuscleMode_AngleBending>(mode);
            target.angleBending = {bending._maxAngleDeviation, bending._attractionRepulsionRatio};
            break;
        }
        case MuscleMode_AutoCrawling: {
            auto const& crawling = std::get<MuscleMode_AutoCrawling>(mode);
            target.autoCrawling = {crawling._maxDistanceDeviation, crawling._forwardBackwardRatio};
            break;
        }
        case MuscleMode_ManualCrawling: {
            auto const& crawling = std::get<MuscleMode_ManualCrawling>(mode);
            target.manualCrawling = {crawling._maxDistanceDeviation, crawling._forwardBackwardRatio};
            break;
        }
        default:
            break;
        }
    }

    void setMemoryModeData(MemoryModeDesc const& mode, MemoryModeTO& target)
    {
        switch (mode.index()) {
        case MemoryMode_SignalDelay: {
            auto const& delay = std::get<MemoryMode_SignalDelay>(mode);
            target.signalDelay = {
                static_cast<uint8_t>(delay._delay), static_cast<uint8_t>(delay._numSignalEntriesInitialized), static_cast<uint8_t>(delay._ringBufferIndex)};
            break;
        }
        case MemoryMode_SignalRecorder: {
            auto const& recorder = std::get<MemoryMode_SignalRecorder>(mode);
            target.signalRecorder = {
                recorder._readOnly,
                recorder._state,
                static_cast<uint8_t>(recorder._numWrittenSignalEntries),
                static_cast<uint8_t>(recorder._numReadSignalEntries)};
            break;
        }
        case MemoryMode_SignalStorage:
            target.signalStorage = {std::get<MemoryMode_SignalStorage>(mode)._readOnly};
            break;
        default:
            target.signalIntegrator = {std::get<MemoryMode_SignalIntegrator>(mode)._newSignalWeight};
            break;
        }
    }

    void setMemoryGenomeModeData(MemoryModeGenomeDesc const& mode, MemoryGenomeModeTO& target)
    {
        switch (mode.index()) {
        case MemoryMode_SignalDelay:
            target.signalDelay = {static_cast<uint8_t>(std::get<MemoryMode_SignalDelay>(mode)._delay)};
            break;
        case MemoryMode_SignalRecorder: {
            auto const& recorder = std::get<MemoryMode_SignalRecorder>(mode);
            target.signalRecorder = {recorder._readOnly, static_cast<uint8_t>(recorder._numWrittenSignalEntries)};
            break;
        }
        case MemoryMode_SignalStorage:
            target.signalStorage = {std::get<MemoryMode_SignalStorage>(mode)._readOnly};
            break;
        default:
            target.signalIntegrator = {std::get<MemoryMode_SignalIntegrator>(mode)._newSignalWeight};
            break;
        }
    }

    template <typename T>
    void copyRecords(std::vector<T> const& source, uint64_t* count, T* target)
    {
        *count = source.size();
        if (!source.empty()) {
            std::memcpy(target, source.data(), source.size() * sizeof(T));
        }
    }
}

void TOBuilder::addGenome(GenomeDesc const& genome, IndexById& genomeIndexById)
{
    NumberGenerator::get().adaptMaxObjectId(genome._id);
    genomeIndexById.try_emplace(genome._id, _genomes.size());

    auto genomeTO = zeroedRecord<GenomeTO>();
    genomeTO.id = genome._id;
    copyName(genome._name, genomeTO.name);
    genomeTO.frontAngle = genome._frontAngle;
    genomeTO.resistanceToInjection = genome._resistanceToInjection;
    genomeTO.applyMetaMutations = genome._applyMetaMutations;
    static_assert(sizeof(MutationRatesDesc) == sizeof(MutationRates) && sizeof(MutationRates) == NUM_MUTATION_RATES * sizeof(float));
    std::memcpy(&genomeTO.mutationRates, &genome._mutationRates, sizeof(MutationRates));
    genomeTO.numGenes = static_cast<int32_t>(genome._genes.size());
    genomeTO.geneArrayIndex = _genes.size();
    genomeTO.deviceGenomeOffset = TO_VALUE_NOT_SET;
    _genomes.emplace_back(genomeTO);

    for (auto const& gene : genome._genes) {
        auto geneTO = zeroedRecord<GeneTO>();
        copyName(gene._name, geneTO.name);
        geneTO.shape = static_cast<uint32_t>(gene._shape);
        geneTO.stiffness = gene._stiffness;
        geneTO.connectionDistance = gene._connectionDistance;
        geneTO.homogeneousCellType = gene._homogeneousCellType;
        geneTO.numNodes = static_cast<int32_t>(gene._nodes.size());
        geneTO.nodeArrayIndex = _nodes.size();
        _genes.emplace_back(geneTO);

        for (auto const& node : gene._nodes) {
            auto nodeTO = zeroedRecord<NodeTO>();
            nodeTO.referenceAngle = node._referenceAngle;
            nodeTO.color = static_cast<uint32_t>(node._color);
            nodeTO.restartConstruction = node._restartConstruction;
            copyNeuralNetwork(node._neuralNetwork, nodeTO.neuralNetwork);
            addNodeCellTypeData(node._cellType, nodeTO);
            nodeTO.hasConstructor = node._constructor.has_value();
            if (node._constructor) {
                auto const& constructor = *node._constructor;
                nodeTO.constructor = {
                    static_cast<uint32_t>(constructor._autoTriggerInterval.value_or(0)),
                    static_cast<uint16_t>(constructor._geneIndex),
                    constructor._constructionAngle,
                    constructor._provideEnergy,
                    constructor._separation,
                    static_cast<uint8_t>(constructor._numBranches),
                    static_cast<uint32_t>(constructor._numConcatenations)};
            }
            _nodes.emplace_back(nodeTO);
        }
    }
}

void TOBuilder::addCreature(CreatureDesc const& creature)
{
    auto& numberGenerator = NumberGenerator::get();
    numberGenerator.adaptMaxObjectId(creature._id);
    numberGenerator.adaptMaxSequenceNumber(static_cast<uint32_t>(creature._lineageId));
    _creatureIndexById.try_emplace(creature._id, _creatures.size());

    auto creatureTO = zeroedRecord<CreatureTO>();
    creatureTO.id = creature._id;
    creatureTO.ancestorId = creature._ancestorId.value_or(TO_VALUE_NOT_SET);
    creatureTO.generation = static_cast<uint32_t>(creature._generation);
    creatureTO.numCells = static_cast<uint32_t>(creature._numCells);
    creatureTO.genomeIndex = _genomeIndexById.at(creature._genomeId);
    creatureTO.mutationState = static_cast<uint32_t>(creature._mutationState);
    creatureTO.lineageId = static_cast<uint32_t>(creature._lineageId);
    creatureTO.accumulatedMutations = creature._accumulatedMutations;
    creatureTO.accumulatedMutationsInLineage = creature._accumulatedMutationsInLineage;
    creatureTO.headUpdateId = static_cast<uint32_t>(creature._headUpdateId);
    creatureTO.nextConstructionId = creature._nextConstructionId;
    creatureTO.deviceCreatureOffset = TO_VALUE_NOT_SET;
    _creatures.emplace_back(creatureTO);
}

void TOBuilder::addObject(ObjectDesc const& object)
{
    if (object._connections.size() > MAX_OBJECT_CONNECTIONS) {
        throw KivoException(
            "Object " + std::to_string(object._id) + " has " + std::to_string(object._connections.size()) + " connections, at most "
            + std::to_string(MAX_OBJECT_CONNECTIONS) + " fit into a transfer object");
    }
    NumberGenerator::get().adaptMaxObjectId(object._id);
    _objectIndexById.try_emplace(object._id, _objects.size());

    auto objectTO = zeroedRecord<ObjectTO>();
    objectTO.id = object._id;
    objectTO.pos = {object._pos.x, object._pos.y};
    objectTO.vel = {object._vel.x, object._vel.y};
    objectTO.stiffness = object._stiffness;
    objectTO.color = static_cast<uint8_t>(object._color);
    objectTO.setStatic(object._isStatic);
    objectTO.setSticky(object._sticky);
    objectTO.numConnections = 0;
    objectTO.objectType = static_cast<uint32_t>(object.getObjectType());
    switch (object.getObjectType()) {
    case ObjectType_Solid:
        objectTO.typeData.solid.energy = object.getSolidRef()._energy;
        break;
    case ObjectType_Fluid:
        objectTO.typeData.fluid = {object.getFluidRef()._energy, object.getFluidRef()._glow};
        break;
    case ObjectType_FreeCell:
        objectTO.typeData.freeCell = {object.getFreeCellRef()._energy, static_cast<uint32_t>(object.getFreeCellRef()._age)};
        break;
    case ObjectType_Cell:
        addCellData(object.getCellRef(), objectTO.typeData.cell);
        break;
    default:
        CHECK(false);
    }
    _objects.emplace_back(objectTO);
}

void TOBuilder::addConnections(std::vector<ObjectDesc> const& objects)
{
    auto firstIndex = _objects.size() - objects.size();
    for (size_t i = 0; i < objects.size(); ++i) {
        auto& objectTO = _objects[firstIndex + i];
        auto const& connections = objects[i]._connections;
        for (size_t k = 0; k < connections.size(); ++k) {
            auto const& connection = connections[k];
            objectTO.connections[k] = {_objectIndexById.at(connection._objectId), connection._distance, connection._angleFromPrevious};
        }
        objectTO.numConnections = static_cast<uint8_t>(connections.size());
    }
}

void TOBuilder::addEnergy(EnergyDesc const& energy)
{
    NumberGenerator::get().adaptMaxObjectId(energy._id);
    auto energyTO = zeroedRecord<EnergyTO>();
    energyTO.id = energy._id;
    energyTO.pos = {energy._pos.x, energy._pos.y};
    energyTO.vel = {energy._vel.x, energy._vel.y};
    energyTO.energy = validEnergy(energy._energy);
    energyTO.color = static_cast<uint8_t>(energy._color);
    _energies.emplace_back(energyTO);
}

void TOBuilder::addSpawningPoint(SpawningPointDesc const& spawningPoint)
{
    auto& numberGenerator = NumberGenerator::get();
    numberGenerator.adaptMaxObjectId(spawningPoint._id);

    auto pointTO = zeroedRecord<SpawningPointTO>();
    pointTO.id = spawningPoint._id;
    pointTO.pos = {spawningPoint._pos.x, spawningPoint._pos.y};
    pointTO.vel = {spawningPoint._vel.x, spawningPoint._vel.y};
    pointTO.color = static_cast<uint32_t>(std::clamp(spawningPoint._color, 0, MAX_COLORS - 1));
    pointTO.mode = static_cast<uint32_t>(spawningPoint._mode);
    pointTO.separation = spawningPoint._separation;
    pointTO.interval = static_cast<uint32_t>(std::max(spawningPoint._interval, 1));
    pointTO.numConcatenations = static_cast<uint32_t>(std::max(spawningPoint._numConcatenations, 1));
    pointTO.autoTriggerInterval = static_cast<uint32_t>(std::max(spawningPoint._autoTriggerInterval, 1));
    pointTO.restrictToColors = static_cast<uint16_t>(spawningPoint._restrictToColors);
    pointTO.maxNumGenomes = static_cast<uint32_t>(std::max(spawningPoint._maxNumGenomes, 1));
    pointTO.radius = std::clamp(spawningPoint._radius, 0.1f, 10.0f);
    pointTO.timestepsSinceSpawn = static_cast<uint32_t>(std::max(spawningPoint._timestepsSinceSpawn, 0));
    pointTO.selected = 0;
    pointTO.deviceSpawningPointIndex = TO_VALUE_NOT_SET;

    std::vector<SpawningPointGenomeTO> entries;
    for (auto const& entry : spawningPoint._genomes) {
        IndexById ownGenomeIndexById;
        auto genomeIndex = _genomes.size();
        addGenome(entry._genome, ownGenomeIndexById);
        numberGenerator.adaptMaxSequenceNumber(static_cast<uint32_t>(entry._lineageId));
        entries.push_back({genomeIndex, static_cast<uint32_t>(entry._lineageId), static_cast<uint32_t>(std::max(entry._generation, 0))});
    }
    pointTO.numGenomes = static_cast<uint32_t>(entries.size());
    if (!entries.empty()) {
        _heap.resize((_heap.size() + 7) / 8 * 8);
        auto offset = appendHeapBytes(entries.size() * sizeof(SpawningPointGenomeTO));
        std::memcpy(_heap.data() + offset, entries.data(), entries.size() * sizeof(SpawningPointGenomeTO));
        pointTO.genomesOffset = offset;
    }
    _spawningPoints.emplace_back(pointTO);
}

DataTO TOBuilder::writeTo(_TOProvider& provider) const
{
    ArraySizesForTOs sizes{
        _creatures.size(), _genomes.size(), _genes.size(), _nodes.size(), _objects.size(), _energies.size(), _heap.size(), _spawningPoints.size()};
    auto result = provider.provideDataTO(sizes);
    copyRecords(_objects, result.numObjects, result.objects);
    copyRecords(_energies, result.numEnergies, result.energies);
    copyRecords(_spawningPoints, result.numSpawningPoints, result.spawningPoints);
    copyRecords(_creatures, result.numCreatures, result.creatures);
    copyRecords(_genomes, result.numGenomes, result.genomes);
    copyRecords(_genes, result.numGenes, result.genes);
    copyRecords(_nodes, result.numNodes, result.nodes);
    copyRecords(_heap, result.heapSize, result.heap);
    return result;
}

void TOBuilder::addCellData(CellDesc const& cell, CellTO& cellTO)
{
    cellTO.creatureIndex = _creatureIndexById.at(cell._creatureId);
    cellTO.usableEnergy = validEnergy(cell._usableEnergy);
    cellTO.rawEnergy = cell._rawEnergy;
    cellTO.frontAngle = optionalValue(cell._frontAngle);
    cellTO.age = static_cast<uint32_t>(cell._age);
    cellTO.cellState = static_cast<uint32_t>(cell._cellState);
    cellTO.nodeIndex = static_cast<uint16_t>(cell._nodeIndex);
    cellTO.geneIndex = static_cast<uint16_t>(cell._geneIndex);
    cellTO.constructionId = static_cast<uint16_t>(cell._constructionId);
    cellTO.concatenationIndex = static_cast<uint32_t>(cell._concatenationIndex);
    cellTO.branchIndex = static_cast<uint8_t>(cell._branchIndex);
    cellTO.activationTime = static_cast<uint32_t>(cell._activationTime);
    cellTO.lastUpdate = static_cast<uint8_t>(cell._lastUpdate);
    cellTO.headUpdateId = static_cast<uint32_t>(cell._headUpdateId);
    cellTO.headCell = cell._headCell;
    cellTO.event = cell._event;
    cellTO.eventCounter = static_cast<uint8_t>(cell._eventCounter);
    cellTO.eventPos = {cell._eventPos.x, cell._eventPos.y};
    cellTO.highlightIntensity = cell._highlightIntensity;
    cellTO.cellType = static_cast<uint32_t>(cell.getCellType());

    addNeuralNetwork(cell._neuralNetwork, cellTO);
    addCellTypeData(cell._cellType, cellTO);

    cellTO.hasConstructor = cell._constructor.has_value();
    if (cell._constructor) {
        auto const& constructor = *cell._constructor;
        auto& constructorTO = cellTO.constructor;
        constructorTO.autoTriggerInterval = static_cast<uint32_t>(constructor._autoTriggerInterval.value_or(0));
        constructorTO.constructionAngle = constructor._constructionAngle;
        constructorTO.provideEnergy = constructor._provideEnergy;
        constructorTO.reservedEnergy = constructor._reservedEnergy;
        constructorTO.separation = constructor._separation;
        constructorTO.numBranches = static_cast<uint8_t>(constructor._numBranches);
        constructorTO.numConcatenations = static_cast<uint32_t>(constructor._numConcatenations);
        constructorTO.spawningPointId = constructor._spawningPointId.value_or(TO_VALUE_NOT_SET);
        constructorTO.spawningPointIndex = TO_VALUE_NOT_SET;
        if (constructor._spawningPointId) {
            auto found = _spawningPointIndexById.find(*constructor._spawningPointId);
            if (found != _spawningPointIndexById.end()) {
                constructorTO.spawningPointIndex = found->second;
            }
        }
        constructorTO.geneIndex = static_cast<uint16_t>(constructor._geneIndex);
        constructorTO.lastConstructedCellId = constructor._lastConstructedCellId.value_or(TO_VALUE_NOT_SET);
        constructorTO.currentOffspring = static_cast<uint16_t>(constructor._currentOffspring);
    }

    copyFirstValues(cell._neuralActivity._signals, cellTO.signals, STANDARD_NEURONS_PER_CELL);
    copyFirstValues(cell._neuralActivity._memory, cellTO.memory, MEMORY_NEURONS_PER_CELL);
}

void TOBuilder::addNeuralNetwork(NeuralNetDesc const& neuralNetworkDesc, CellTO& cellTO)
{
    cellTO.neuralNetworkOffset = appendHeapBytes(sizeof(NeuralNetTO));
    CHECK(neuralNetworkDesc._weights.size() == NEURAL_NET_OUTPUTS * NEURAL_NET_INPUTS);
    CHECK(neuralNetworkDesc._biases.size() == NEURAL_NET_OUTPUTS);
    CHECK(neuralNetworkDesc._activationFunctions.size() == NEURAL_NET_OUTPUTS);
    CHECK(neuralNetworkDesc._connectionWeights.size() == MAX_OBJECT_CONNECTIONS);
    auto networkTO = zeroedRecord<NeuralNetTO>();
    copyNeuralNetwork(neuralNetworkDesc, networkTO);
    std::memcpy(_heap.data() + cellTO.neuralNetworkOffset, &networkTO, sizeof(NeuralNetTO));
}

void TOBuilder::addCellTypeData(CellTypeDesc const& cellType, CellTO& cellTO)
{
    auto& data = cellTO.cellTypeData;
    switch (cellType.index()) {
    case CellType_Depot: {
        auto const& depot = std::get<CellType_Depot>(cellType);
        data.depot = {depot._storageLimit, depot._storedUsableEnergy};
        break;
    }
    case CellType_Sensor: {
        auto const& sensor = std::get<CellType_Sensor>(cellType);
        auto& sensorTO = data.sensor;
        setSensorData(sensor, sensorTO);
        sensorTO.hasLastMatch = sensor._lastMatch.has_value();
        if (sensor._lastMatch) {
            sensorTO.lastMatch.creatureIdPart = sensor._lastMatch->_creatureIdPart;
            sensorTO.lastMatch.pos = {sensor._lastMatch->_pos.x, sensor._lastMatch->_pos.y};
        }
        break;
    }
    case CellType_Generator: {
        auto const& generator = std::get<CellType_Generator>(cellType);
        setGeneratorData(generator, data.generator);
        data.generator.numPulses = static_cast<uint32_t>(generator._numPulses);
        break;
    }
    case CellType_Attacker:
        setAttackerData(std::get<CellType_Attacker>(cellType), data.attacker);
        break;
    case CellType_Injector:
        data.injector.geneIndex = static_cast<uint16_t>(std::get<CellType_Injector>(cellType)._geneIndex);
        break;
    case CellType_Muscle: {
        auto const& muscle = std::get<CellType_Muscle>(cellType);
        data.muscle.mode = static_cast<uint32_t>(muscle._mode.index());
        setMuscleModeData(muscle._mode, data.muscle.modeData);
        data.muscle.lastMovementX = muscle._lastMovementX;
        data.muscle.lastMovementY = muscle._lastMovementY;
        break;
    }
    case CellType_Defender:
        data.defender.mode = static_cast<uint32_t>(std::get<CellType_Defender>(cellType)._mode);
        break;
    case CellType_Reconnector:
        setReconnectorData(std::get<CellType_Reconnector>(cellType)._mode, data.reconnector);
        break;
    case CellType_Detonator: {
        auto const& detonator = std::get<CellType_Detonator>(cellType);
        data.detonator = {static_cast<uint32_t>(detonator._state), static_cast<uint32_t>(detonator._countdown)};
        break;
    }
    case CellType_Digestor:
        data.digestor.rawEnergyConductivity = std::get<CellType_Digestor>(cellType)._rawEnergyConductivity;
        break;
    case CellType_Memory: {
        auto const& memory = std::get<CellType_Memory>(cellType);
        data.memory.mode = static_cast<uint32_t>(memory._mode.index());
        setMemoryModeData(memory._mode, data.memory.modeData);
        data.memory.channelBitMask = memory._channelBitMask;
        data.memory.numSignalEntries = static_cast<uint8_t>(memory._signalEntries.size());
        data.memory.signalEntriesOffset = addSignalEntries(memory._signalEntries);
        break;
    }
    case CellType_Communicator:
        setCommunicatorData(std::get<CellType_Communicator>(cellType)._mode, data.communicator);
        break;
    case CellType_Base:
    case CellType_Void:
        break;
    default:
        CHECK(false);
    }
}

void TOBuilder::addNodeCellTypeData(CellTypeGenomeDesc const& cellType, NodeTO& nodeTO)
{
    nodeTO.cellType = static_cast<uint32_t>(cellType.index());
    auto& data = nodeTO.cellTypeData;
    switch (cellType.index()) {
    case CellType_Depot:
        data.depot.storageLimit = std::get<CellType_Depot>(cellType)._storageLimit;
        break;
    case CellType_Sensor:
        setSensorData(std::get<CellType_Sensor>(cellType), data.sensor);
        break;
    case CellType_Generator:
        setGeneratorData(std::get<CellType_Generator>(cellType), data.generator);
        break;
    case CellType_Attacker:
        setAttackerData(std::get<CellType_Attacker>(cellType), data.attacker);
        break;
    case CellType_Injector:
        data.injector.geneIndex = static_cast<uint16_t>(std::get<CellType_Injector>(cellType)._geneIndex);
        break;
    case CellType_Muscle: {
        auto const& muscle = std::get<CellType_Muscle>(cellType);
        data.muscle.mode = static_cast<uint32_t>(muscle._mode.index());
        setMuscleGenomeModeData(muscle._mode, data.muscle.modeData);
        break;
    }
    case CellType_Defender:
        data.defender.mode = static_cast<uint32_t>(std::get<CellType_Defender>(cellType)._mode);
        break;
    case CellType_Reconnector:
        setReconnectorData(std::get<CellType_Reconnector>(cellType)._mode, data.reconnector);
        break;
    case CellType_Detonator:
        data.detonator.countdown = static_cast<uint32_t>(std::get<CellType_Detonator>(cellType)._countdown);
        break;
    case CellType_Digestor:
        data.digestor.rawEnergyConductivity = std::get<CellType_Digestor>(cellType)._rawEnergyConductivity;
        break;
    case CellType_Memory: {
        auto const& memory = std::get<CellType_Memory>(cellType);
        data.memory.mode = static_cast<uint32_t>(memory._mode.index());
        setMemoryGenomeModeData(memory._mode, data.memory.modeData);
        data.memory.channelBitMask = memory._channelBitMask;
        data.memory.numSignalEntries = static_cast<uint8_t>(memory._signalEntries.size());
        data.memory.signalEntriesOffset = addSignalEntries(memory._signalEntries);
        break;
    }
    case CellType_Communicator:
        setCommunicatorData(std::get<CellType_Communicator>(cellType)._mode, data.communicator);
        break;
    default:
        break;
    }
}

template <typename Entry>
uint64_t TOBuilder::addSignalEntries(std::vector<Entry> const& entries)
{
    if (entries.size() > 255) {
        throw KivoException("A memory cell holds " + std::to_string(entries.size()) + " signal entries, at most 255 fit into a transfer object");
    }
    auto offset = appendHeapBytes(entries.size() * sizeof(float) * STANDARD_NEURONS_PER_CELL);
    for (size_t j = 0; j < entries.size(); ++j) {
        float channels[STANDARD_NEURONS_PER_CELL] = {};
        copyFirstValues(entries[j]._channels, channels, STANDARD_NEURONS_PER_CELL);
        std::memcpy(_heap.data() + offset + j * sizeof(channels), channels, sizeof(channels));
    }
    return offset;
}

uint64_t TOBuilder::appendHeapBytes(uint64_t size)
{
    auto offset = _heap.size();
    _heap.resize(offset + size);
    return offset;
}
