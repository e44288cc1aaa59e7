#include "Engine/Impl/ContentDescReader.h"

#include <cstring>

#include "Base/KivoException.h"
#include "Base/NumberGenerator.h"

namespace
{
    constexpr float AngleNotSet = 1e16f;

    std::optional<float> optionalAngle(float value)
    {
        if (value == AngleNotSet) {
            return std::nullopt;
        }
        return value;
    }

    std::optional<int32_t> optionalCount(int32_t value)
    {
        if (value == 0) {
            return std::nullopt;
        }
        return value;
    }

    std::optional<uint64_t> optionalId(uint64_t value)
    {
        if (value == TO_VALUE_NOT_SET) {
            return std::nullopt;
        }
        return value;
    }

    std::string readName(char const (&name)[64])
    {
        return std::string(name, strnlen(name, sizeof(name)));
    }

    template <typename NeuralNet>
    NeuralNet readNeuralNetwork(NeuralNetTO const& networkTO)
    {
        NeuralNet result;
        result._weights.resize(NEURAL_NET_OUTPUTS * NEURAL_NET_INPUTS);
        for (int i = 0; i < NEURAL_NET_OUTPUTS * NEURAL_NET_INPUTS; ++i) {
            result._weights[i] = NeuralNetWeight::fromRaw(networkTO.weights[i]);
        }
        result._biases.assign(networkTO.biases, networkTO.biases + NEURAL_NET_OUTPUTS);
        result._activationFunctions.assign(networkTO.activationFunctions, networkTO.activationFunctions + NEURAL_NET_OUTPUTS);
        result._connectionWeights.assign(networkTO.connectionWeights, networkTO.connectionWeights + MAX_OBJECT_CONNECTIONS);
        return result;
    }

    template <typename Mode>
    Mode readCreatureRestriction(int32_t minNumCells, int32_t maxNumCells, uint16_t restrictToColors, uint32_t restrictToLineage)
    {
        Mode result;
        result._minNumCells = optionalCount(minNumCells);
        result._maxNumCells = optionalCount(maxNumCells);
        result._restrictToColors = restrictToColors;
        result._restrictToLineage = static_cast<int32_t>(restrictToLineage);
        return result;
    }

    template <typename ModeVariant, typename DetectEnergy, typename DetectSolid, typename DetectFreeCell, typename DetectCreature>
    ModeVariant readSensorMode(uint32_t mode, SensorModeTO const& data)
    {
        switch (mode) {
        case SensorMode_DetectEnergy: {
            DetectEnergy result;
            result._minDensity = data.detectEnergy.minDensity;
            return result;
        }
        case SensorMode_DetectSolid:
            return DetectSolid();
        case SensorMode_DetectFreeCell: {
            DetectFreeCell result;
            result._minDensity = data.detectFreeCell.minDensity;
            result._restrictToColors = data.detectFreeCell.restrictToColors;
            return result;
        }
        default: {
            auto const& creature = data.detectCreature;
            return readCreatureRestriction<DetectCreature>(creature.minNumCells, creature.maxNumCells, creature.restrictToColors, creature.restrictToLineage);
        }
        }
    }

    template <typename ModeVariant, typename Solid, typename FreeCell, typename Creature>
    ModeVariant readReconnectorMode(ReconnectorTO const& reconnectorTO)
    {
        switch (reconnectorTO.mode) {
        case ReconnectorMode_ReconnectSolid:
            return Solid();
        case ReconnectorMode_ReconnectFreeCell: {
            FreeCell result;
            result._restrictToColors = reconnectorTO.modeData.reconnectFreeCell.restrictToColors;
            return result;
        }
        default: {
            auto const& creature = reconnectorTO.modeData.reconnectCreature;
            return readCreatureRestriction<Creature>(creature.minNumCells, creature.maxNumCells, creature.restrictToColors, creature.restrictToLineage);
        }
        }
    }

    template <typename ModeVariant, typename Sender, typename Receiver>
    ModeVariant readCommunicatorMode(CommunicatorTO const& communicatorTO)
    {
        if (communicatorTO.mode == CommunicatorMode_Sender) {
            Sender result;
            result._range = communicatorTO.modeData.sender.range;
            result._oneway = communicatorTO.modeData.sender.oneway != 0;
            return result;
        }
        Receiver result;
        result._restrictToColors = communicatorTO.modeData.receiver.restrictToColors;
        result._restrictToLineage = static_cast<int32_t>(communicatorTO.modeData.receiver.restrictToLineage);
        return result;
    }

