/*
 * Checks what EntityFactory writes into device memory, both when it turns transfer objects into
 * entities and when it creates or clones entities from scratch. One host-side world feeds all
 * tests: a kernel builds it in SetUp, a second kernel adds new entities for the derived fixture,
 * and both leave the device addresses in a CreatedEntities record. The tests then follow those
 * addresses with read(), one pointer at a time, and compare the records with the numbers put in.
 * Many of these numbers are distinct markers, so that a swapped index shows up.
 */
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceTOs.h"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "KernelTestSupport.h"

namespace
{
    constexpr uint64_t SpawningPointId = 500;

    // Device addresses that the kernels hand back to the host. The first kernel fills genomes and
    // creature, the second the rest of the same record. On the host the pointers can only be
    // compared or passed to read(), not dereferenced.
    struct CreatedEntities
    {
        Genome* genomes[3];
        Creature* creature;
        Object* seed;
        Genome* clones[2];
        Creature* creatureClone;
        Object* freeCell;
        Energy* energy;
        Object* constructedCell;
    };

    __global__ void cudaCreateFromTOs(SimulationData data, TOs to, CreatedEntities* created)
    {
        // One factory is shared by the threads of a block. Thread 0 sets it up, and the barrier
        // keeps the others from using it earlier.
        __shared__ EntityFactory factory;
        if (threadIdx.x == 0) {
            factory.init(data);
        }
        __syncthreads();
        auto heapBase = data.entities.heap.getBase();
        // Genomes come before everything else, since the creature and the spawning point name
        // theirs by index. The offset from the heap base is noted in the transfer record, which
        // leads from that index to the new genome.
        for (uint64_t i = 0; i < *to.numGenomes; ++i) {
            auto genome = factory.createGenomeFromTO(to, i);
            to.genomes[i].deviceGenomeOffset = reinterpret_cast<uint8_t*>(genome) - heapBase;
            created->genomes[i] = genome;
        }
        created->creature = factory.createCreatureFromTO(to, 0);
        factory.createSpawningPointFromTO(to, 0, false);
        factory.createParticleFromTO(to.energies[0], true);
        // All objects get one contiguous area, with record i at objectArea + i. The address of a
        // connected object thus follows from its index, even if that object is only created later:
        // cell 0 links to cell 1.
        auto objectArea = data.entities.heap.getTypedSubArray<Object>(*to.numObjects);
        for (uint64_t i = 0; i < *to.numObjects; ++i) {
            factory.createObjectFromTO(to, i, objectArea + i);
        }
    }

    // Needs the world of the first kernel, because the seed takes its genome from spawning point
    // 0. The order matters further down as well: the seed brings a creature, its clone is made
    // from that creature, and the clone then becomes the owner of the constructed cell.
    __global__ void cudaCreateNewEntities(SimulationData data, CreatedEntities* created)
    {
        __shared__ EntityFactory factory;
        if (threadIdx.x == 0) {
            factory.init(data);
        }
        __syncthreads();
        auto point = data.entities.spawningPoints.at(0);
        auto genome = point->genomes[0].genome;
        // The 5 and the 3 turn up again in the seed's creature, as lineage id and generation.
        created->seed = factory.createSpawnedSeed(point, 0, genome, 5, 3, 13);
        created->clones[0] = factory.cloneGenome(genome);
        created->clones[1] = factory.cloneGenome(genome);
        // The seed's creature is cloned, not the one from the transfer objects, so ancestor and
        // generation are compared with the seed.
        created->creatureClone = factory.cloneCreature(created->seed->typeData.cell.creature);
        created->freeCell = factory.createFreeCell(2.5f, {1, 2}, {0.5f, 0});
        created->energy = factory.createEnergy({3, 4}, {0, 1}, 7.0f, 2);

        CellConstructionValues values{};
        values.pos = {10, 11};
        values.energy = 40;
        values.reservedEnergy = 3;
        values.offspring = created->creatureClone;
        values.nodeIndex = 1;
        values.geneIndex = 1;
        values.activationTime = 6;
        auto const& gene = genome->genes[1];
        // The first node of gene 1 is the memory node, so this call also covers the copying of
        // signal entries into a cell.
        created->constructedCell = factory.createCellFromNode(gene.nodes[0], gene, values);
    }

