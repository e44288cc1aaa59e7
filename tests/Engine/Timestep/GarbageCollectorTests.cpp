/*
 * Checks that the garbage collector removes null entries, moves the heap and leaves every checked
 * reference valid. Kernels with a single thread build a small world of objects, a creature, energy
 * particles and spawning points, and mark entries as removed by setting their pointers to null. A
 * test then calls the service, waits for the device and reads the arrays back. Compaction may
 * exchange buffers, so the current buffer addresses are read from the device whenever they are
 * needed.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "TimestepTestWorld.h"

namespace
{
    constexpr GpuSettings TestGpuSettings{.numBlocks = 16, .warpsPerFluidBlock = 1};
    // These counts are used both to build the world and to compute the expected heap size, so the
    // two stay in step.
    constexpr int NumMemoryEntries = 3;
    constexpr int NumNodesOfGene0 = 2;
    constexpr int NumNodesOfGene1 = 1;
    constexpr uint32_t SpawningPointGenomeCapacity = 2;

    // The size that an allocation takes on the heap: the next multiple of 32 strictly above the
    // requested size. 40 becomes 64, and 32 becomes 64 as well, since a full step is added even
    // without a remainder.
    uint64_t rounded(uint64_t sizeBytes)
    {
        return sizeBytes - sizeBytes % 32 + 32;
    }

    // A creature whose genome has two genes with a memory node, shared by the cells at the given indices;
    // three spawning points with one empty genome each; constructors on the cells.
    __global__ void cudaAddCreatureAndSpawningPoints(SimulationData data, int cellIndex1, int cellIndex2)
    {
        EntityFactory factory;
        factory.init(data);
        auto& heap = data.entities.heap;

        auto genome = factory.createEmptyGenome();
        genome->numGenes = 2;
        genome->genes = factory.createEmptyGenes(2);
        int const numNodes[2] = {NumNodesOfGene0, NumNodesOfGene1};
        for (int g = 0; g < 2; ++g) {
            auto& gene = genome->genes[g];
            // The memset has to come before the fields are set, as it would wipe the node count
            // and the pointer.
            memset(&gene, 0, sizeof(Gene));
            gene.numNodes = numNodes[g];
            gene.nodes = factory.createEmptyNodes(numNodes[g]);
            for (int n = 0; n < numNodes[g]; ++n) {
                memset(&gene.nodes[n], 0, sizeof(Node));
                gene.nodes[n].cellType = CellType_Base;
            }
        }
        auto& memoryNode = genome->genes[0].nodes[1];
        memoryNode.cellType = CellType_Memory;
        memoryNode.cellTypeData.memory.numSignalEntries = NumMemoryEntries;
        memoryNode.cellTypeData.memory.signalEntries = heap.getTypedSubArray<SignalEntryGenome>(NumMemoryEntries);
        // Marks the last entry rather than the first, so that the test notices when the array is
        // not copied in full.
        memoryNode.cellTypeData.memory.signalEntries[2].channels[0] = 0.75f;

        auto creature = factory.createEmptyCreature();
        creature->genome = genome;
        creature->numCells = 2;
        creature->lineageId = 7;

        // Spawning point 0 is removed in the cleanup test, which makes the first constructor's
        // index a lost one. Point 2 then moves up to index 1, and the second constructor has to
        // follow it.
        uint32_t const spawningPointIndices[2] = {0, 2};
        int const cellIndices[2] = {cellIndex1, cellIndex2};
        for (int i = 0; i < 2; ++i) {
            auto& cell = data.entities.objects.at(cellIndices[i])->getCell();
            cell.creature = creature;
            cell.neuralNetwork = heap.getTypedSubArray<NeuralNet>(1);
            memset(cell.neuralNetwork, 0, sizeof(NeuralNet));
            // The biases 1 and 2 tell the two networks apart after they have been moved.
            cell.neuralNetwork->biases[0] = static_cast<float>(i + 1);
            cell.hasConstructor = true;
            cell.constructor.spawningPointIndex = spawningPointIndices[i];
            cell.constructor.offspringCreature = creature;
        }

        for (int i = 0; i < 3; ++i) {
            auto point = heap.getTypedSubArray<SpawningPoint>(1);
            memset(point, 0, sizeof(SpawningPoint));
            point->id = 100 + i;
            point->genomeCapacity = SpawningPointGenomeCapacity;
            point->numGenomes = 1;
            // Room for two genomes, of which one is filled in. The heap is charged for the
            // capacity, and the expected heap size counts it that way.
            point->genomes = heap.getTypedSubArray<SpawningPointGenome>(SpawningPointGenomeCapacity);
            point->genomes[0] = SpawningPointGenome{factory.createEmptyGenome(), 11u + i, 3};
            data.entities.spawningPoints.getNewElement() = point;
        }
    }

    __global__ void cudaRemoveEntries(SimulationData data, int objectIndex, int energyIndex, int spawningPointIndex)
    {
        data.entities.objects.at(objectIndex) = nullptr;
        data.entities.energies.at(energyIndex) = nullptr;
        data.entities.spawningPoints.at(spawningPointIndex) = nullptr;
    }

    // Lets a case clear an entry in one array and leave the other untouched.
    constexpr int NoEntry = -1;

    __global__ void cudaClearEntries(SimulationData data, int objectIndex, int energyIndex)
    {
        if (objectIndex != NoEntry) {
            data.entities.objects.at(objectIndex) = nullptr;
        }
        if (energyIndex != NoEntry) {
            data.entities.energies.at(energyIndex) = nullptr;
        }
    }

    // Entry i is null when (i % period == phase) == nullOnPhase, otherwise it stands for &targets[i]; compaction
    // only moves the pointers, never reads through them.
    __host__ __device__ bool isNullEntry(int index, int period, int phase, bool nullOnPhase)
    {
        // With period 3, phase 0 and nullOnPhase set, entries 0, 3, 6 and so on are null. With
        // nullOnPhase unset the choice is reversed: period 200 and phase 101 keep nothing but
        // entry 101 of 200.
        return (index % period == phase) == nullOnPhase;
    }

    // Must run with one thread, so that entry i ends up at index i and the expected order is
    // known.
    __global__ void cudaFillObjectPointers(SimulationData data, Object* targets, int numEntries, int period, int phase, bool nullOnPhase)
    {
        for (int i = 0; i < numEntries; ++i) {
            data.entities.objects.getNewElement() = isNullEntry(i, period, phase, nullOnPhase) ? nullptr : targets + i;
        }
    }
}

class GarbageCollectorTests : public TimestepTestWorld
{
protected:
    void SetUp() override
    {
        TimestepTestWorld::SetUp();
        GarbageCollectorKernelsService::get().init();
    }

    void TearDown() override
    {
        // Shuts down in the reverse order of SetUp: the service goes before the world that it was
        // set up on.
        GarbageCollectorKernelsService::get().shutdown();
        TimestepTestWorld::TearDown();
    }

    // Reads the heap's base address anew on each call, because a compaction may make another
    // buffer the current one. The range ends at the used bytes, not at the capacity, so a pointer
    // left over from the old heap is recognized.
    bool isInCurrentHeap(void const* pointer) const
    {
        auto base = reinterpret_cast<uint8_t const*>(readDeviceValue(_data.entities.heap.data));
        auto address = reinterpret_cast<uint8_t const*>(pointer);
        return address >= base && address < base + _data.entities.heap.getNumBytes_host();
    }

    // Solids 0 - 1 - 2 connected, an unconnected solid 3, cells 4 - 5 of one creature.
    void createWorld()
    {
        addObjects({
            {.type = ObjectType_Solid, .pos = {10, 10}, .energy = 1},
            {.type = ObjectType_Solid, .pos = {11, 10}, .energy = 2},
            {.type = ObjectType_Solid, .pos = {11, 11}, .energy = 3},
            {.type = ObjectType_Solid, .pos = {30, 30}, .energy = 4},
            {.type = ObjectType_Cell, .pos = {40, 40}, .energy = 50},
            {.type = ObjectType_Cell, .pos = {41, 40}, .energy = 60},
        });
        connect({{0, 1}, {1, 2}, {4, 5}});
        // The kernel looks up objects 4 and 5 and treats them as cells, so they have to be in the
        // array by now.
        launchAndWait(cudaAddCreatureAndSpawningPoints, 1, 1, _data, 4, 5);
        addEnergy({5, 5}, {0, 0}, 10, 1);
        addEnergy({6, 5}, {0, 0}, 20, 1);
        addEnergy({7, 5}, {0, 0}, 30, 1);
    }
};

TEST_F(GarbageCollectorTests, cleanupAfterDataManipulationCompactsArraysAndHeapWithValidReferences)
{
    createWorld();
    auto objectsBefore = readObjects();
    // Removes the unconnected solid, so that no connection is left pointing to it, the particle
    // with 20 units and the first spawning point.
    launchAndWait(cudaRemoveEntries, 1, 1, _data, 3, 1, 0);

    GarbageCollectorKernelsService::get().cleanupAfterDataManipulation(TestGpuSettings, _data);
    checkForCudaError(GpuRuntime::synchronizeDevice());

    auto pointers = readObjectPointers();
    ASSERT_EQ(5u, pointers.size());
    std::map<Object const*, Object> objectsByAddress;
    std::set<uint64_t> ids;
    for (auto pointer : pointers) {
        // Asserted before the object is read, as the next line follows the pointer on the device.
        ASSERT_TRUE(isInCurrentHeap(pointer));
        auto object = readDeviceValue(pointer);
        objectsByAddress.emplace(pointer, object);
        ids.insert(object.id);
    }
    EXPECT_EQ((std::set<uint64_t>{objectsBefore[0].id, objectsBefore[1].id, objectsBefore[2].id, objectsBefore[4].id, objectsBefore[5].id}), ids);

    std::set<Creature*> creatures;
    for (auto const& [address, object] : objectsByAddress) {
        // A connection must lead to the new address of an object in the array, and the partner
        // must point back to the new address of this one. Connections that still held old
        // addresses would not be found in the map.
        for (int i = 0; i < object.numConnections; ++i) {
            auto partner = objectsByAddress.find(object.connections[i].object);
            ASSERT_NE(objectsByAddress.end(), partner) << "connection to an object outside the array";
            EXPECT_NE(-1, partner->second.getConnectionIndex(address));
        }
        if (object.type == ObjectType_Cell) {
            auto const& cell = object.getCell();
            creatures.insert(cell.creature);
            EXPECT_TRUE(isInCurrentHeap(cell.neuralNetwork));
            EXPECT_EQ(nullptr, cell.constructor.offspringCreature);
            auto network = readDeviceValue(cell.neuralNetwork);
            // The network with bias 2 belongs to the constructor whose index went from 2 to 1, the
            // one with bias 1 to the constructor that lost its spawning point. This shows that
            // cell, network and index still belong together.
            EXPECT_EQ(cell.constructor.spawningPointIndex == 1 ? 2.0f : 1.0f, network.biases[0]);
            EXPECT_TRUE(cell.constructor.spawningPointIndex == 1 || cell.constructor.spawningPointIndex == SPAWNING_POINT_INDEX_LOST);
        }
    }
    // Both cells shared one creature, so it must have been copied once and not once per cell.
    ASSERT_EQ(1u, creatures.size());
    auto creature = readDeviceValue(*creatures.begin());
    EXPECT_TRUE(isInCurrentHeap(*creatures.begin()));
    EXPECT_TRUE(isInCurrentHeap(creature.genome));
    auto genome = readDeviceValue(creature.genome);
    auto gene0 = readDeviceValue(genome.genes);
    auto memoryNode = readDeviceValue(gene0.nodes + 1);
    EXPECT_TRUE(isInCurrentHeap(memoryNode.cellTypeData.memory.signalEntries));
    EXPECT_EQ(0.75f, readDeviceValue(memoryNode.cellTypeData.memory.signalEntries + 2).channels[0]);

    auto energies = readEnergies();
    ASSERT_EQ(2u, energies.size());
    // 10 + 30 remain after the particle with 20 is gone; the sum leaves their order open.
    EXPECT_EQ(40.0f, energies[0].energy + energies[1].energy);

    std::vector<SpawningPoint*> pointPointers(_data.entities.spawningPoints.getNumEntries_host());
    copyDeviceToHost(pointPointers.data(), readDeviceValue(_data.entities.spawningPoints.data), pointPointers.size() * sizeof(void*));
    ASSERT_EQ(2u, pointPointers.size());
    for (int i = 0; i < 2; ++i) {
        auto point = readDeviceValue(pointPointers[i]);
        EXPECT_EQ(101u + i, point.id) << "spawning points keep their order";
        EXPECT_TRUE(isInCurrentHeap(readDeviceValue(point.genomes).genome));
    }

    // The size must match to the byte, so a survivor copied twice or a removed entry carried along
    // would show. Each array counts as one allocation: the two genes are rounded together, not one
    // by one.
    auto expectedHeapBytes = 2 * rounded(sizeof(Energy))
        + 2 * (rounded(sizeof(SpawningPoint)) + rounded(SpawningPointGenomeCapacity * sizeof(SpawningPointGenome)) + rounded(sizeof(Genome)))
        + rounded(sizeof(Genome)) + rounded(2 * sizeof(Gene)) + rounded(NumNodesOfGene0 * sizeof(Node)) + rounded(NumNodesOfGene1 * sizeof(Node))
        + rounded(NumMemoryEntries * sizeof(SignalEntryGenome)) + rounded(sizeof(Creature)) + 5 * rounded(sizeof(Object)) + 2 * rounded(sizeof(NeuralNet));
    EXPECT_EQ(expectedHeapBytes, _data.entities.heap.getNumBytes_host());
}

TEST_F(GarbageCollectorTests, heapIsCompactedAfterATimestepOnlyWhenMoreThanHalfFull)
{
    createWorld();
    auto capacity = _data.entities.heap.getCapacity_host();
    struct Case
    {
        uint64_t numBytes;
        bool compacted;
    };
    // The limit is exclusive: for a capacity of 1000, a heap with 500 used bytes is left alone and
    // one with 501 is compacted.
    for (auto const& testCase : {Case{capacity / 2, false}, Case{capacity / 2 + 1, true}}) {
        SCOPED_TRACE(testCase.numBytes);
        // Moves just the fill level, without allocating anything. A compaction then brings it back
        // to what the world really needs.
        _data.entities.heap.setNumBytes_host(testCase.numBytes);
        GarbageCollectorKernelsService::get().cleanupAfterTimestep(TestGpuSettings, _data);
        checkForCudaError(GpuRuntime::synchronizeDevice());

        EXPECT_EQ(!testCase.compacted, _data.entities.heap.getNumBytes_host() == testCase.numBytes);
        EXPECT_EQ(6u, readObjects().size());
        for (auto pointer : readObjectPointers()) {
            // Without compaction the fill level equals capacity / 2, so the second condition is
            // false as expected. After a compaction the level must lie below that and the objects
            // must be in the current heap.
            EXPECT_EQ(testCase.compacted, isInCurrentHeap(pointer) && _data.entities.heap.getNumBytes_host() < capacity / 2);
        }
    }
}

// An array without a removed entry keeps its buffer; the other one is compacted into the spare buffer.
TEST_F(GarbageCollectorTests, cleanupAfterATimestepCopiesOnlyTheArraysWithRemovedEntries)
{
    createWorld();
    struct Case
    {
        char const* name;
        int removedObject;
        int removedEnergy;
    };
    // The cases build on each other in one world, so an index refers to the array as the previous
    // cases left it.
    Case const cases[] = {
        {"nothing removed", NoEntry, NoEntry},
        {"an object removed", 3, NoEntry},
        {"an energy particle removed", NoEntry, 1},
        {"nothing removed after removals", NoEntry, NoEntry},
        {"both removed", 0, 0},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Taken before the kernel sets entries to null, so that the expected result can be derived
        // from the full arrays.
        auto objectsBefore = readObjectPointers();
        auto energiesBefore = readEnergies();
        auto objectBuffer = readDeviceValue(_data.entities.objects.data);
        auto energyBuffer = readDeviceValue(_data.entities.energies.data);
        launchAndWait(cudaClearEntries, 1, 1, _data, testCase.removedObject, testCase.removedEnergy);

        GarbageCollectorKernelsService::get().cleanupAfterTimestep(TestGpuSettings, _data);
        checkForCudaError(GpuRuntime::synchronizeDevice());

        auto expectedObjects = objectsBefore;
        if (testCase.removedObject != NoEntry) {
            expectedObjects.erase(expectedObjects.begin() + testCase.removedObject);
        }
        // Compares addresses, not contents: the survivors stay where they are in memory, and just
        // the array of pointers is closed up.
        EXPECT_EQ(expectedObjects, readObjectPointers());
        EXPECT_EQ(energiesBefore.size() - (testCase.removedEnergy != NoEntry ? 1 : 0), readEnergies().size());
        // The buffer address must be the same exactly when nothing was removed; a needless copy
        // fails the test as much as a missing one.
        EXPECT_EQ(testCase.removedObject == NoEntry, readDeviceValue(_data.entities.objects.data) == objectBuffer);
        EXPECT_EQ(testCase.removedEnergy == NoEntry, readDeviceValue(_data.entities.energies.data) == energyBuffer);
    }
}

TEST_F(GarbageCollectorTests, copyAndSwapArraysKeepTheWorld)
{
    createWorld();
    auto objectsBefore = readObjects();
    GarbageCollectorKernelsService::get().copyArrays(TestGpuSettings, _data);
    GarbageCollectorKernelsService::get().swapArrays(TestGpuSettings, _data);
    checkForCudaError(GpuRuntime::synchronizeDevice());

    auto objects = readObjects();
    ASSERT_EQ(objectsBefore.size(), objects.size());
    // Multisets ignore the order but still count duplicates, so an object copied twice in place of
    // another would be noticed.
    std::multiset<uint64_t> idsBefore, ids;
    for (size_t i = 0; i < objects.size(); ++i) {
        idsBefore.insert(objectsBefore[i].id);
        ids.insert(objects[i].id);
    }
    EXPECT_EQ(idsBefore, ids);
    for (auto pointer : readObjectPointers()) {
        auto object = readDeviceValue(pointer);
        for (int i = 0; i < object.numConnections; ++i) {
            // The connections must lead to the copied objects, not to those in the heap that was
            // swapped out.
            EXPECT_TRUE(isInCurrentHeap(object.connections[i].object));
        }
    }
    EXPECT_EQ(3u, readEnergies().size());
}

// The survivors keep their order although the workers run the blocks in any order, so that neighbouring
// objects stay neighbours in memory from step to step.
TEST_F(GarbageCollectorTests, pointerCompactionKeepsEverySurvivorOnceAndInOrder)
{
    struct Case
    {
        int numBlocks;
        int numEntries;
        int period;
        int phase;
        bool nullOnPhase;
    };
    // A remainder is never -1, so with nullOnPhase set no entry becomes null.
    constexpr int NoPhase = -1;
    auto const numBlocks = TestGpuSettings.numBlocks;
    // The sizes vary how full a block's share is: 1600 entries are 100 per block, 16 * 64 and 16 *
    // 65 are 64 and 65, while 1999 does not divide evenly. 1024 blocks get fewer than 2 entries
    // each on average. The patterns include no null, nothing but nulls and a single survivor.
    Case const cases[] = {
        {1, 200, 3, 0, true},
        {1, 200, 1, NoPhase, true},
        {1, 200, 200, 101, false},
        {numBlocks, 1600, 3, 0, true},
        {numBlocks, 1600, 3, 2, true},
        {numBlocks, 1600, 1, NoPhase, true},
        {numBlocks, 1600, 1, 0, true},
        {numBlocks, 1600, 1600, 777, false},
        {numBlocks, 1600, 100, 0, false},
        {numBlocks, 1600, 2, 1, true},
        {numBlocks, 1999, 7, 3, true},
        {numBlocks, 16 * 65, 3, 1, true},
        {numBlocks, 16 * 64 + 8, 5, 0, true},
        {numBlocks, 16 * 64, 4, 0, true},
        {1024, 2000, 5, 2, true},
        {250, 2000, 1, NoPhase, true},
    };
    // Sized for the largest case with 2000 entries. The kernel merely computes addresses within
    // this host memory.
    std::vector<Object> targets(2000);
    for (auto const& testCase : cases) {
        SCOPED_TRACE(
            "blocks " + std::to_string(testCase.numBlocks) + ", entries " + std::to_string(testCase.numEntries) + ", period " + std::to_string(testCase.period)
            + " phase " + std::to_string(testCase.phase) + (testCase.nullOnPhase ? " null" : " kept"));
        // Drops the pointers of the previous case, as the kernel appends to the array.
        _data.entities.objects.setNumEntries_host(0);
        launchAndWait(cudaFillObjectPointers, 1, 1, _data, targets.data(), testCase.numEntries, testCase.period, testCase.phase, testCase.nullOnPhase);

        // Takes the number of blocks directly, so a case can use 1, 250 or 1024 instead of the 16
        // of the test settings.
        GarbageCollectorKernelsService::get().cleanupAfterPreviewTimestep(nullptr, testCase.numBlocks, _data);
        checkForCudaError(GpuRuntime::synchronizeDevice());

        std::vector<Object*> survivors;
        for (int index = 0; index < testCase.numEntries; ++index) {
            if (!isNullEntry(index, testCase.period, testCase.phase, testCase.nullOnPhase)) {
                survivors.push_back(targets.data() + index);
            }
        }
        // Comparing the vectors covers missing, duplicate and reordered survivors at once, since
        // the expected ones were collected in index order.
        EXPECT_EQ(survivors, readObjectPointers());
    }
}