    template <typename ModeVariant, typename Square, typename Sawtooth>
    ModeVariant readGeneratorMode(uint32_t mode, uint32_t period)
    {
        if (mode == GeneratorMode_SquareSignal) {
            Square result;
            result._period = static_cast<int32_t>(period);
            return result;
        }
        Sawtooth result;
        result._period = static_cast<int32_t>(period);
        return result;
    }

    template <typename ModeVariant, typename FreeCell, typename Creature>
    ModeVariant readAttackerMode(AttackerTO const& attackerTO)
    {
        if (attackerTO.mode == AttackerMode_AttackFreeCell) {
            FreeCell result;
            result._restrictToColors = attackerTO.restrictToColors;
            return result;
        }
        return Creature();
    }

    MuscleModeDesc readMuscleMode(MuscleTO const& muscleTO)
    {
        auto const& data = muscleTO.modeData;
        switch (muscleTO.mode) {
        case MuscleMode_AutoBending:
            return AutoBendingDesc{
                data.autoBending.maxAngleDeviation,
                data.autoBending.forwardBackwardRatio,
                optionalAngle(data.autoBending.initialAngle),
                data.autoBending.forward != 0};
        case MuscleMode_ManualBending:
            return ManualBendingDesc{
                data.manualBending.maxAngleDeviation,
                data.manualBending.forwardBackwardRatio,
                optionalAngle(data.manualBending.initialAngle),
                data.manualBending.lastAngleDelta};
        case MuscleMode_AngleBending:
            return AngleBendingDesc{
                data.angleBending.maxAngleDeviation, data.angleBending.attractionRepulsionRatio, optionalAngle(data.angleBending.initialAngle)};
        case MuscleMode_AutoCrawling:
            return AutoCrawlingDesc{
                data.autoCrawling.maxDistanceDeviation,
                data.autoCrawling.forwardBackwardRatio,
                optionalAngle(data.autoCrawling.initialDistance),
                data.autoCrawling.lastActualDistance,
                data.autoCrawling.forward != 0};
        case MuscleMode_ManualCrawling:
            return ManualCrawlingDesc{
                data.manualCrawling.maxDistanceDeviation,
                data.manualCrawling.forwardBackwardRatio,
                optionalAngle(data.manualCrawling.initialDistance),
                data.manualCrawling.lastActualDistance,
                data.manualCrawling.lastDistanceDelta};
        default:
            return DirectMovementDesc();
        }
    }

    MuscleModeGenomeDesc readMuscleGenomeMode(MuscleGenomeTO const& muscleTO)
    {
        auto const& data = muscleTO.modeData;
        switch (muscleTO.mode) {
        case MuscleMode_AutoBending:
            return AutoBendingGenomeDesc{data.autoBending.maxAngleDeviation, data.autoBending.forwardBackwardRatio};
        case MuscleMode_ManualBending:
            return ManualBendingGenomeDesc{data.manualBending.maxAngleDeviation, data.manualBending.forwardBackwardRatio};
        case MuscleMode_AngleBending:
            return AngleBendingGenomeDesc{data.angleBending.maxAngleDeviation, data.angleBending.attractionRepulsionRatio};
        case MuscleMode_AutoCrawling:
            return AutoCrawlingGenomeDesc{data.autoCrawling.maxDistanceDeviation, data.autoCrawling.forwardBackwardRatio};
        case MuscleMode_ManualCrawling:
            return ManualCrawlingGenomeDesc{data.manualCrawling.maxDistanceDeviation, data.manualCrawling.forwardBackwardRatio};
        default:
            return DirectMovementGenomeDesc();
        }
    }

