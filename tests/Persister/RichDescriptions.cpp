/*
 * Builds well-filled descriptions that tests can store and read back. Two lists give the genome
 * form and the placed form of the cell types with their modes; one is dealt out to the genes of a
 * genome, the other becomes a chain of linked objects. createRichSimulation joins both with
 * energies, creatures, spawning points and statistics, and then matches up what refers across
 * these parts, such as cell counts and spawning point ids. Values come from literals and loop
 * positions, so positions in the two lists decide which optional parts a node or cell has.
 */
#include "RichDescriptions.h"

namespace
{
    NeuralNetGenomeDesc createGenomeNeuralNet(int seed)
    {
        NeuralNetGenomeDesc result;
        for (size_t i = 0; i < result._weights.size(); ++i) {
            // The modulo gives 0 to 255 and the subtraction shifts this to the full range of
            // int8_t. With seed 0 the first weights are -128, -121 and -114. The arithmetic is
            // unsigned, so 0 - 128 wraps around and the cast brings it back to -128.
            result._weights[i] = NeuralNetWeight::fromRaw(static_cast<int8_t>((i * 7 + seed) % 256 - 128));
        }
        result._biases[3] = 0.25f * seed;
        result._activationFunctions[5] = ActivationFunction_Gaussian;
        result._connectionWeights = {0.5f, -1.0f, 2.0f, 0.0f, 0.125f, 3.0f};
        return result;
    }

    NeuralNetDesc createNeuralNet(int seed)
    {
        NeuralNetDesc result;
        for (size_t i = 0; i < result._weights.size(); ++i) {
            result._weights[i] = NeuralNetWeight::fromRaw(static_cast<int8_t>((i * 3 + seed) % 256 - 128));
        }
        result._biases[11] = -0.5f;
        result._activationFunctions[0] = ActivationFunction_Tanh;
        result._connectionWeights[4] = 0.75f;
        return result;
    }

    // Repeats a cell type for its different modes, so the sensor appears four times and the muscle
    // six. A new cell type or mode needs an entry here and in createAllCellTypes to be covered by
    // the round trips. createGenomeWithAllNodeShapes derives node values from the position in this
    // list, so inserting in the middle shifts them.
    std::vector<CellTypeGenomeDesc> createAllGenomeCellTypes()
    {
        std::vector<CellTypeGenomeDesc> result;
        result.push_back(BaseGenomeDesc());
        result.push_back(DepotGenomeDesc{._storageLimit = 321.0f});
        result.push_back(
            SensorGenomeDesc{._autoTrigger = false, ._tagForAttackers = false, ._mode = DetectEnergyGenomeDesc{0.3f}, ._minRange = 4, ._maxRange = 99});
        result.push_back(SensorGenomeDesc{._mode = DetectSolidGenomeDesc()});
        result.push_back(SensorGenomeDesc{._mode = DetectFreeCellGenomeDesc{0.7f, 5}});
        result.push_back(SensorGenomeDesc{._mode = DetectCreatureGenomeDesc{7, std::nullopt, 12, 2}});
        result.push_back(GeneratorGenomeDesc{._additive = true, ._minValue = -2.0f, ._maxValue = 3.0f, ._timeOffset = 17, ._mode = SquareSignalGenomeDesc{40}});
        result.push_back(GeneratorGenomeDesc{._mode = SawtoothSignalGenomeDesc{41}});
        result.push_back(AttackerGenomeDesc{._mode = AttackFreeCellGenomeDesc{9}});
        result.push_back(AttackerGenomeDesc{._mode = AttackCreatureGenomeDesc()});
        result.push_back(InjectorGenomeDesc{._geneIndex = 2});
        result.push_back(MuscleGenomeDesc{._mode = AutoBendingGenomeDesc{0.4f, 0.6f}});
        result.push_back(MuscleGenomeDesc{._mode = ManualBendingGenomeDesc{0.5f, 0.7f}});
        result.push_back(MuscleGenomeDesc{._mode = AngleBendingGenomeDesc{0.6f, 0.1f}});
        result.push_back(MuscleGenomeDesc{._mode = AutoCrawlingGenomeDesc{0.3f, 0.2f}});
        result.push_back(MuscleGenomeDesc{._mode = ManualCrawlingGenomeDesc{0.35f, 0.25f}});
        result.push_back(MuscleGenomeDesc{._mode = DirectMovementGenomeDesc()});
        result.push_back(DefenderGenomeDesc{._mode = DefenderMode_AntiInjector});
        result.push_back(ReconnectorGenomeDesc{._mode = ReconnectSolidGenomeDesc()});
        result.push_back(ReconnectorGenomeDesc{._mode = ReconnectFreeCellGenomeDesc{6}});
        result.push_back(ReconnectorGenomeDesc{._mode = ReconnectCreatureGenomeDesc{std::nullopt, 30, 7, 1}});
        result.push_back(DetonatorGenomeDesc{._countdown = 33});
        result.push_back(DigestorGenomeDesc{._rawEnergyConductivity = 0.9f});
        SignalEntryGenomeDesc entry;
        entry._channels = {1, 2, 3, 4, 5, 6, 7, 8};
        // One filled signal entry beside a default one, and a mask other than the 65535 of the
        // memory entries below, which has all 16 bits set.
        result.push_back(MemoryGenomeDesc{._mode = SignalDelayGenomeDesc{12}, ._signalEntries = {entry, SignalEntryGenomeDesc()}, ._channelBitMask = 0x00F0});
        result.push_back(MemoryGenomeDesc{SignalRecorderGenomeDesc{false, 5}, {}, 65535});
        result.push_back(MemoryGenomeDesc{SignalStorageGenomeDesc{false}, {}, 65535});
        result.push_back(MemoryGenomeDesc{SignalIntegratorGenomeDesc{0.125f}, {}, 65535});
        result.push_back(CommunicatorGenomeDesc{._mode = SenderGenomeDesc{20, false}});
        result.push_back(CommunicatorGenomeDesc{._mode = ReceiverGenomeDesc{5, 2}});
        result.push_back(VoidGenomeDesc());
        return result;
    }