    // Each thread creates one particle, so that the reservations of slot, record and id compete
    // with each other.
    __global__ void cudaCreateEnergiesConcurrently(SimulationData data)
    {
        __shared__ EntityFactory factory;
        if (threadIdx.x == 0) {
            factory.init(data);
        }
        __syncthreads();
        factory.createEnergy({1, 1}, {0, 0}, static_cast<float>(threadIdx.x), 0);
    }

    // All fields not named here are zero, which also means no constructor. The bias is a marker
    // that the tests look for after the transfer.
    NodeTO createNode(uint32_t color)
    {
        NodeTO node{};
        node.color = color;
        node.cellType = CellType_Base;
        node.neuralNetwork.biases[0] = 0.25f;
        return node;
    }

    // Genome 0: gene 0 with 5 nodes, whose node 2 builds gene 1 (3 nodes, the first a memory node with two
    // signal entries) in 2 branches and 2 concatenations. Genome 1 has no genes, genome 2 one empty gene.
    HostTOs createWorldTOs()
    {
        HostTOs result;
        GenomeTO genome{};
        genome.id = 1000;
        std::strcpy(genome.name, "first");
        genome.numGenes = 2;
        // Genes of all genomes lie in one list, and a genome takes numGenes of them from this
        // index on. Nodes are assigned to genes in the same way.
        genome.geneArrayIndex = 0;
        genome.mutationRates.addGeneMutation.geneProbability = 0.125f;
        result.genomes.push_back(genome);

        GeneTO gene{};
        gene.numNodes = 5;
        gene.nodeArrayIndex = 0;
        gene.stiffness = 0.75f;
        result.genes.push_back(gene);
        // The record is reused, so gene 1 also has the stiffness 0.75. The cell built from it is
        // checked against that value.
        gene.numNodes = 3;
        gene.nodeArrayIndex = 5;
        result.genes.push_back(gene);

        for (uint32_t i = 0; i < 5; ++i) {
            result.nodes.push_back(createNode(i));
        }
        auto& constructorNode = result.nodes[2];
        constructorNode.hasConstructor = 1;
        constructorNode.constructor = {0, 1, 0, ProvideEnergy_TransitiveCells, 0, 2, 2};

        // The values 1 to 16 are all different, so one number tells both entry and channel: 16 is
        // channel 7 of entry 1, and 9 is channel 0 of the same entry.
        float const entries[2][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};
        auto memoryNode = createNode(7);
        memoryNode.cellType = CellType_Memory;
        memoryNode.cellTypeData.memory.mode = MemoryMode_SignalRecorder;
        memoryNode.cellTypeData.memory.modeData.signalRecorder = {1, 2};
        memoryNode.cellTypeData.memory.numSignalEntries = 2;
        memoryNode.cellTypeData.memory.signalEntriesOffset = result.addToHeap(entries, sizeof(entries));
        result.nodes.push_back(memoryNode);
        result.nodes.push_back(createNode(8));
        result.nodes.push_back(createNode(9));

        genome.id = 1001;
        genome.numGenes = 0;
        // Index 2 is where the gene of the next genome will stand. With a count of 0 this genome
        // must not pick it up.
        genome.geneArrayIndex = 2;
        result.genomes.push_back(genome);
        genome.id = 1002;
        genome.numGenes = 1;
        genome.geneArrayIndex = 2;
        result.genomes.push_back(genome);
        gene.numNodes = 0;
        // Eight nodes exist, numbered 0 to 7, so this index points just past the end. It does no
        // harm as long as the count of 0 is respected.
        gene.nodeArrayIndex = 8;
        result.genes.push_back(gene);

        CreatureTO creature{};
        creature.id = 2000;
        creature.ancestorId = TO_VALUE_NOT_SET;
        creature.generation = 4;
        creature.genomeIndex = 0;
        creature.lineageId = 9;
        result.creatures.push_back(creature);

        // Names genome 0 with lineage id 4 and generation 2, as the test of the spawning point
        // reads them back.
        SpawningPointGenomeTO pointGenome{0, 4, 2};
        SpawningPointTO point{};
        point.id = SpawningPointId;
        // Both coordinates lie outside the world of 1000 x 500 on purpose, to see them wrapped.
        // The counts and intervals that are not set remain 0, which the factory has to raise to 1.
        point.pos = {1200.5f, -3.0f};
        point.numGenomes = 1;
        point.genomesOffset = result.addToHeap(&pointGenome, sizeof(pointGenome));
        point.radius = 3;
        result.spawningPoints.push_back(point);

        EnergyTO energy{};
        energy.id = 3000;
        energy.energy = 12;
        energy.pos = {-1.0f, 10.0f};
        result.energies.push_back(energy);

        // Three scattered entries, one each in weights, biases and activation functions, show
        // whether the blocks are copied to the right place.
        NeuralNetTO network{};
        network.weights[5] = -7;
        network.biases[11] = 0.5f;
        network.activationFunctions[3] = ActivationFunction_Gaussian;
        auto networkOffset = result.addToHeap(&network, sizeof(network));

        // Cell 0 names a spawning point that is not in the block, cell 1 the one that is.
        for (uint64_t i = 0; i < 2; ++i) {
            ObjectTO object{};
            object.id = 4000 + i;
            object.objectType = ObjectType_Cell;
            object.pos = {100.0f + i, 100.0f};
            object.numConnections = 1;
            // Each cell names the other one by its index: 1 - 0 = 1 and 1 - 1 = 0. The link is
            // thus present on both sides, and a single connection spans the full 360 degrees.
            object.connections[0] = {1 - i, 1.0f, 360.0f};
            auto& cell = object.typeData.cell;
            cell.creatureIndex = 0;
            // Both cells refer to the same network bytes in the heap.
            cell.neuralNetworkOffset = networkOffset;
            cell.cellType = CellType_Depot;
            cell.cellTypeData.depot = {100, 20};
            cell.usableEnergy = 50;
            cell.signals[0] = 1.0f;
            cell.memory[3] = 0.5f;
            cell.hasConstructor = 1;
            cell.constructor.reservedEnergy = 5;
            cell.constructor.spawningPointId = i == 0 ? 777 : SpawningPointId;
            cell.constructor.spawningPointIndex = i == 0 ? TO_VALUE_NOT_SET : 0;
            cell.constructor.lastConstructedCellId = TO_VALUE_NOT_SET;
            result.objects.push_back(object);
        }
        ObjectTO solid{};
        solid.id = 4002;
        solid.objectType = ObjectType_Solid;
        // Outside on both axes: -0.5 wraps to 999.5 by the width, 600 to 100 by the height.
        solid.pos = {-0.5f, 600.0f};
        solid.flags = ObjectTOFlags_Static | ObjectTOFlags_Sticky;
        solid.typeData.solid.energy = 3;
        result.objects.push_back(solid);
        return result;
    }