    MemoryModeDesc readMemoryMode(MemoryTO const& memoryTO)
    {
        auto const& data = memoryTO.modeData;
        switch (memoryTO.mode) {
        case MemoryMode_SignalDelay:
            return SignalDelayDesc{data.signalDelay.delay, data.signalDelay.numSignalEntriesInitialized, data.signalDelay.ringBufferIndex};
        case MemoryMode_SignalRecorder:
            return SignalRecorderDesc{
                data.signalRecorder.readOnly != 0,
                data.signalRecorder.state,
                data.signalRecorder.numWrittenSignalEntries,
                data.signalRecorder.numReadSignalEntries};
        case MemoryMode_SignalStorage:
            return SignalStorageDesc{data.signalStorage.readOnly != 0};
        default:
            return SignalIntegratorDesc{data.signalIntegrator.newSignalWeight};
        }
    }

    MemoryModeGenomeDesc readMemoryGenomeMode(MemoryGenomeTO const& memoryTO)
    {
        auto const& data = memoryTO.modeData;
        switch (memoryTO.mode) {
        case MemoryMode_SignalDelay:
            return SignalDelayGenomeDesc{data.signalDelay.delay};
        case MemoryMode_SignalRecorder:
            return SignalRecorderGenomeDesc{data.signalRecorder.readOnly != 0, data.signalRecorder.numWrittenSignalEntries};
        case MemoryMode_SignalStorage:
            return SignalStorageGenomeDesc{data.signalStorage.readOnly != 0};
        default:
            return SignalIntegratorGenomeDesc{data.signalIntegrator.newSignalWeight};
        }
    }
}

ContentDesc ContentDescReader::read()
{
    auto& numberGenerator = NumberGenerator::get();
    for (uint64_t i = 0; i < *_to.numSpawningPoints; ++i) {
        auto const& pointTO = _to.spawningPoints[i];
        for (uint32_t j = 0; j < pointTO.numGenomes; ++j) {
            SpawningPointGenomeTO entry;
            std::memcpy(&entry, _to.heap + pointTO.genomesOffset + j * sizeof(SpawningPointGenomeTO), sizeof(entry));
            _spawningPointGenomeIndices.insert(entry.genomeIndex);
        }
    }

    ContentDesc result;
    for (uint64_t i = 0; i < *_to.numGenomes; ++i) {
        if (!_spawningPointGenomeIndices.contains(i)) {
            result._genomes.emplace_back(readGenome(i));
        }
    }
    for (uint64_t i = 0; i < *_to.numCreatures; ++i) {
        auto const& creatureTO = _to.creatures[i];
        CreatureDesc creature;
        creature._id = creatureTO.id;
        creature._ancestorId = optionalId(creatureTO.ancestorId);
        creature._generation = static_cast<int32_t>(creatureTO.generation);
        creature._numCells = static_cast<int32_t>(creatureTO.numCells);
        creature._genomeId = _to.genomes[creatureTO.genomeIndex].id;
        creature._mutationState = static_cast<MutationState>(creatureTO.mutationState);
        creature._lineageId = static_cast<int32_t>(creatureTO.lineageId);
        creature._accumulatedMutations = creatureTO.accumulatedMutations;
        creature._accumulatedMutationsInLineage = creatureTO.accumulatedMutationsInLineage;
        creature._headUpdateId = static_cast<int32_t>(creatureTO.headUpdateId);
        creature._nextConstructionId = creatureTO.nextConstructionId;
        numberGenerator.adaptMaxObjectId(creature._id);
        numberGenerator.adaptMaxSequenceNumber(creatureTO.lineageId);
        _creatureIdByIndex.emplace(i, creature._id);
        result._creatures.emplace_back(creature);
    }
    for (uint64_t i = 0; i < *_to.numObjects; ++i) {
        result._objects.emplace_back(readObject(_to.objects[i]));
    }
    for (uint64_t i = 0; i < *_to.numEnergies; ++i) {
        auto const& energyTO = _to.energies[i];
        EnergyDesc energy;
        energy._id = energyTO.id;
        energy._pos = {energyTO.pos.x, energyTO.pos.y};
        energy._vel = {energyTO.vel.x, energyTO.vel.y};
        energy._energy = energyTO.energy;
        energy._color = energyTO.color;
        numberGenerator.adaptMaxObjectId(energy._id);
        result._energies.emplace_back(energy);
    }
    for (uint64_t i = 0; i < *_to.numSpawningPoints; ++i) {
        result._spawningPoints.emplace_back(readSpawningPoint(_to.spawningPoints[i]));
    }
    return result;
}

