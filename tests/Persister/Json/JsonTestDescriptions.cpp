/*
 * Builds the sample records for the JSON tests. Small builders feed larger ones: the neural
 * networks go into createCell and createNode, the cell-type lists supply one cell or gene per
 * entry, and createObjectsOfAllKinds and createGenomeOfAllCellTypes collect the results. The
 * values are fixed, so each call returns the same record. Many are picked to differ from their
 * neighbours or to sit at the edge of a number range, so that swapped, shifted or narrowed members
 * show up in a comparison.
 */
#include "JsonTestDescriptions.h"

namespace
{
    NeuralNetDesc createNeuralNet()
    {
        NeuralNetDesc result;
        for (size_t index = 0; index < result._weights.size(); ++index) {
            // The raw values count up from -128 and wrap after 256 entries: index 0 gives -128,
            // index 128 gives 0 and index 191 gives 63. The remainder is turned into an int before
            // the subtraction, because size_t is unsigned and 0 - 128 would wrap around. The
            // result stays within -128 to 127 and so fits int8_t.
            result._weights[index] = NeuralNetWeight::fromRaw(static_cast<int8_t>(static_cast<int>(index % 256) - 128));
        }
        // Only one bias and one activation function are set, at different positions, so an entry
        // that lands at a wrong index changes the comparison.
        result._biases[3] = -0.25f;
        result._activationFunctions[5] = ActivationFunction_Gaussian;
        result._connectionWeights = {0.5f, -1, 0, 0, 2, 0.1f};
        return result;
    }

    NeuralNetGenomeDesc createNeuralNetGenome()
    {
        // The genome network is a type of its own, so the members are copied one by one. Both
        // networks hold the same numbers, and a member added to them has to be added here as well.
        auto network = createNeuralNet();
        NeuralNetGenomeDesc result;
        result._weights = network._weights;
        result._biases = network._biases;
        result._activationFunctions = network._activationFunctions;
        result._connectionWeights = network._connectionWeights;
        return result;
    }

    std::vector<SensorModeDesc> createSensorModes()
    {
        // Kept apart from the main list because each mode is placed in an otherwise identical
        // SensorDesc by createCellTypesOfAllAlternatives. A new sensor mode for cells belongs
        // here.
        return {
            DetectEnergyDesc{._minDensity = 0.3f},
            DetectSolidDesc{},
            DetectFreeCellDesc{._minDensity = 0.4f, ._restrictToColors = 5},
            DetectCreatureDesc{._minNumCells = 3, ._maxNumCells = 90, ._restrictToColors = 6, ._restrictToLineage = 2}};
    }
}