    // Copies one record from the device to the host. Pointers inside the copy are still device
    // addresses, so each further step of a chain needs another read().
    template <typename T>
    T read(T const* deviceAddress)
    {
        return readDeviceValue(deviceAddress);
    }
}

class EntityFactoryTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        _data.init(1000, 500, 0);
        ArraySizesForGpuEntities sizes;
        sizes.objects = 100;
        sizes.energies = 100;
        sizes.heap = 1000000;
        sizes.spawningPoints = 10;
        _data.resize(sizes);

        // The upload is freed when SetUp returns. That is fine because the launch waits for the
        // kernel, but it also means that entities pointing into the block instead of the world's
        // heap would be left dangling in the tests.
        DeviceTOs to(createWorldTOs());
        launchAndWait(cudaCreateFromTOs, 1, 1, _data, to.get(), _created.get());
        // Taken as a copy, because the derived fixture passes the same device record to a second
        // kernel.
        _fromTOs = _created.read();
    }

    void TearDown() override
    {
        // The world is released before the base class shuts down.
        _data.free();
        EngineTest::TearDown();
    }

    // Three steps to the record: the address of the pointer array, the pointer in the slot at the
    // index, and finally the object.
    Object readObject(int index) { return read(read(readDeviceValue(_data.entities.objects.data) + index)); }

    SimulationData _data{};
    DeviceValue<CreatedEntities> _created;
    CreatedEntities _fromTOs{};
};