GenomeDesc ContentDescReader::readGenome(uint64_t genomeIndex) const
{
    auto const& to = _to;
    auto const& genomeTO = to.genomes[genomeIndex];
    GenomeDesc result;
    result._id = genomeTO.id;
    NumberGenerator::get().adaptMaxObjectId(genomeTO.id);
    result._name = readName(genomeTO.name);
    result._frontAngle = genomeTO.frontAngle;
    result._resistanceToInjection = genomeTO.resistanceToInjection != 0;
    result._applyMetaMutations = genomeTO.applyMetaMutations != 0;
    std::memcpy(static_cast<void*>(&result._mutationRates), &genomeTO.mutationRates, sizeof(MutationRates));
    CHECK(genomeTO.geneArrayIndex + genomeTO.numGenes <= *to.numGenes);
    for (int g = 0; g < genomeTO.numGenes; ++g) {
        auto geneTO = &_to.genes[genomeTO.geneArrayIndex + g];
        GeneDesc gene;
        gene._name = readName(geneTO->name);
        gene._shape = static_cast<GeneShape>(geneTO->shape);
        gene._stiffness = geneTO->stiffness;
        gene._connectionDistance = geneTO->connectionDistance;
        gene._homogeneousCellType = geneTO->homogeneousCellType != 0;
        CHECK(geneTO->nodeArrayIndex + geneTO->numNodes <= *to.numNodes);
        for (int n = 0; n < geneTO->numNodes; ++n) {
            gene._nodes.emplace_back(readNode(_to.nodes[geneTO->nodeArrayIndex + n]));
        }
        result._genes.emplace_back(std::move(gene));
    }
    return result;
}

NodeDesc ContentDescReader::readNode(NodeTO const& nodeTO) const
{
    NodeDesc result;
    result._referenceAngle = nodeTO.referenceAngle;
    result._color = static_cast<int32_t>(nodeTO.color);
    result._restartConstruction = nodeTO.restartConstruction != 0;
    result._neuralNetwork = readNeuralNetwork<NeuralNetGenomeDesc>(nodeTO.neuralNetwork);
    result._cellType = readNodeCellType(nodeTO);
    if (nodeTO.hasConstructor == 1) {
        auto const& constructorTO = nodeTO.constructor;
        ConstructorGenomeDesc constructor;
        constructor._autoTriggerInterval = optionalCount(static_cast<int32_t>(constructorTO.autoTriggerInterval));
        constructor._geneIndex = constructorTO.geneIndex;
        constructor._constructionAngle = constructorTO.constructionAngle;
        constructor._provideEnergy = constructorTO.provideEnergy;
        constructor._separation = constructorTO.separation != 0;
        constructor._numBranches = constructorTO.numBranches;
        constructor._numConcatenations = static_cast<int32_t>(constructorTO.numConcatenations);
        result._constructor = constructor;
    }
    return result;
}

ObjectDesc ContentDescReader::readObject(ObjectTO const& objectTO) const
{
    ObjectDesc result(false);
    result._id = objectTO.id;
    NumberGenerator::get().adaptMaxObjectId(objectTO.id);
    result._pos = {objectTO.pos.x, objectTO.pos.y};
    result._vel = {objectTO.vel.x, objectTO.vel.y};
    result._stiffness = objectTO.stiffness;
    result._color = objectTO.color;
    result._isStatic = objectTO.isStatic();
    result._sticky = objectTO.isSticky();

    // Connections to objects outside the block are dropped; their angles go to the next kept connection
    // (or the first one), so the kept angles keep their total.
    float carriedAngle = 0;
    for (int i = 0; i < objectTO.numConnections; ++i) {
        auto const& connectionTO = objectTO.connections[i];
        if (connectionTO.objectIndex == TO_VALUE_NOT_SET) {
            carriedAngle += connectionTO.angleFromPrevious;
            continue;
        }
        result._connections.push_back({_to.objects[connectionTO.objectIndex].id, connectionTO.distance, carriedAngle + connectionTO.angleFromPrevious});
        carriedAngle = 0;
    }
    if (carriedAngle != 0 && !result._connections.empty()) {
        result._connections.front()._angleFromPrevious += carriedAngle;
    }

    auto const& typeTO = objectTO.typeData;
    switch (objectTO.objectType) {
    case ObjectType_Solid:
        result._type = SolidDesc{typeTO.solid.energy};
        break;
    case ObjectType_Fluid:
        result._type = FluidDesc{typeTO.fluid.energy, typeTO.fluid.glow};
        break;
    case ObjectType_FreeCell:
        result._type = FreeCellDesc{typeTO.freeCell.energy, static_cast<int32_t>(typeTO.freeCell.age)};
        break;
    case ObjectType_Cell:
        result._type = readCell(typeTO.cell);
        break;
    default:
        CHECK(false);
    }
    return result;
}

