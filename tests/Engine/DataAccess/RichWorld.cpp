/*
 * Builds a fixed world for the data access tests from lists of cell types and node cell types, and
 * offers a sort that makes two such worlds comparable. createRichWorld turns each cell type into
 * one cell object and spreads the cells over three creatures. It then adds solids, a fluid, a free
 * cell, energy particles and two spawning points. Values are derived from the running index rather
 * than from random numbers, so every call yields the same content. Ids are assigned by hand in
 * separate number ranges, because creatures, genomes, connections and the spawning point refer to
 * each other by id.
 */
#include "RichWorld.h"

#include <algorithm>

namespace
{
    // Shared by the constructor of the cell with index 1 and by the spawning point created in
    // createRichWorld. Both must use the same value, or the reference from the cell leads nowhere.
    constexpr uint64_t SpawningPointId = 9000;

    // The position in this list is the index that createCell and createRichWorld work with. The 30
    // entries give indices 0 to 29, which decide creature, grid place, connections and which cells
    // get a constructor. Inserting an entry in the middle shifts all of these for the entries
    // behind it; appending one leaves the existing cells as they are, apart from the last one
    // gaining a neighbour.
    std::vector<CellTypeDesc> createCellTypesInEveryMode()
    {
        std::vector<CellTypeDesc> result;
        result.emplace_back(BaseDesc());
        result.emplace_back(DepotDesc{150.0f, 12.5f});
        // Optional parts appear both filled and empty over the sensor entries: this one has a last
        // match, the next two have none. The same idea is used for the optional values of the
        // muscle entries below.
        result.emplace_back(SensorDesc{false, false, DetectEnergyDesc{0.25f}, 3, 120, SensorLastMatchDesc{77, {4.5f, 6.5f}}});
        result.emplace_back(SensorDesc{true, false, DetectSolidDesc(), 1, 50, std::nullopt});
        result.emplace_back(SensorDesc{false, true, DetectFreeCellDesc{0.3f, 37}, 0, 200, std::nullopt});
        result.emplace_back(SensorDesc{true, true, DetectCreatureDesc{5, std::nullopt, 511, 2}, 10, 90, SensorLastMatchDesc{1, {0, 0}}});
        result.emplace_back(GeneratorDesc{true, -0.5f, 0.75f, 7, SquareSignalDesc{40}, 3});
        result.emplace_back(GeneratorDesc{false, -2.0f, 2.0f, 0, SawtoothSignalDesc{55}, 0});
        result.emplace_back(AttackerDesc{AttackFreeCellDesc{12}});
        result.emplace_back(AttackerDesc{AttackCreatureDesc()});
        result.emplace_back(InjectorDesc{2});
        result.emplace_back(MuscleDesc{AutoBendingDesc{0.3f, 0.6f, 45.0f, false}, 0.1f, -0.2f});
        result.emplace_back(MuscleDesc{ManualBendingDesc{0.4f, 0.7f, std::nullopt, 1.5f}, 0, 0});
        result.emplace_back(MuscleDesc{AngleBendingDesc{0.5f, 0.2f, 30.0f}, 0, 0.5f});
        result.emplace_back(MuscleDesc{AutoCrawlingDesc{0.6f, 0.3f, 1.25f, 0.9f, false}, 0, 0});
        result.emplace_back(MuscleDesc{ManualCrawlingDesc{0.7f, 0.4f, std::nullopt, 1.1f, -0.3f}, 0, 0});
        result.emplace_back(MuscleDesc{DirectMovementDesc(), 0.25f, 0.75f});
        result.emplace_back(DefenderDesc{DefenderMode_AntiInjector});
        result.emplace_back(ReconnectorDesc{ReconnectSolidDesc()});
        result.emplace_back(ReconnectorDesc{ReconnectFreeCellDesc{100}});
        result.emplace_back(ReconnectorDesc{ReconnectCreatureDesc{2, 40, 7, 1}});
        result.emplace_back(DetonatorDesc{DetonatorState_Activated, 17});
        result.emplace_back(DigestorDesc{0.125f});
        // The memory entries differ in how many signal entries they carry: two here, then one,
        // none and three. This covers an empty list as well as lists of several lengths.
        result.emplace_back(MemoryDesc{SignalDelayDesc{5, 2, 1}, {SignalEntryDesc{{1, 2, 3, 4, 5, 6, 7, 8}}, SignalEntryDesc()}, 0x00ff});
        result.emplace_back(MemoryDesc{SignalRecorderDesc{false, 1, 3, 2}, {SignalEntryDesc{{-1, 0, 0, 0, 0, 0, 0, 0.5f}}}, 0x0f0f});
        result.emplace_back(MemoryDesc{SignalStorageDesc{false}, {}, 3});
        result.emplace_back(MemoryDesc{SignalIntegratorDesc{0.2f}, {SignalEntryDesc(), SignalEntryDesc(), SignalEntryDesc{{9, 9, 9, 9, 9, 9, 9, 9}}}, 1});
        result.emplace_back(CommunicatorDesc{SenderDesc{30, false}});
        result.emplace_back(CommunicatorDesc{ReceiverDesc{500, 2}});
        result.emplace_back(VoidDesc());
        return result;
    }