    // Follows the genome list entry by entry, but these records also carry running state, such as
    // a sensor's last match or a detonator's state. The position decides in
    // createObjectsOfAllKinds whether a cell gets a constructor, a front angle and a spawning
    // point id.
    std::vector<CellTypeDesc> createAllCellTypes()
    {
        std::vector<CellTypeDesc> result;
        result.push_back(BaseDesc());
        result.push_back(DepotDesc{123.0f, 45.0f});
        result.push_back(SensorDesc{false, false, DetectEnergyDesc{0.2f}, 3, 77, SensorLastMatchDesc{65535, {3.5f, -2.0f}}});
        result.push_back(SensorDesc{true, true, DetectSolidDesc(), 0, 255, std::nullopt});
        result.push_back(SensorDesc{true, true, DetectFreeCellDesc{0.6f, 3}, 0, 255, std::nullopt});
        result.push_back(SensorDesc{true, true, DetectCreatureDesc{std::nullopt, 50, 1, 1}, 0, 255, std::nullopt});
        result.push_back(GeneratorDesc{true, -0.5f, 0.5f, 3, SquareSignalDesc{30}, 11});
        result.push_back(GeneratorDesc{._mode = SawtoothSignalDesc{40}});
        result.push_back(AttackerDesc{AttackFreeCellDesc{17}});
        result.push_back(AttackerDesc{AttackCreatureDesc()});
        result.push_back(InjectorDesc{4});
        result.push_back(MuscleDesc{AutoBendingDesc{0.3f, 0.4f, 12.0f, false}, 1.5f, -2.5f});
        result.push_back(MuscleDesc{ManualBendingDesc{0.1f, 0.2f, std::nullopt, 0.75f}});
        result.push_back(MuscleDesc{AngleBendingDesc{0.15f, 0.25f, 8.0f}});
        result.push_back(MuscleDesc{AutoCrawlingDesc{0.5f, 0.6f, 1.25f, 0.5f, false}});
        result.push_back(MuscleDesc{ManualCrawlingDesc{0.55f, 0.65f, std::nullopt, 0.25f, 0.125f}});
        result.push_back(MuscleDesc{DirectMovementDesc()});
        result.push_back(DefenderDesc{DefenderMode_AntiInjector});
        result.push_back(ReconnectorDesc{ReconnectSolidDesc()});
        result.push_back(ReconnectorDesc{ReconnectFreeCellDesc{8}});
        result.push_back(ReconnectorDesc{ReconnectCreatureDesc{2, 9, 10, 2}});
        result.push_back(DetonatorDesc{DetonatorState_Activated, 7});
        result.push_back(DigestorDesc{0.3f});
        SignalEntryDesc entry;
        entry._channels = {-1, 0.5f, 0, 0, 0, 0, 0, 9};
        result.push_back(MemoryDesc{SignalDelayDesc{5, 3, 2}, {entry, entry}, 0x0101});
        // 200 fits an unsigned byte but not a signed one, where it would read back as -56.
        result.push_back(MemoryDesc{SignalRecorderDesc{false, 200, 6, 4}, {}, 65535});
        result.push_back(MemoryDesc{SignalStorageDesc{false}, {}, 65535});
        result.push_back(MemoryDesc{SignalIntegratorDesc{0.9f}, {}, 65535});
        result.push_back(CommunicatorDesc{SenderDesc{25, false}});
        result.push_back(CommunicatorDesc{ReceiverDesc{5, 2}});
        result.push_back(VoidDesc());
        return result;
    }
}