std::vector<CellTypeDesc> createCellTypesOfAllAlternatives()
{
    // Members not named in an entry keep their default, so types with several modes spell out
    // their other members in one entry at most and vary the mode in the rest. Optionals and lists
    // appear filled and empty: the creature reconnector has no upper cell limit, and the delay
    // memory holds one signal entry of eight channels while the other memories hold none.
    // Designated initializers must follow the order in which the members are declared.
    std::vector<CellTypeDesc> result = {
        BaseDesc{},
        DepotDesc{._storageLimit = 50, ._storedUsableEnergy = 20},
        GeneratorDesc{._additive = true, ._minValue = -2, ._maxValue = 3, ._timeOffset = 7, ._mode = SquareSignalDesc{._period = 40}, ._numPulses = 9},
        GeneratorDesc{._mode = SawtoothSignalDesc{._period = 60}},
        AttackerDesc{._mode = AttackFreeCellDesc{._restrictToColors = 3}},
        AttackerDesc{._mode = AttackCreatureDesc{}},
        InjectorDesc{._geneIndex = 4},
        MuscleDesc{
            ._mode = AutoBendingDesc{._maxAngleDeviation = 0.3f, ._forwardBackwardRatio = 0.6f, ._initialAngle = 12, ._forward = false},
            ._lastMovementX = 1,
            ._lastMovementY = -1},
        MuscleDesc{._mode = ManualBendingDesc{._maxAngleDeviation = 0.1f, ._forwardBackwardRatio = 0.7f, ._initialAngle = -3, ._lastAngleDelta = 2}},
        MuscleDesc{._mode = AngleBendingDesc{._maxAngleDeviation = 0.4f, ._attractionRepulsionRatio = 0.2f, ._initialAngle = 5}},
        MuscleDesc{
            ._mode =
                AutoCrawlingDesc{
                    ._maxDistanceDeviation = 0.5f, ._forwardBackwardRatio = 0.3f, ._initialDistance = 1.5f, ._lastActualDistance = 1.2f, ._forward = false}},
        MuscleDesc{
            ._mode =
                ManualCrawlingDesc{
                    ._maxDistanceDeviation = 0.6f,
                    ._forwardBackwardRatio = 0.2f,
                    ._initialDistance = 0.9f,
                    ._lastActualDistance = 1.1f,
                    ._lastDistanceDelta = 0.05f}},
        MuscleDesc{._mode = DirectMovementDesc{}},
        DefenderDesc{._mode = DefenderMode_AntiInjector},
        ReconnectorDesc{._mode = ReconnectSolidDesc{}},
        ReconnectorDesc{._mode = ReconnectFreeCellDesc{._restrictToColors = 9}},
        ReconnectorDesc{._mode = ReconnectCreatureDesc{._minNumCells = 2, ._maxNumCells = std::nullopt, ._restrictToColors = 8, ._restrictToLineage = 1}},
        DetonatorDesc{._state = DetonatorState_Activated, ._countdown = 12},
        DigestorDesc{._rawEnergyConductivity = 0.75f},
        MemoryDesc{
            ._mode = SignalDelayDesc{._delay = 4, ._numSignalEntriesInitialized = 3, ._ringBufferIndex = 2},
            ._signalEntries = {SignalEntryDesc{._channels = {1, 2, 3, 4, 5, 6, 7, 8}}},
            ._channelBitMask = 7},
        MemoryDesc{
            ._mode = SignalRecorderDesc{._readOnly = false, ._state = 2, ._numWrittenSignalEntries = 5, ._numReadSignalEntries = 1}, ._signalEntries = {}},
        MemoryDesc{._mode = SignalStorageDesc{._readOnly = false}, ._signalEntries = {}},
        MemoryDesc{._mode = SignalIntegratorDesc{._newSignalWeight = 0.9f}, ._signalEntries = {}},
        CommunicatorDesc{._mode = SenderDesc{._range = 30, ._oneway = false}},
        CommunicatorDesc{._mode = ReceiverDesc{._restrictToColors = 4, ._restrictToLineage = 2}},
        VoidDesc{}};
    // The sensors come last, after 26 other entries, and take the indices 26 to 29. In
    // createObjectsOfAllKinds they become the objects 29 to 32.
    for (auto const& mode : createSensorModes()) {
        // Both flags are switched off, and the optional last match is filled so that a nested
        // record gets written too. 65535 is the largest unsigned 16-bit value and would not
        // survive a signed 16-bit step.
        result.emplace_back(SensorDesc{
            ._autoTrigger = false,
            ._tagForAttackers = false,
            ._mode = mode,
            ._minRange = 10,
            ._maxRange = 100,
            ._lastMatch = SensorLastMatchDesc{._creatureIdPart = 65535, ._pos = {3, 4}}});
    }
    return result;
}