    // Genome counterpart of the list above, also with 30 entries. The index of an entry selects
    // its gene, its network seed and whether the node gets a constructor in createGenome.
    std::vector<CellTypeGenomeDesc> createNodeCellTypesInEveryMode()
    {
        std::vector<CellTypeGenomeDesc> result;
        result.emplace_back(BaseGenomeDesc());
        result.emplace_back(DepotGenomeDesc{90.0f});
        result.emplace_back(SensorGenomeDesc{false, true, DetectEnergyGenomeDesc{0.2f}, 2, 100});
        result.emplace_back(SensorGenomeDesc{true, false, DetectSolidGenomeDesc(), 0, 10});
        result.emplace_back(SensorGenomeDesc{true, true, DetectFreeCellGenomeDesc{0.4f, 21}, 4, 44});
        result.emplace_back(SensorGenomeDesc{false, false, DetectCreatureGenomeDesc{std::nullopt, 30, 1000, 1}, 5, 55});
        result.emplace_back(GeneratorGenomeDesc{true, -0.25f, 0.5f, 3, SquareSignalGenomeDesc{20}});
        result.emplace_back(GeneratorGenomeDesc{false, 0, 1, 9, SawtoothSignalGenomeDesc{33}});
        result.emplace_back(AttackerGenomeDesc{AttackFreeCellGenomeDesc{64}});
        result.emplace_back(AttackerGenomeDesc{AttackCreatureGenomeDesc()});
        result.emplace_back(InjectorGenomeDesc{1});
        result.emplace_back(MuscleGenomeDesc{AutoBendingGenomeDesc{0.1f, 0.9f}});
        result.emplace_back(MuscleGenomeDesc{ManualBendingGenomeDesc{0.15f, 0.85f}});
        result.emplace_back(MuscleGenomeDesc{AngleBendingGenomeDesc{0.2f, 0.8f}});
        result.emplace_back(MuscleGenomeDesc{AutoCrawlingGenomeDesc{0.25f, 0.75f}});
        result.emplace_back(MuscleGenomeDesc{ManualCrawlingGenomeDesc{0.3f, 0.7f}});
        result.emplace_back(MuscleGenomeDesc{DirectMovementGenomeDesc()});
        result.emplace_back(DefenderGenomeDesc{DefenderMode_AntiInjector});
        result.emplace_back(ReconnectorGenomeDesc{ReconnectSolidGenomeDesc()});
        result.emplace_back(ReconnectorGenomeDesc{ReconnectFreeCellGenomeDesc{3}});
        result.emplace_back(ReconnectorGenomeDesc{ReconnectCreatureGenomeDesc{1, std::nullopt, 9, 2}});
        result.emplace_back(DetonatorGenomeDesc{25});
        result.emplace_back(DigestorGenomeDesc{0.75f});
        result.emplace_back(MemoryGenomeDesc{SignalDelayGenomeDesc{4}, {SignalEntryGenomeDesc{{1, 1, 1, 1, 2, 2, 2, 2}}}, 0x00f0});
        result.emplace_back(MemoryGenomeDesc{SignalRecorderGenomeDesc{false, 2}, {SignalEntryGenomeDesc(), SignalEntryGenomeDesc()}, 7});
        result.emplace_back(MemoryGenomeDesc{SignalStorageGenomeDesc{true}, {}, 0xffff});
        result.emplace_back(MemoryGenomeDesc{SignalIntegratorGenomeDesc{0.9f}, {SignalEntryGenomeDesc{{0.5f, 0, 0, 0, 0, 0, 0, -0.5f}}}, 2});
        result.emplace_back(CommunicatorGenomeDesc{SenderGenomeDesc{12, true}});
        result.emplace_back(CommunicatorGenomeDesc{ReceiverGenomeDesc{255, 1}});
        result.emplace_back(VoidGenomeDesc());
        return result;
    }