// Deals the 30 genome cell types out to three genes, ten nodes each, and gives half of the nodes a
// constructor. The genome's id is not set here, so a caller that refers to the genome has to take
// the id from the result.
GenomeDesc createGenomeWithAllNodeShapes()
{
    GenomeDesc result;
    result._name = "all node shapes";
    result._frontAngle = 45.0f;
    result._resistanceToInjection = true;
    result._applyMetaMutations = false;
    result._mutationRates._neuronMutation1._nodeProbability = 0.01f;
    result._mutationRates._customizationMutation = {0.02f, 0.03f};
    result._mutationRates._swapGeneMutation._geneProbability = 0.04f;
    result._mutationRates._constructorMutation2._constructorToggleProbability = 0.05f;
    result._mutationRates._geometryMutation2._enumChangeProbability = 0.06f;

    auto const cellTypes = createAllGenomeCellTypes();
    for (int geneIndex = 0; geneIndex < 3; ++geneIndex) {
        GeneDesc gene;
        gene._name = "gene " + std::to_string(geneIndex);
        gene._shape = geneIndex + 5;
        gene._stiffness = 0.5f + 0.25f * static_cast<float>(geneIndex);
        gene._connectionDistance = 1.5f;
        gene._homogeneousCellType = geneIndex == 1;
        // Starts at the gene's index and steps by 3: gene 0 takes types 0, 3, 6 up to 27, gene 1
        // takes 1, 4 up to 28 and gene 2 takes 2, 5 up to 29. Each type is used once, and a longer
        // list needs no change here.
        for (size_t nodeIndex = geneIndex; nodeIndex < cellTypes.size(); nodeIndex += 3) {
            NodeDesc node;
            node._referenceAngle = static_cast<float>(nodeIndex) * 10.0f;
            node._color = static_cast<int32_t>(nodeIndex % 10);
            node._restartConstruction = nodeIndex % 4 == 0;
            node._neuralNetwork = createGenomeNeuralNet(static_cast<int>(nodeIndex));
            node._cellType = cellTypes[nodeIndex];
            // Even positions get a constructor. As the step is odd, they alternate within a gene,
            // so each of the three genes has nodes with and without one. Positions divisible by 4
            // leave the trigger interval unset; the others, such as 2 and 6, set it to 20.
            if (nodeIndex % 2 == 0) {
                node._constructor = ConstructorGenomeDesc{
                    ._autoTriggerInterval = nodeIndex % 4 == 0 ? std::nullopt : std::optional<int32_t>(20),
                    ._geneIndex = geneIndex + 1,
                    ._constructionAngle = 30.0f,
                    ._provideEnergy = ProvideEnergy_TransitiveCells,
                    ._separation = true,
                    ._numBranches = 3,
                    ._numConcatenations = 4};
            }
            gene._nodes.push_back(node);
        }
        result._genes.push_back(gene);
    }
    // A gene with nothing set, and the fourth one, at index 3. The constructors in gene 2 refer to
    // geneIndex + 1, which is 3, and would point past the end of the list without it.
    result._genes.push_back(GeneDesc());
    return result;
}