std::vector<CellTypeGenomeDesc> createCellTypeGenomesOfAllAlternatives()
{
    // The position of an entry becomes the index of its gene in createGenomeOfAllCellTypes, and
    // with it the number in the test labels. "gene 5", for example, carries the sensor that
    // detects creatures with no lower cell limit and an upper limit of 5. Unlike in the cell list,
    // the sensor modes are written out in place. A new cell type or mode needs an entry here and
    // in the cell list, or the round trips will not cover it.
    return {
        BaseGenomeDesc{},
        DepotGenomeDesc{._storageLimit = 50},
        SensorGenomeDesc{
            ._autoTrigger = false, ._tagForAttackers = false, ._mode = DetectEnergyGenomeDesc{._minDensity = 0.3f}, ._minRange = 1, ._maxRange = 2},
        SensorGenomeDesc{._mode = DetectSolidGenomeDesc{}},
        SensorGenomeDesc{._mode = DetectFreeCellGenomeDesc{._minDensity = 0.2f, ._restrictToColors = 1}},
        SensorGenomeDesc{._mode = DetectCreatureGenomeDesc{._minNumCells = std::nullopt, ._maxNumCells = 5, ._restrictToColors = 2, ._restrictToLineage = 1}},
        GeneratorGenomeDesc{._additive = true, ._minValue = -3, ._maxValue = 2, ._timeOffset = 5, ._mode = SquareSignalGenomeDesc{._period = 30}},
        GeneratorGenomeDesc{._mode = SawtoothSignalGenomeDesc{._period = 70}},
        AttackerGenomeDesc{._mode = AttackFreeCellGenomeDesc{._restrictToColors = 11}},
        AttackerGenomeDesc{._mode = AttackCreatureGenomeDesc{}},
        InjectorGenomeDesc{._geneIndex = 2},
        MuscleGenomeDesc{._mode = AutoBendingGenomeDesc{._maxAngleDeviation = 0.1f, ._forwardBackwardRatio = 0.2f}},
        MuscleGenomeDesc{._mode = ManualBendingGenomeDesc{._maxAngleDeviation = 0.3f, ._forwardBackwardRatio = 0.4f}},
        MuscleGenomeDesc{._mode = AngleBendingGenomeDesc{._maxAngleDeviation = 0.5f, ._attractionRepulsionRatio = 0.6f}},
        MuscleGenomeDesc{._mode = AutoCrawlingGenomeDesc{._maxDistanceDeviation = 0.7f, ._forwardBackwardRatio = 0.1f}},
        MuscleGenomeDesc{._mode = ManualCrawlingGenomeDesc{._maxDistanceDeviation = 0.9f, ._forwardBackwardRatio = 0.3f}},
        MuscleGenomeDesc{._mode = DirectMovementGenomeDesc{}},
        DefenderGenomeDesc{._mode = DefenderMode_AntiInjector},
        ReconnectorGenomeDesc{._mode = ReconnectSolidGenomeDesc{}},
        ReconnectorGenomeDesc{._mode = ReconnectFreeCellGenomeDesc{._restrictToColors = 12}},
        ReconnectorGenomeDesc{._mode = ReconnectCreatureGenomeDesc{._minNumCells = 4, ._maxNumCells = 8, ._restrictToColors = 3, ._restrictToLineage = 2}},
        DetonatorGenomeDesc{._countdown = 33},
        DigestorGenomeDesc{._rawEnergyConductivity = 0.25f},
        MemoryGenomeDesc{
            ._mode = SignalDelayGenomeDesc{._delay = 3},
            ._signalEntries = {SignalEntryGenomeDesc{._channels = {8, 7, 6, 5, 4, 3, 2, 1}}},
            ._channelBitMask = 0},
        MemoryGenomeDesc{._mode = SignalRecorderGenomeDesc{._readOnly = false, ._numWrittenSignalEntries = 6}, ._signalEntries = {}},
        MemoryGenomeDesc{._mode = SignalStorageGenomeDesc{._readOnly = false}, ._signalEntries = {}},
        MemoryGenomeDesc{._mode = SignalIntegratorGenomeDesc{._newSignalWeight = 0.1f}, ._signalEntries = {}},
        CommunicatorGenomeDesc{._mode = SenderGenomeDesc{._range = 20, ._oneway = false}},
        CommunicatorGenomeDesc{._mode = ReceiverGenomeDesc{._restrictToColors = 2, ._restrictToLineage = 1}},
        VoidGenomeDesc{}};
}