    // Fills a network that differs from node to node through the seed. The seed must not be
    // negative, since its remainders serve as array indices below; createGenome passes the node
    // index, which starts at 0.
    NeuralNetGenomeDesc createNodeNetwork(int seed)
    {
        NeuralNetGenomeDesc result;
        for (size_t i = 0; i < result._weights.size(); ++i) {
            // The remainder lies in 0 to 254, so the raw weight lies in -127 to 127 and fits into
            // int8_t. For i = 1 and seed = 3 it is 10 - 127 = -117. The subtraction runs in size_t
            // and wraps below zero, but the narrowing cast brings back the intended negative
            // number.
            result._weights[i] = NeuralNetWeight::fromRaw(static_cast<int8_t>((i * 7 + seed) % 255 - 127));
        }
        // One bias, one activation function and one connection weight are changed per network,
        // while the others keep their defaults. The modulo keeps the index in range for any seed
        // from 0 on and moves the changed slot along from node to node.
        result._biases[seed % NEURAL_NET_OUTPUTS] = 0.5f;
        result._activationFunctions[seed % NEURAL_NET_OUTPUTS] = ActivationFunction_Gaussian;
        result._connectionWeights[seed % MAX_OBJECT_CONNECTIONS] = -0.25f;
        return result;
    }

    // One gene per shape; the node cell types are spread over the genes.
    GenomeDesc createGenome(uint64_t id, std::string const& name)
    {
        // Apart from id and name, all genomes built here have equal content. Comparisons that
        // should tell two of them apart can therefore rely only on these two fields.
        GenomeDesc genome;
        genome._id = id;
        genome._name = name;
        genome._frontAngle = 15.0f;
        genome._resistanceToInjection = true;
        genome._applyMetaMutations = false;
        genome._mutationRates._neuronMutation1._nodeProbability = 0.01f;
        genome._mutationRates._swapGeneMutation._geneProbability = 0.02f;
        genome._mutationRates._constructorMutation2._constructorToggleProbability = 0.03f;

        auto nodeCellTypes = createNodeCellTypesInEveryMode();
        // Relies on the shape constants being consecutive from segment to zigzag. A shape added
        // behind zigzag would not be covered until the upper bound is changed.
        for (int shape = GeneShape_Segment; shape <= GeneShape_Zigzag; ++shape) {
            GeneDesc gene;
            gene._name = "gene " + std::to_string(shape);
            gene._shape = shape;
            gene._stiffness = 0.5f + 0.05f * static_cast<float>(shape);
            gene._connectionDistance = 1.1f;
            // Odd shape values get a homogeneous cell type and even ones do not, so both states
            // occur.
            gene._homogeneousCellType = shape % 2 == 1;
            genome._genes.emplace_back(gene);
        }
        // The genes must exist before this loop, because the nodes are dealt out by the remainder
        // of the gene count, which would be a division by zero for an empty list. Dealing in turn
        // also gives the genes node counts that differ by at most one.
        for (size_t i = 0; i < nodeCellTypes.size(); ++i) {
            NodeDesc node;
            // Runs from -90 degrees for the first node in steps of 10, up to 200 degrees for the
            // node with index 29. Negative, zero and positive angles are all included.
            node._referenceAngle = static_cast<float>(i) * 10.0f - 90.0f;
            node._color = static_cast<int>(i % 10);
            node._restartConstruction = i % 3 == 0;
            node._neuralNetwork = createNodeNetwork(static_cast<int>(i));
            node._cellType = nodeCellTypes[i];
            // Every fourth node gets a constructor. For indices 0, 8, 16 and 24 its first value is
            // empty, for 4, 12, 20 and 28 it is 30, so the optional is covered in both states.
            if (i % 4 == 0) {
                node._constructor = ConstructorGenomeDesc{i % 8 == 0 ? std::optional<int32_t>() : 30, 2, 12.0f, ProvideEnergy_TransitiveCells, true, 2, 3};
            }
            genome._genes[i % genome._genes.size()]._nodes.emplace_back(node);
        }
        return genome;
    }