// Returns 33 objects: a solid, a fluid and a free cell, followed by one cell for each of the 30
// cell types. They are linked at the end, when both partners of a connection exist and their ids
// can be read.
std::vector<ObjectDesc> createObjectsOfAllKinds()
{
    std::vector<ObjectDesc> result;

    ObjectDesc solid;
    solid._type = SolidDesc{55.0f};
    solid._isStatic = true;
    solid._pos = {10, 20};
    result.push_back(solid);

    ObjectDesc fluid;
    fluid._type = FluidDesc{66.0f, 0.5f};
    fluid._vel = {0.25f, -0.5f};
    fluid._sticky = true;
    result.push_back(fluid);

    ObjectDesc freeCell;
    freeCell._type = FreeCellDesc{77.0f, 12};
    freeCell._color = 4;
    result.push_back(freeCell);

    auto const cellTypes = createAllCellTypes();
    for (size_t i = 0; i < cellTypes.size(); ++i) {
        ObjectDesc object;
        object._pos = {static_cast<float>(i), 2.0f * static_cast<float>(i)};
        object._stiffness = 0.75f;
        object._color = static_cast<int32_t>(i % 10);
        CellDesc cell;
        cell._usableEnergy = 90.0f + static_cast<float>(i);
        cell._rawEnergy = 1.5f;
        cell._frontAngle = i % 3 == 0 ? std::nullopt : std::optional<float>(15.0f);
        cell._age = static_cast<int32_t>(i) * 100;
        cell._cellState = static_cast<CellState>(i % 5);
        // Cells alternate between creatures 1000 and 1001. createRichSimulation creates these two
        // and looks up their cell counts by id, so the ids have to be changed in both places.
        cell._creatureId = 1000 + i % 2;
        cell._nodeIndex = 2;
        cell._geneIndex = 1;
        cell._constructionId = 3;
        cell._concatenationIndex = 4;
        cell._branchIndex = 5;
        cell._neuralNetwork = createNeuralNet(static_cast<int>(i));
        cell._neuralActivity._signals = {1, 2, 3, 4, 5, 6, 7, 8};
        cell._neuralActivity._memory = {0.5f, 0, 0, -0.5f};
        cell._cellType = cellTypes[i];
        if (i % 2 == 1) {
            // The trigger interval is unset at positions 1, 5, 9 and so on, and 50 at 3, 7, 11.
            // The spawning point id is set where the odd position is also divisible by 3: at 3, 9,
            // 15, 21 and 27. createRichSimulation later replaces the 77 by a real id. The last
            // constructed cell id, 2 to the power of 40, does not fit in 32 bits.
            cell._constructor = ConstructorDesc{
                ._autoTriggerInterval = i % 4 == 1 ? std::nullopt : std::optional<int32_t>(50),
                ._constructionAngle = 12.5f,
                ._provideEnergy = ProvideEnergy_Free,
                ._reservedEnergy = 40.0f,
                ._separation = true,
                ._numBranches = 2,
                ._numConcatenations = 6,
                ._spawningPointId = i % 3 == 0 ? std::optional<uint64_t>(77) : std::nullopt,
                ._geneIndex = 1,
                ._lastConstructedCellId = uint64_t(1) << 40,
                ._currentOffspring = 3};
        }
        cell._activationTime = 2;
        cell._lastUpdate = 9;
        cell._headUpdateId = 8;
        cell._headCell = i % 2 == 0;
        cell._event = 3;
        cell._eventCounter = 6;
        cell._eventPos = {1.0f, -1.0f};
        cell._highlightIntensity = 200;
        object._type = cell;
        result.push_back(object);
    }

    // Links neighbours into one chain, with an entry on both sides. For three objects A, B and C,
    // A points to B at 180, B to A at 0 and to C at 180, and C to B at 0. The condition i + 1 <
    // size() also holds for short lists, where an unsigned size() - 1 would wrap around at 0.
    for (size_t i = 0; i + 1 < result.size(); ++i) {
        result[i]._connections.push_back(ConnectionDesc{result[i + 1]._id, 1.25f, 180.0f});
        result[i + 1]._connections.push_back(ConnectionDesc{result[i]._id, 1.25f, 0.0f});
    }
    return result;
}