CellDesc ContentDescReader::readCell(CellTO const& cellTO) const
{
    CellDesc result;
    result._usableEnergy = cellTO.usableEnergy;
    result._rawEnergy = cellTO.rawEnergy;
    result._frontAngle = optionalAngle(cellTO.frontAngle);
    result._age = static_cast<int32_t>(cellTO.age);
    result._cellState = static_cast<CellState>(cellTO.cellState);
    result._creatureId = _creatureIdByIndex.at(cellTO.creatureIndex);
    result._nodeIndex = cellTO.nodeIndex;
    result._geneIndex = cellTO.geneIndex;
    result._constructionId = cellTO.constructionId;
    result._concatenationIndex = static_cast<int32_t>(cellTO.concatenationIndex);
    result._branchIndex = cellTO.branchIndex;
    result._activationTime = static_cast<int32_t>(cellTO.activationTime);
    result._lastUpdate = cellTO.lastUpdate;
    result._headUpdateId = static_cast<int32_t>(cellTO.headUpdateId);
    result._headCell = cellTO.headCell != 0;
    result._event = cellTO.event;
    result._eventCounter = cellTO.eventCounter;
    result._eventPos = {cellTO.eventPos.x, cellTO.eventPos.y};
    result._highlightIntensity = cellTO.highlightIntensity;
    result._cellType = readCellType(cellTO);
    if (cellTO.hasConstructor == 1) {
        auto const& constructorTO = cellTO.constructor;
        ConstructorDesc constructor;
        constructor._autoTriggerInterval = optionalCount(static_cast<int32_t>(constructorTO.autoTriggerInterval));
        constructor._constructionAngle = constructorTO.constructionAngle;
        constructor._provideEnergy = constructorTO.provideEnergy;
        constructor._reservedEnergy = constructorTO.reservedEnergy;
        constructor._separation = constructorTO.separation != 0;
        constructor._numBranches = constructorTO.numBranches;
        constructor._numConcatenations = static_cast<int32_t>(constructorTO.numConcatenations);
        constructor._spawningPointId = optionalId(constructorTO.spawningPointId);
        constructor._geneIndex = constructorTO.geneIndex;
        constructor._lastConstructedCellId = optionalId(constructorTO.lastConstructedCellId);
        constructor._currentOffspring = constructorTO.currentOffspring;
        result._constructor = constructor;
    }
    NeuralNetTO networkTO;
    std::memcpy(&networkTO, _to.heap + cellTO.neuralNetworkOffset, sizeof(networkTO));
    result._neuralNetwork = readNeuralNetwork<NeuralNetDesc>(networkTO);
    result._neuralActivity._signals.assign(cellTO.signals, cellTO.signals + STANDARD_NEURONS_PER_CELL);
    result._neuralActivity._memory.assign(cellTO.memory, cellTO.memory + MEMORY_NEURONS_PER_CELL);
    return result;
}