    // Builds the cell for one entry of the cell type list. The index must be non-negative and
    // smaller than the number of weights, because it addresses a weight directly, whereas the
    // other index-dependent array accesses are limited by a modulo.
    CellDesc createCell(CellTypeDesc const& cellType, uint64_t creatureId, int index)
    {
        CellDesc cell;
        cell._usableEnergy = 50.0f + static_cast<float>(index);
        cell._rawEnergy = 3.5f;
        cell._frontAngle = index % 2 == 0 ? std::optional<float>(-12.0f) : std::nullopt;
        cell._age = 100 + index;
        // Indices 0, 5, 10 and so on are under construction, the others are ready.
        cell._cellState = index % 5 == 0 ? CellState_UnderConstruction : CellState_Ready;
        cell._creatureId = creatureId;
        cell._nodeIndex = index % 4;
        cell._geneIndex = index % 3;
        cell._constructionId = 11;
        cell._concatenationIndex = 2;
        cell._branchIndex = 1;
        // Each cell has its changed weight at a different position, so networks that were mixed up
        // between cells would be noticed. The bias, activation function and connection weight
        // below sit at fixed positions instead.
        cell._neuralNetwork._weights[index] = NeuralNetWeight::fromRaw(-100);
        cell._neuralNetwork._biases[3] = 0.125f;
        cell._neuralNetwork._activationFunctions[5] = ActivationFunction_Mod;
        cell._neuralNetwork._connectionWeights[2] = 0.75f;
        cell._neuralActivity._signals[index % STANDARD_NEURONS_PER_CELL] = 0.5f;
        cell._neuralActivity._memory[index % MEMORY_NEURONS_PER_CELL] = -0.25f;
        cell._cellType = cellType;
        cell._activationTime = index % 3;
        cell._lastUpdate = 2;
        cell._headUpdateId = 4;
        // Holds for index 0 alone, which belongs to creature 2000.
        cell._headCell = index == 0;
        cell._event = static_cast<uint8_t>(index % 3);
        cell._eventCounter = 5;
        cell._eventPos = {1.5f, 2.5f};
        cell._highlightIntensity = 9;
        // Selects the cells 1, 7, 13, 19 and 25. Of these, 1, 13 and 25 have no auto trigger
        // interval, while 7 and 19 have 40.
        if (index % 6 == 1) {
            ConstructorDesc constructor;
            constructor._autoTriggerInterval = index % 12 == 1 ? std::optional<int32_t>() : 40;
            constructor._constructionAngle = 20.0f;
            constructor._provideEnergy = ProvideEnergy_Free;
            constructor._reservedEnergy = 8.0f;
            constructor._separation = true;
            constructor._numBranches = 3;
            constructor._numConcatenations = 2;
            // Only cell 1 refers to the spawning point, and only cell 7 has a last constructed
            // cell. The id 4711 belongs to no object of this world, whose object ids run from 100
            // to 133.
            constructor._spawningPointId = index == 1 ? std::optional<uint64_t>(SpawningPointId) : std::nullopt;
            constructor._geneIndex = 1;
            constructor._lastConstructedCellId = index == 7 ? std::optional<uint64_t>(4711) : std::nullopt;
            constructor._currentOffspring = 2;
            cell._constructor = constructor;
        }
        return cell;
    }
}