StatisticsHistoryData createStatisticsHistory()
{
    StatisticsHistoryData result;
    for (int i = 0; i < 4; ++i) {
        TimelineEntry entry;
        entry.time = 1000.0 * i;
        // Near 1700000000 a float can only hold multiples of 128, so these four times stay
        // distinct only if they are kept as doubles.
        entry.realTime = 1700000000.0 + i;
        DataPoint point;
        point.numCreatures = 2.0 * i;
        point.energy = 0.5;
        point.accumulatedMuscleDistance = 1.25 * i;
        entry.customizations[3] = point;
        entry.customizations[0] = point;
        entry.customizations[7] = DataPoint{.numGenomes = 1.0};
        result.timeline.push_back(entry);
    }
    // 4000000000 is above the largest signed 32-bit number, 2147483647. The keys also feed
    // numCreatures through lineage % 7 + i: 5 gives 5, 6, 7 over the three entries, 900 gives 4,
    // 5, 6 and 4000000000 gives 3, 4, 5, so the timelines differ.
    for (uint32_t lineage : {5u, 900u, 4000000000u}) {
        std::vector<LineageTimelineEntry> timeline;
        for (int i = 0; i < 3; ++i) {
            LineageTimelineEntry entry;
            entry.time = 500.0 * i;
            entry.realTime = 1700000100.0 + i;
            entry.values.customizationMask = 0x15;
            entry.values.representativeCellId = 123456789012ull + lineage;
            entry.values.values.numCreatures = lineage % 7 + i;
            entry.values.values.sumGenerations = 0.25;
            timeline.push_back(entry);
        }
        result.lineageTimelines.emplace(lineage, timeline);
    }
    // The first two rows share the 5 and differ in the second value, so a reader that kept one row
    // per first value would lose one. 9000000000 needs more than 32 bits.
    result.lineageKeyTotals = {{5, 0x1, 7, 0.1, 2.5, 1e-3}, {5, 0x14, 3, 0, 0, 12.75}, {900, 0, 9000000000ull, 1e9 + 0.5, 0, 0}};
    return result;
}

SimulationDesc createRichSimulation()
{
    SimulationDesc result;
    result._timestep = 123456789;
    result._realTime = std::chrono::milliseconds(987654321);
    result._zoom = 2.5f;
    result._center = {250.0f, 125.0f};
    result._worldSize = {800, 600};
    result._parameters.glow.baseValue = 0.5f;
    result._parameters.externalEnergyAmount.baseValue = 1234.0f;

    auto& content = result._content;
    content._objects = createObjectsOfAllKinds();

    EnergyDesc energy;
    energy._pos = {5, 6};
    energy._vel = {0.5f, 0.25f};
    energy._energy = 12.0f;
    energy._color = 2;
    content._energies = {energy, EnergyDesc()};

    // A genome is stored only with a creature of it; the default genome is the spawning point's second entry.
    auto const genome = createGenomeWithAllNodeShapes();
    content._genomes = {genome};

    // Cells belong to creatures 1000 and 1001, both of the genome whose gene and node indices they hold.
    CreatureDesc creature;
    creature._id = 1000;
    creature._ancestorId = 99;
    creature._generation = 7;
    creature._genomeId = genome._id;
    creature._mutationState = MutationState_NotMutated;
    creature._lineageId = 5;
    creature._accumulatedMutations = 1.5f;
    creature._accumulatedMutationsInLineage = 0.5f;
    creature._headUpdateId = 4;
    creature._nextConstructionId = 4000000000u;
    CreatureDesc defaultCreature;
    defaultCreature._id = 1001;
    defaultCreature._genomeId = genome._id;
    content._creatures = {creature, defaultCreature};
    // Takes the counts from the cells already in the content, so the objects must be added first.
    // The 30 cells alternate, which gives 15 to each creature. at() throws for a creature without
    // cells, so ids that do not match the cells show at once.
    auto const numCellsByCreatureId = content.countCellsByCreatureId();
    for (auto& each : content._creatures) {
        each._numCells = static_cast<int32_t>(numCellsByCreatureId.at(each._id));
    }

    SpawningPointDesc spawningPoint;
    spawningPoint._pos = {400, 300};
    spawningPoint._vel = {0.1f, 0.2f};
    spawningPoint._color = 3;
    spawningPoint._mode = SpawningPointMode_Collecting;
    spawningPoint._separation = false;
    spawningPoint._interval = 500;
    spawningPoint._numConcatenations = 2;
    spawningPoint._autoTriggerInterval = 20;
    spawningPoint._restrictToColors = 7;
    spawningPoint._maxNumGenomes = 3;
    spawningPoint._genomes = {SpawningPointGenomeDesc{genome, 11, 12}, SpawningPointGenomeDesc()};
    spawningPoint._radius = 2.5f;
    spawningPoint._timestepsSinceSpawn = 99;
    content._spawningPoints = {spawningPoint, SpawningPointDesc()};
    // The seeds among the cells are its seeds.
    for (auto& object : content._objects) {
        // get_if yields null for the solid, the fluid and the free cell, so the cell has to be
        // tested before its constructor. Constructors without a spawning point id are left alone;
        // the five that held 77 get the id of the first spawning point in the content.
        if (auto* cell = std::get_if<CellDesc>(&object._type); cell && cell->_constructor && cell->_constructor->_spawningPointId) {
            cell->_constructor->_spawningPointId = spawningPoint._id;
        }
    }

    result._statistics = createStatisticsHistory();
    return result;
}