TEST_F(EntityFactoryTest, genomesFromTOsKeepTheirStructure)
{
    auto genome = read(_fromTOs.genomes[0]);
    EXPECT_EQ(1000u, genome.id);
    EXPECT_STREQ("first", genome.name);
    EXPECT_FLOAT_EQ(0.125f, genome.mutationRates.addGeneMutation.geneProbability);
    ASSERT_EQ(2, genome.numGenes);
    auto gene0 = read(genome.genes);
    auto gene1 = read(genome.genes + 1);
    EXPECT_EQ(5, gene0.numNodes);
    EXPECT_FLOAT_EQ(0.75f, gene0.stiffness);
    // Gene 0 has 5 nodes of its own, and node 2 builds gene 1 with 3 nodes in 2 branches of 2
    // concatenations: 5 + 3 * 2 * 2 = 17. Gene 1 builds nothing further and counts only its 3
    // nodes.
    EXPECT_EQ(5u + 3 * 2 * 2, gene0.transitiveNumCells);
    EXPECT_EQ(3u, gene1.transitiveNumCells);
    EXPECT_EQ(3u, read(gene0.nodes + 3).color);
    EXPECT_FLOAT_EQ(0.25f, read(gene0.nodes + 3).neuralNetwork.biases[0]);

    auto memoryNode = read(gene1.nodes);
    ASSERT_EQ(static_cast<uint32_t>(CellType_Memory), memoryNode.cellType);
    auto const& memory = memoryNode.cellTypeData.memory;
    EXPECT_TRUE(memory.modeData.signalRecorder.readOnly);
    EXPECT_EQ(2, memory.modeData.signalRecorder.numWrittenSignalEntries);
    ASSERT_EQ(2, memory.numSignalEntries);
    EXPECT_FLOAT_EQ(16.0f, read(memory.signalEntries + 1).channels[7]);
}

// Without entries the array pointer is null and not an address of length zero. Code that walks
// genes or nodes must therefore go by the count.
TEST_F(EntityFactoryTest, emptyGenomesAndGenesGetNoArrays)
{
    auto withoutGenes = read(_fromTOs.genomes[1]);
    EXPECT_EQ(0, withoutGenes.numGenes);
    EXPECT_EQ(nullptr, withoutGenes.genes);

    auto withEmptyGene = read(_fromTOs.genomes[2]);
    ASSERT_EQ(1, withEmptyGene.numGenes);
    auto gene = read(withEmptyGene.genes);
    EXPECT_EQ(0, gene.numNodes);
    EXPECT_EQ(nullptr, gene.nodes);
    EXPECT_EQ(0u, gene.transitiveNumCells);
}

TEST_F(EntityFactoryTest, spawningPointFromTOIsWrappedAndItsCountsAreAtLeastOne)
{
    ASSERT_EQ(1u, _data.entities.spawningPoints.getNumEntries_host());
    auto point = read(read(readDeviceValue(_data.entities.spawningPoints.data)));
    EXPECT_EQ(SpawningPointId, point.id);
    // 1200.5 - 1000 = 200.5 for x, and -3 + 500 = 497 for y.
    EXPECT_FLOAT_EQ(200.5f, point.pos.x);
    EXPECT_FLOAT_EQ(497.0f, point.pos.y);
    // The transfer record had 0 in these four fields, and each is raised to 1.
    EXPECT_EQ(1u, point.interval);
    EXPECT_EQ(1, point.numConcatenations);
    EXPECT_EQ(1u, point.autoTriggerInterval);
    EXPECT_EQ(1u, point.maxNumGenomes);
    EXPECT_EQ(0, point.selected);
    ASSERT_EQ(1, point.numGenomes);
    auto entry = read(point.genomes);
    // The genome index 0 of the transfer record has become the address of the genome created from
    // it.
    EXPECT_EQ(_fromTOs.genomes[0], entry.genome);
    EXPECT_EQ(4u, entry.lineageId);
    EXPECT_EQ(2u, entry.generation);
}

TEST_F(EntityFactoryTest, particlesFromTOsAreWrappedAndKeepTheSelection)
{
    auto particle = read(read(readDeviceValue(_data.entities.energies.data)));
    EXPECT_EQ(3000u, particle.id);
    // -1 + 1000 = 999.
    EXPECT_FLOAT_EQ(999.0f, particle.pos.x);
    // The kernel passed true for the particle and false for the spawning point, so both outcomes
    // of the flag are covered.
    EXPECT_EQ(1, particle.selected);
    EXPECT_EQ(nullptr, particle.lastAbsorber);
}