ContentDesc createRichWorld()
{
    ContentDesc result;
    // The genomes are stored under the ids 1000 and 1001, which the creatures below use to refer
    // to them. The second one covers a long name of 63 characters.
    result._genomes.emplace_back(createGenome(1000, "first genome"));
    result._genomes.emplace_back(createGenome(1001, std::string(63, 'x')));

    CreatureDesc first;
    first._id = 2000;
    first._ancestorId = 1999;
    first._generation = 3;
    first._numCells = 20;
    first._genomeId = 1000;
    first._mutationState = MutationState_NotMutated;
    first._lineageId = 17;
    first._accumulatedMutations = 1.5f;
    first._accumulatedMutationsInLineage = 0.5f;
    first._headUpdateId = 4;
    first._nextConstructionId = 12;
    // The copies take over all fields of the first creature, so only what must differ is set
    // again. The id is the essential one, since cells find their creature through it.
    CreatureDesc second = first;
    second._id = 2001;
    // Covers a creature without an ancestor; the other two keep the ancestor id 1999.
    second._ancestorId.reset();
    second._genomeId = 1000;  // a genome shared by two creatures
    second._lineageId = 18;
    CreatureDesc third = first;
    third._id = 2002;
    third._genomeId = 1001;
    result._creatures = {first, second, third};

    auto cellTypes = createCellTypesInEveryMode();
    // One counter serves the cells and the objects added later, so no object id occurs twice: the
    // cells get 100 to 129, the others 130 to 133.
    uint64_t nextId = 100;
    for (size_t i = 0; i < cellTypes.size(); ++i) {
        // Creature 2000 owns the cells 0 to 14, creature 2001 the cells 15 to 24 and creature 2002
        // the cells 25 to 29. Since the grid rows hold ten cells, two of the rows contain cells of
        // two creatures.
        auto creatureId = i < 15 ? 2000 : (i < 25 ? 2001 : 2002);
        ObjectDesc object(false);
        object._id = nextId++;
        // Places the cells on a grid with ten per row and distance 1, starting at (5, 5). Cell 23
        // for example lies at (8, 7).
        object._pos = {5.0f + static_cast<float>(i % 10) * 1.0f, 5.0f + static_cast<float>(i / 10) * 1.0f};
        object._vel = {0.01f * static_cast<float>(i), -0.02f};
        object._stiffness = 0.8f;
        object._color = static_cast<int>(i % 10);
        object._isStatic = i == 3;
        object._sticky = i == 4;
        object._type = createCell(cellTypes[i], creatureId, static_cast<int>(i));
        result._objects.emplace_back(object);
    }
    // Adds an object that is not a cell and returns its id, so that the caller can connect it. It
    // takes its id from the same counter as the cells and must run after the cell loop, because
    // the connection loop below expects the cells at the front of the object list.
    auto addObject = [&](ObjectTypeDesc const& type, RealVector2D pos, bool isStatic, bool sticky) {
        ObjectDesc object(false);
        object._id = nextId++;
        object._pos = pos;
        object._vel = {0.1f, 0.2f};
        object._stiffness = 0.3f;
        object._color = 4;
        object._isStatic = isStatic;
        object._sticky = sticky;
        object._type = type;
        result._objects.emplace_back(object);
        return object._id;
    };
    auto solid1 = addObject(SolidDesc{12.0f}, {50, 50}, true, false);
    auto solid2 = addObject(SolidDesc{13.0f}, {51, 50}, false, true);
    addObject(FluidDesc{20.0f, 0.5f}, {60, 60}, false, false);
    addObject(FreeCellDesc{30.0f, 42}, {70, 20}, false, false);

    // Chains inside each creature, across creatures and among solids.
    for (size_t i = 0; i + 1 < cellTypes.size(); ++i) {
        // Skips the step from the end of a row to the start of the next one, for example from cell
        // 9 at (14, 5) to cell 10 at (5, 6). The result is three chains of ten cells. The second
        // links creatures 2000 and 2001 between cells 14 and 15, the third links 2001 and 2002
        // between cells 24 and 25.
        if (i % 10 != 9) {
            result.addConnection(result._objects[i]._id, result._objects[i + 1]._id);
        }
    }
    // Joins the first two rows at their left ends, where the cells lie one above the other at
    // distance 1. The third row stays a chain of its own.
    result.addConnection(result._objects[0]._id, result._objects[10]._id);
    result.addConnection(solid1, solid2);

    for (int i = 0; i < 3; ++i) {
        EnergyDesc energy;
        energy._id = 5000 + i;
        energy._pos = {80.0f + static_cast<float>(i), 70.0f};
        energy._vel = {-0.1f, 0.05f * static_cast<float>(i)};
        energy._energy = 2.5f + static_cast<float>(i);
        energy._color = i;
        result._energies.emplace_back(energy);
    }

    SpawningPointDesc point;
    point._id = SpawningPointId;
    point._pos = {30, 40};
    point._vel = {0.01f, 0};
    point._color = 3;
    point._mode = SpawningPointMode_Collecting;
    point._separation = false;
    point._interval = 500;
    point._numConcatenations = 2;
    point._autoTriggerInterval = 25;
    point._restrictToColors = 255;
    point._maxNumGenomes = 4;
    point._radius = 2.5f;
    point._timestepsSinceSpawn = 33;
    // These genomes are held by the spawning point itself and have their own ids 3000 and 3001,
    // which do not occur in the genome list of the world.
    point._genomes = {{createGenome(3000, "spawned"), 40, 2}, {createGenome(3001, "spawned too"), 41, 0}};
    // Only id and position are set, so a spawning point with default values is covered next to the
    // fully filled one.
    SpawningPointDesc emptyPoint;
    emptyPoint._id = SpawningPointId + 1;
    emptyPoint._pos = {90, 10};
    result._spawningPoints = {point, emptyPoint};
    return result;
}

// Works on its own copy, so the content of the caller keeps its order. Only the five top-level
// lists are sorted; nested ones such as genes, nodes or the genomes of a spawning point must
// already agree in order. Ids have to be unique within a list, because std::sort leaves the order
// of equal ones open.
ContentDesc sortedById(ContentDesc content)
{
    auto byId = [](auto const& a, auto const& b) { return a._id < b._id; };
    std::sort(content._objects.begin(), content._objects.end(), byId);
    std::sort(content._energies.begin(), content._energies.end(), byId);
    std::sort(content._creatures.begin(), content._creatures.end(), byId);
    std::sort(content._genomes.begin(), content._genomes.end(), byId);
    std::sort(content._spawningPoints.begin(), content._spawningPoints.end(), byId);
    return content;
}