CellDesc createCell(CellTypeDesc const& cellType)
{
    CellDesc result;
    result._usableEnergy = 80;
    result._rawEnergy = 12.5f;
    result._frontAngle = 45;
    result._age = 1000;
    result._cellState = CellState_Dying;
    // This is the largest unsigned 64-bit number. A double holds whole numbers exactly only up to
    // 2^53, so an id that passes through one on its way to text or back would come out changed.
    result._creatureId = 18446744073709551615ull;
    result._nodeIndex = 3;
    result._geneIndex = 2;
    result._constructionId = -5;
    result._concatenationIndex = 4;
    result._branchIndex = 1;
    result._neuralNetwork = createNeuralNet();
    // Zeros sit between the filled channels, so a shifted array shows. 0.1f has no exact binary
    // form and therefore also tests that the printed number leads back to the same float.
    result._neuralActivity._signals = {1, -1, 0.5f, 0, 0, 0, 0, 0.1f};
    result._neuralActivity._memory = {0, 0.25f, 0, -2};
    result._cellType = cellType;
    // The trigger interval is left empty on purpose, while createNode sets one, so the two
    // constructors cover both states of the optional. The last constructed cell id needs more than
    // 32 bits.
    result._constructor = ConstructorDesc{
        ._autoTriggerInterval = std::nullopt,
        ._constructionAngle = 30,
        ._provideEnergy = ProvideEnergy_Free,
        ._reservedEnergy = 7,
        ._separation = true,
        ._numBranches = 3,
        ._numConcatenations = 2,
        ._spawningPointId = 77,
        ._geneIndex = 1,
        ._lastConstructedCellId = 123456789012345ull,
        ._currentOffspring = 6};
    result._activationTime = 3;
    result._lastUpdate = 11;
    result._headUpdateId = 12;
    result._headCell = true;
    result._event = 255;
    result._eventCounter = 4;
    result._eventPos = {10.5f, -3};
    result._highlightIntensity = 200;
    return result;
}

std::vector<ObjectDesc> createObjectsOfAllKinds()
{
    ObjectDesc base;
    // Two connections with different ids and distances reveal a list that is cut short, reordered
    // or filled with copies of one entry. Their angles add up to a full turn of 360 degrees.
    base._connections = {
        ConnectionDesc{._objectId = 5, ._distance = 1.5f, ._angleFromPrevious = 180},
        ConnectionDesc{._objectId = 6, ._distance = 0.9f, ._angleFromPrevious = 180}};
    base._pos = {100.25f, 3};
    base._vel = {-0.1f, 0.2f};
    base._stiffness = 0.4f;
    base._color = 6;
    base._isStatic = true;
    base._sticky = true;

    std::vector<ObjectDesc> result;
    // Each object is a copy of base with its own id and type. The id is taken before the push, so
    // the first object gets 1000, the second 1001 and the one at index n gets 1000 + n. The lambda
    // holds base and result by reference and must be used only while both exist, as it is here.
    auto addObject = [&](ObjectTypeDesc const& type) {
        auto object = base;
        object._id = 1000 + result.size();
        object._type = type;
        result.push_back(object);
    };
    // The order of these three calls, followed by the cells, fixes the object numbers in the test
    // labels.
    addObject(SolidDesc{._energy = 50});
    addObject(FluidDesc{._energy = 60, ._glow = 2});
    addObject(FreeCellDesc{._energy = 70, ._age = 8});
    for (auto const& cellType : createCellTypesOfAllAlternatives()) {
        // A cell type alone is not an object type, so createCell first wraps it in a cell with the
        // other members filled.
        addObject(createCell(cellType));
    }
    return result;
}

NodeDesc createNode(CellTypeGenomeDesc const& cellType)
{
    NodeDesc result;
    // The negative angle here and the one in the constructor below make a lost sign visible.
    result._referenceAngle = -90;
    result._color = 3;
    result._restartConstruction = true;
    result._neuralNetwork = createNeuralNetGenome();
    result._cellType = cellType;
    // JsonRoundTripTests reads this constructor into a cell constructor and expects the gene
    // index, the number of concatenations and the energy setting as literals, so the values have
    // to stay in step. 2147483647 is the upper limit of a signed 32-bit number.
    result._constructor = ConstructorGenomeDesc{
        ._autoTriggerInterval = 50,
        ._geneIndex = 2,
        ._constructionAngle = -15,
        ._provideEnergy = ProvideEnergy_TransitiveCells,
        ._separation = true,
        ._numBranches = 2,
        ._numConcatenations = 2147483647};
    return result;
}