TEST_F(EntityFactoryTest, objectsFromTOsAreLinkedIntoTheirArea)
{
    ASSERT_EQ(3u, _data.entities.objects.getNumEntries_host());
    auto objects = readDeviceValue(_data.entities.objects.data);
    auto first = read(objects);
    auto second = read(objects + 1);
    auto cell0 = read(first);
    auto cell1 = read(second);
    EXPECT_EQ(4000u, cell0.id);
    // The links must hold the addresses found in the object array itself, which proves that index
    // and position in the area match.
    EXPECT_EQ(second, cell0.connections[0].object);
    EXPECT_EQ(first, cell1.connections[0].object);
    EXPECT_EQ(_fromTOs.creature, cell0.typeData.cell.creature);
    EXPECT_FLOAT_EQ(1.0f, cell0.density);

    auto const& cell = cell0.typeData.cell;
    EXPECT_FLOAT_EQ(20.0f, cell.cellTypeData.depot.storedUsableEnergy);
    // The energy of a cell is the sum of its parts: 50 usable, 20 stored in the depot and 5
    // reserved by the constructor, 75 in all.
    EXPECT_FLOAT_EQ(50 + 20 + 5, cell.getEnergy());
    // The memory values follow the eight signal channels in the activity array, so memory[3] is
    // found at 8 + 3 = 11.
    EXPECT_FLOAT_EQ(0.5f, cell.neuralActivity[11]);
    EXPECT_EQ(NO_FOOD_COLOR, cell.foodColorAndShare);
    EXPECT_EQ(128, cell.activityGlow) << "half of signal channel #0";
    auto network = read(cell.neuralNetwork);
    EXPECT_EQ(-7, network.weights[5].raw);
    EXPECT_FLOAT_EQ(0.5f, network.biases[11]);
    EXPECT_EQ(ActivationFunction_Gaussian, network.activationFunctions[3]);

    auto solid = readObject(2);
    EXPECT_FLOAT_EQ(999.5f, solid.pos.x);
    EXPECT_FLOAT_EQ(100.0f, solid.pos.y);
    EXPECT_TRUE(solid.isStatic());
    EXPECT_TRUE(solid.isSticky());
    EXPECT_FLOAT_EQ(3.0f, solid.getEnergy());
}

TEST_F(EntityFactoryTest, constructorSpawningPointsAreResolvedOrMarkedLost)
{
    // Cell 0 names id 777, which no point has, and gets the special index for a lost point. Cell 1
    // names the existing point and gets its index, 0.
    EXPECT_EQ(SPAWNING_POINT_INDEX_LOST, readObject(0).typeData.cell.constructor.spawningPointIndex);
    EXPECT_EQ(0u, readObject(1).typeData.cell.constructor.spawningPointIndex);
}

TEST_F(EntityFactoryTest, creaturesFromTOsGetTheirGenomeAndAnEmptyDetectionList)
{
    auto creature = read(_fromTOs.creature);
    EXPECT_EQ(2000u, creature.id);
    EXPECT_EQ(_fromTOs.genomes[0], creature.genome);
    EXPECT_EQ(VALUE_NOT_SET_UINT64, creature.inflowClaimCellId);
    EXPECT_EQ(nullptr, creature.detections);
    // The ten lowest bits stand for colours 0 to 9. The nodes of genes 0 and 1 use 0 to 4 and 7 to
    // 9, so the bits 5 and 6 are taken out.
    EXPECT_EQ(0x3ffu & ~(1u << 5 | 1u << 6), creature.genomeColorBitset) << "node colours 0 to 4 and 7 to 9";
}

// Starts from the same world and adds the entities of the second kernel. _fromTOs still holds the
// addresses from the first one, so old and new entities can be compared.
class NewEntitiesTest : public EntityFactoryTest
{
protected:
    void SetUp() override
    {
        EntityFactoryTest::SetUp();
        launchAndWait(cudaCreateNewEntities, 1, 1, _data, _created.get());
        _new = _created.read();
    }

    CreatedEntities _new{};
};