CellTypeDesc ContentDescReader::readCellType(CellTO const& cellTO) const
{
    auto const& data = cellTO.cellTypeData;
    switch (cellTO.cellType) {
    case CellType_Base:
        return BaseDesc();
    case CellType_Depot:
        return DepotDesc{data.depot.storageLimit, data.depot.storedUsableEnergy};
    case CellType_Sensor: {
        auto const& sensorTO = data.sensor;
        SensorDesc result;
        result._autoTrigger = sensorTO.autoTrigger != 0;
        result._tagForAttackers = sensorTO.tagForAttackers != 0;
        result._mode = readSensorMode<SensorModeDesc, DetectEnergyDesc, DetectSolidDesc, DetectFreeCellDesc, DetectCreatureDesc>(
            sensorTO.mode, sensorTO.modeData);
        result._minRange = sensorTO.minRange;
        result._maxRange = sensorTO.maxRange;
        if (sensorTO.hasLastMatch == 1) {
            result._lastMatch = SensorLastMatchDesc{sensorTO.lastMatch.creatureIdPart, {sensorTO.lastMatch.pos.x, sensorTO.lastMatch.pos.y}};
        }
        return result;
    }
    case CellType_Generator: {
        auto const& generatorTO = data.generator;
        GeneratorDesc result;
        result._additive = generatorTO.additive != 0;
        result._minValue = generatorTO.minValue;
        result._maxValue = generatorTO.maxValue;
        result._timeOffset = static_cast<int32_t>(generatorTO.timeOffset);
        result._mode = readGeneratorMode<GeneratorModeDesc, SquareSignalDesc, SawtoothSignalDesc>(generatorTO.mode, generatorTO.period);
        result._numPulses = static_cast<int32_t>(generatorTO.numPulses);
        return result;
    }
    case CellType_Attacker:
        return AttackerDesc{readAttackerMode<AttackerModeDesc, AttackFreeCellDesc, AttackCreatureDesc>(data.attacker)};
    case CellType_Injector:
        return InjectorDesc{data.injector.geneIndex};
    case CellType_Muscle:
        return MuscleDesc{readMuscleMode(data.muscle), data.muscle.lastMovementX, data.muscle.lastMovementY};
    case CellType_Defender:
        return DefenderDesc{static_cast<DefenderMode>(data.defender.mode)};
    case CellType_Reconnector:
        return ReconnectorDesc{readReconnectorMode<ReconnectorModeDesc, ReconnectSolidDesc, ReconnectFreeCellDesc, ReconnectCreatureDesc>(data.reconnector)};
    case CellType_Detonator:
        return DetonatorDesc{static_cast<DetonatorState>(data.detonator.state), static_cast<int32_t>(data.detonator.countdown)};
    case CellType_Digestor:
        return DigestorDesc{data.digestor.rawEnergyConductivity};
    case CellType_Memory: {
        auto const& memoryTO = data.memory;
        MemoryDesc result;
        result._mode = readMemoryMode(memoryTO);
        result._signalEntries = readSignalEntries<SignalEntryDesc>(memoryTO.signalEntriesOffset, memoryTO.numSignalEntries);
        result._channelBitMask = memoryTO.channelBitMask;
        return result;
    }
    case CellType_Communicator:
        return CommunicatorDesc{readCommunicatorMode<CommunicatorModeDesc, SenderDesc, ReceiverDesc>(data.communicator)};
    case CellType_Void:
        return VoidDesc();
    default:
        CHECK(false);
    }
    return BaseDesc();
}