GenomeDesc createGenomeOfAllCellTypes()
{
    GenomeDesc result;
    // The quotes have to be escaped in JSON and the umlaut takes more than one byte. Boost.JSON
    // rejects invalid UTF-8 when parsing by default, so the literal has to reach it as UTF-8.
    result._name = "all cell types \"quoted\" ä";
    result._frontAngle = 12.5f;
    result._resistanceToInjection = true;
    result._applyMetaMutations = false;
    for (auto const& cellType : createCellTypeGenomesOfAllAlternatives()) {
        GeneDesc gene;
        // The size is read before the gene is added, so names start at "gene 0" and match the
        // index in the list.
        gene._name = "gene " + std::to_string(result._genes.size());
        gene._shape = GeneShape_Zigzag;
        gene._stiffness = 0.3f;
        gene._connectionDistance = 1.25f;
        gene._homogeneousCellType = true;
        // A filled node beside a default one tests a list whose elements differ strongly in size
        // once defaults are omitted. The filled node has to stay in front, since a round-trip test
        // picks it with front().
        gene._nodes = {createNode(cellType), NodeDesc()};
        result._genes.push_back(gene);
    }
    // This has to be a reference; with a copy the values below would never reach the returned
    // genome.
    auto& rates = result._mutationRates;
    // No number occurs twice among the rates, so two fields exchanged in a field list cannot
    // cancel out. If the add-node and trim-gene rates were mixed up when writing only, 0.57 and
    // 0.58 would come back swapped and the comparison would fail. The braces fill the members by
    // position, so each list follows the declaration order of its type.
    rates._neuronMutation1 = {0.1f, 0.2f, 0.3f, 0.4f};
    rates._neuronMutation2 = {0.01f, 0.02f, 0.03f, 0.04f};
    rates._connectionMutation1 = {0.5f, 0.6f};
    rates._connectionMutation2 = {0.7f, 0.8f};
    rates._cellTypePropertiesMutation1 = {0.11f, 0.12f, 0.13f};
    rates._cellTypePropertiesMutation2 = {0.21f, 0.22f, 0.23f};
    rates._geometryMutation1 = {0.31f, 0.32f, 0.33f};
    rates._geometryMutation2 = {0.41f, 0.42f, 0.43f};
    rates._cellTypeModeMutation = {0.51f};
    rates._cellTypeMutation = {0.52f};
    rates._customizationMutation = {0.53f, 0.54f};
    rates._voidMutation = {0.55f};
    rates._extendGeneMutation = {0.56f};
    rates._addNodeMutation = {0.57f};
    rates._trimGeneMutation = {0.58f};
    rates._deleteNodeMutation = {0.59f};
    rates._copyNodeSectionMutation = {0.61f};
    rates._moveNodeSectionMutation = {0.62f};
    rates._rollOutGeneMutation = {0.63f};
    rates._compactGeneMutation = {0.64f};
    rates._addGeneMutation = {0.65f};
    rates._duplicateGeneMutation = {0.66f};
    rates._deleteGeneMutation = {0.67f};
    rates._swapGeneMutation = {0.68f};
    rates._constructorMutation1 = {0.71f, 0.72f, 0.73f, 0.74f};
    rates._constructorMutation2 = {0.81f, 0.82f, 0.83f, 0.84f};
    return result;
}

EnergyDesc createEnergy()
{
    EnergyDesc result;
    // The four components differ, which exposes swapped axes as well as a mix-up of position and
    // velocity.
    result._pos = {1, 2};
    result._vel = {-3, 4};
    result._energy = 5.5f;
    result._color = 2;
    return result;
}

CreatureDesc createCreature()
{
    CreatureDesc result;
    // Zero is a set value here and not an empty optional; writing and reading must keep the two
    // apart.
    result._ancestorId = 0;
    result._generation = 7;
    result._numCells = 12;
    result._genomeId = 99;
    result._mutationState = MutationState_NotMutated;
    result._lineageId = 3;
    result._accumulatedMutations = 1.5f;
    result._accumulatedMutationsInLineage = 0.5f;
    result._headUpdateId = 8;
    // The largest unsigned 32-bit number lies beyond the signed range, so a signed 32-bit step
    // would turn it into -1.
    result._nextConstructionId = 4294967295u;
    return result;
}