TEST_F(NewEntitiesTest, spawnedSeedIsAStaticReadyHeadCellWithAConstructor)
{
    auto seed = read(_new.seed);
    // The seed sits at the wrapped position of its spawning point.
    EXPECT_FLOAT_EQ(200.5f, seed.pos.x);
    EXPECT_EQ(3, seed.color);
    EXPECT_TRUE(seed.isStatic());
    EXPECT_EQ(static_cast<uint32_t>(ObjectType_Cell), seed.type);
    EXPECT_FLOAT_EQ(1.0f, seed.stiffness);
    auto const& cell = seed.typeData.cell;
    EXPECT_EQ(static_cast<uint32_t>(CellState_Ready), cell.cellState);
    EXPECT_TRUE(cell.headCell);
    EXPECT_EQ(VALUE_NOT_SET_FLOAT, cell.frontAngle);
    EXPECT_EQ(static_cast<uint32_t>(CellType_Base), cell.cellType);
    ASSERT_TRUE(cell.hasConstructor);
    EXPECT_EQ(0u, cell.constructor.spawningPointIndex);
    EXPECT_EQ(ProvideEnergy_TransitiveCells, cell.constructor.provideEnergy);
    // One branch and one concatenation: the values of 2 belong to node 2 of the genome and do not
    // carry over to the seed.
    EXPECT_EQ(1, cell.constructor.numBranches);
    EXPECT_EQ(1, cell.constructor.numConcatenations);
    EXPECT_EQ(VALUE_NOT_SET_UINT64, cell.constructor.lastConstructedCellId);
    auto network = read(cell.neuralNetwork);
    // With identity functions and weights of zero the network is a neutral one, not a copy from a
    // node of the genome.
    EXPECT_EQ(ActivationFunction_Identity, network.activationFunctions[11]);
    EXPECT_FLOAT_EQ(0.0f, network.weights[0].getValue());

    auto creature = read(cell.creature);
    EXPECT_EQ(static_cast<uint32_t>(MutationState_Mutated), creature.mutationState);
    // The creature is made for this seed and descends from no other, so it has no ancestor
    // although its generation is 3.
    EXPECT_EQ(VALUE_NOT_SET_UINT64, creature.ancestorId);
    EXPECT_EQ(3u, creature.generation);
    EXPECT_EQ(5u, creature.lineageId);
    EXPECT_EQ(1u, creature.numCells);
    EXPECT_EQ(VALUE_NOT_SET_UINT64, creature.tag);
}

// Addresses must differ on every level, from the gene array over the nodes down to the signal
// entries, while the contents stay equal. A shared array would let a change of one genome reach
// the others. The two clones are also compared with each other, not just with the original.
TEST_F(NewEntitiesTest, clonedGenomesShareNothing)
{
    auto original = read(_fromTOs.genomes[0]);
    auto first = read(_new.clones[0]);
    auto second = read(_new.clones[1]);
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(original.id, first.id);
    EXPECT_NE(first.genes, second.genes);
    EXPECT_NE(original.genes, first.genes);
    auto firstGene = read(first.genes + 1);
    auto secondGene = read(second.genes + 1);
    EXPECT_NE(firstGene.nodes, secondGene.nodes);
    auto firstEntries = read(firstGene.nodes).cellTypeData.memory.signalEntries;
    auto originalEntries = read(read(original.genes + 1).nodes).cellTypeData.memory.signalEntries;
    EXPECT_NE(originalEntries, firstEntries);
    // The entries were copied and not merely allocated: 9 is the first channel of the second
    // entry.
    EXPECT_FLOAT_EQ(9.0f, read(firstEntries + 1).channels[0]);
    EXPECT_EQ(17u, read(first.genes).transitiveNumCells);
}

TEST_F(NewEntitiesTest, clonedCreatureDescendsFromTheOriginal)
{
    auto seedCreature = read(read(_new.seed).typeData.cell.creature);
    auto clone = read(_new.creatureClone);
    EXPECT_NE(seedCreature.id, clone.id);
    EXPECT_EQ(seedCreature.id, clone.ancestorId);
    // The seed's creature has generation 3, so the clone has 4.
    EXPECT_EQ(seedCreature.generation + 1, clone.generation);
    EXPECT_EQ(static_cast<uint32_t>(MutationState_NotMutated), clone.mutationState);
    // Unlike a cloned genome, a cloned creature keeps pointing to the same genome.
    EXPECT_EQ(seedCreature.genome, clone.genome);
    EXPECT_EQ(seedCreature.lineageId, clone.lineageId);
}