CellTypeGenomeDesc ContentDescReader::readNodeCellType(NodeTO const& nodeTO) const
{
    auto const& data = nodeTO.cellTypeData;
    switch (nodeTO.cellType) {
    case CellType_Base:
        return BaseGenomeDesc();
    case CellType_Depot:
        return DepotGenomeDesc{data.depot.storageLimit};
    case CellType_Sensor: {
        auto const& sensorTO = data.sensor;
        SensorGenomeDesc result;
        result._autoTrigger = sensorTO.autoTrigger != 0;
        result._tagForAttackers = sensorTO.tagForAttackers != 0;
        result._mode = readSensorMode<SensorModeGenomeDesc, DetectEnergyGenomeDesc, DetectSolidGenomeDesc, DetectFreeCellGenomeDesc, DetectCreatureGenomeDesc>(
            sensorTO.mode, sensorTO.modeData);
        result._minRange = sensorTO.minRange;
        result._maxRange = sensorTO.maxRange;
        return result;
    }
    case CellType_Generator: {
        auto const& generatorTO = data.generator;
        GeneratorGenomeDesc result;
        result._additive = generatorTO.additive != 0;
        result._minValue = generatorTO.minValue;
        result._maxValue = generatorTO.maxValue;
        result._timeOffset = static_cast<int32_t>(generatorTO.timeOffset);
        result._mode = readGeneratorMode<GeneratorModeGenomeDesc, SquareSignalGenomeDesc, SawtoothSignalGenomeDesc>(generatorTO.mode, generatorTO.period);
        return result;
    }
    case CellType_Attacker:
        return AttackerGenomeDesc{readAttackerMode<AttackerModeGenomeDesc, AttackFreeCellGenomeDesc, AttackCreatureGenomeDesc>(data.attacker)};
    case CellType_Injector:
        return InjectorGenomeDesc{data.injector.geneIndex};
    case CellType_Muscle:
        return MuscleGenomeDesc{readMuscleGenomeMode(data.muscle)};
    case CellType_Defender:
        return DefenderGenomeDesc{static_cast<DefenderMode>(data.defender.mode)};
    case CellType_Reconnector:
        return ReconnectorGenomeDesc{
            readReconnectorMode<ReconnectorModeGenomeDesc, ReconnectSolidGenomeDesc, ReconnectFreeCellGenomeDesc, ReconnectCreatureGenomeDesc>(
                data.reconnector)};
    case CellType_Detonator:
        return DetonatorGenomeDesc{static_cast<int32_t>(data.detonator.countdown)};
    case CellType_Digestor:
        return DigestorGenomeDesc{data.digestor.rawEnergyConductivity};
    case CellType_Memory: {
        auto const& memoryTO = data.memory;
        MemoryGenomeDesc result;
        result._mode = readMemoryGenomeMode(memoryTO);
        result._signalEntries = readSignalEntries<SignalEntryGenomeDesc>(memoryTO.signalEntriesOffset, memoryTO.numSignalEntries);
        result._channelBitMask = memoryTO.channelBitMask;
        return result;
    }
    case CellType_Communicator:
        return CommunicatorGenomeDesc{readCommunicatorMode<CommunicatorModeGenomeDesc, SenderGenomeDesc, ReceiverGenomeDesc>(data.communicator)};
    case CellType_Void:
        return VoidGenomeDesc();
    default:
        CHECK(false);
    }
    return BaseGenomeDesc();
}

template <typename Entry>
std::vector<Entry> ContentDescReader::readSignalEntries(uint64_t offset, int numEntries) const
{
    std::vector<Entry> result(numEntries);
    for (int j = 0; j < numEntries; ++j) {
        float channels[STANDARD_NEURONS_PER_CELL];
        std::memcpy(channels, _to.heap + offset + j * sizeof(channels), sizeof(channels));
        result[j]._channels.assign(channels, channels + STANDARD_NEURONS_PER_CELL);
    }
    return result;
}

SpawningPointDesc ContentDescReader::readSpawningPoint(SpawningPointTO const& pointTO) const
{
    auto& numberGenerator = NumberGenerator::get();
    SpawningPointDesc result;
    result._id = pointTO.id;
    numberGenerator.adaptMaxObjectId(pointTO.id);
    result._pos = {pointTO.pos.x, pointTO.pos.y};
    result._vel = {pointTO.vel.x, pointTO.vel.y};
    result._color = static_cast<int32_t>(pointTO.color);
    result._mode = static_cast<SpawningPointMode>(pointTO.mode);
    result._separation = pointTO.separation != 0;
    result._interval = static_cast<int32_t>(pointTO.interval);
    result._numConcatenations = static_cast<int32_t>(pointTO.numConcatenations);
    result._autoTriggerInterval = static_cast<int32_t>(pointTO.autoTriggerInterval);
    result._restrictToColors = pointTO.restrictToColors;
    result._maxNumGenomes = static_cast<int32_t>(pointTO.maxNumGenomes);
    result._radius = pointTO.radius;
    result._timestepsSinceSpawn = static_cast<int32_t>(pointTO.timestepsSinceSpawn);
    for (uint32_t j = 0; j < pointTO.numGenomes; ++j) {
        SpawningPointGenomeTO entry;
        std::memcpy(&entry, _to.heap + pointTO.genomesOffset + j * sizeof(SpawningPointGenomeTO), sizeof(entry));
        SpawningPointGenomeDesc genome;
        genome._genome = readGenome(entry.genomeIndex);
        genome._lineageId = static_cast<int32_t>(entry.lineageId);
        genome._generation = static_cast<int32_t>(entry.generation);
        numberGenerator.adaptMaxSequenceNumber(entry.lineageId);
        result._genomes.emplace_back(std::move(genome));
    }
    return result;
}