TEST_F(NewEntitiesTest, freeCellsAndEnergyParticlesStartWithTheirDefaults)
{
    auto freeCell = read(_new.freeCell);
    EXPECT_EQ(static_cast<uint32_t>(ObjectType_FreeCell), freeCell.type);
    EXPECT_FLOAT_EQ(2.5f, freeCell.getEnergy());
    EXPECT_EQ(0u, freeCell.typeData.freeCell.age);
    EXPECT_EQ(0, freeCell.numConnections);
    EXPECT_EQ(0, freeCell.flags);
    EXPECT_FLOAT_EQ(1.0f, freeCell.density);
    // The stiffness has no fixed default that could be compared, so only its range is checked.
    EXPECT_GE(freeCell.stiffness, 0.0f);
    EXPECT_LE(freeCell.stiffness, 1.0f);

    auto energy = read(_new.energy);
    EXPECT_FLOAT_EQ(7.0f, energy.energy);
    EXPECT_EQ(2, energy.color);
    EXPECT_EQ(0, energy.selected);
    // Ids must not repeat between different kinds of entities either.
    EXPECT_NE(freeCell.id, energy.id);
    EXPECT_EQ(6u, _data.entities.objects.getNumEntries_host()) << "three from transfer objects, the seed, the free cell, the built cell";
    // One particle came from the transfer objects and one from the second kernel.
    EXPECT_EQ(2u, _data.entities.energies.getNumEntries_host());
}

TEST_F(NewEntitiesTest, cellFromNodeIsUnderConstructionWithTheNodeProperties)
{
    auto object = read(_new.constructedCell);
    // Colour 7 and stiffness 0.75 come from two sources: the memory node and the gene around it.
    // Energy, activation time and creature are taken from the construction values.
    EXPECT_EQ(7, object.color);
    EXPECT_FLOAT_EQ(0.75f, object.stiffness);
    auto const& cell = object.typeData.cell;
    EXPECT_EQ(static_cast<uint32_t>(CellState_UnderConstruction), cell.cellState);
    EXPECT_FLOAT_EQ(40.0f, cell.usableEnergy);
    EXPECT_EQ(6u, cell.activationTime);
    EXPECT_EQ(_new.creatureClone, cell.creature);
    EXPECT_FALSE(cell.headCell);
    EXPECT_FALSE(cell.hasConstructor);
    ASSERT_EQ(static_cast<uint32_t>(CellType_Memory), cell.cellType);
    auto const& memory = cell.cellTypeData.memory;
    EXPECT_TRUE(memory.modeData.signalRecorder.readOnly);
    EXPECT_EQ(0, memory.modeData.signalRecorder.state);
    EXPECT_EQ(2, memory.modeData.signalRecorder.numWrittenSignalEntries);
    EXPECT_EQ(0, memory.modeData.signalRecorder.numReadSignalEntries);
    // Channel 2 of the first entry holds 3, so the cell reaches the entries recorded in its node.
    EXPECT_FLOAT_EQ(3.0f, read(memory.signalEntries).channels[2]);
}

// Every thread reserves its own slot, record and id; none may be handed out twice.
TEST_F(EntityFactoryTest, concurrentCreationsGetDistinctSlotsRecordsAndIds)
{
    auto numBefore = _data.entities.energies.getNumEntries_host();
    // 4 blocks of 16 threads give 64 new particles. Each block has its own factory, so distinct
    // results depend on the counters of the shared world and not on the factory.
    launchAndWait(cudaCreateEnergiesConcurrently, 4, 16, _data);

    auto numEnergies = _data.entities.energies.getNumEntries_host();
    ASSERT_EQ(numBefore + 64, numEnergies);
    std::vector<Energy*> particles(numEnergies);
    copyDeviceToHost(particles.data(), readDeviceValue(_data.entities.energies.data), sizeof(Energy*) * numEnergies);
    // Sets drop duplicates, so their size equals the number of particles only if no address and no
    // id occurs twice. The particle that existed before is included.
    std::set<Energy*> addresses;
    std::set<uint64_t> ids;
    for (auto particle : particles) {
        addresses.insert(particle);
        ids.insert(read(particle).id);
    }
    EXPECT_EQ(numEnergies, addresses.size());
    EXPECT_EQ(numEnergies, ids.size());
}
