/*
 * Runs the statistics update on a small device world and compares the records read back with
 * totals worked out by hand. Test kernels create the creatures and their genomes, add accumulated
 * values for a creature, or fill the accumulator map with keys. After that, update() runs the
 * service over the world and returns the raw data. Creatures have to be created before the cells,
 * because a cell takes the device pointer of its creature. The accumulator keeps its state between
 * updates, so the order of accumulating and updating decides what a test sees.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "Engine/Impl/StatisticsKernelsService.h"
#include "TimestepTestWorld.h"

namespace
{
    constexpr GpuSettings TestGpuSettings{.numBlocks = 16, .warpsPerFluidBlock = 1};

    // Copied to the device as raw bytes, so it must stay a plain record. The tests fill it by
    // position: {7, 2, 5, 1, 0} is lineage 7, mask 2, generation 5, one cell, genome 0.
    struct TestCreature
    {
        uint32_t lineageId;
        uint32_t customizationMask;
        uint32_t generation;
        // Stated by the test and not derived from the cells it adds. The expected sumNumCells
        // follow this number, even where a test adds just one cell for a creature with 2.
        uint32_t numCells;
        // Must be 0 or 1, as the kernel builds two genomes and does not check the index.
        int genomeIndex;
    };

    // Must be launched with one block and one thread: the loops are not partitioned, so each
    // further thread would create its own set and overwrite the pointers. The result array needs
    // room for numCreatures pointers.
    __global__ void cudaCreateCreatures(SimulationData data, TestCreature const* creatures, int numCreatures, Creature** result)
    {
        EntityFactory factory;
        factory.init(data);
        Genome* genomes[2];
        // Different node counts make the sums telling: genome 0 shared by two creatures gives 3
        // nodes if counted once and 6 if counted twice.
        int const numNodes[2] = {3, 2};
        for (int i = 0; i < 2; ++i) {
            genomes[i] = factory.createEmptyGenome();
            genomes[i]->numGenes = 1;
            genomes[i]->genes = factory.createEmptyGenes(1);
            // Has to come before the node count and node pointer are set, or it would wipe them.
            memset(genomes[i]->genes, 0, sizeof(Gene));
            genomes[i]->genes[0].numNodes = numNodes[i];
            genomes[i]->genes[0].nodes = factory.createEmptyNodes(numNodes[i]);
            memset(&genomes[i]->mutationRates, 0, sizeof(MutationRates));
        }
        // The one rate that is not zero. The test of the known world expects a mean of 0.01 from
        // it, which is 0.27 / 27.
        genomes[0]->mutationRates.neuronMutation1.nodeProbability = 0.27f;
        for (int i = 0; i < numCreatures; ++i) {
            auto creature = factory.createEmptyCreature();
            creature->lineageId = creatures[i].lineageId;
            creature->genomeColorBitset = creatures[i].customizationMask;
            creature->generation = creatures[i].generation;
            creature->numCells = creatures[i].numCells;
            // Creatures with the same index share one genome by pointer; nothing is copied.
            creature->genome = genomes[creatures[i].genomeIndex];
            result[i] = creature;
        }
    }

    // Launched with a single thread, so each launch books one created creature and adds each
    // amount once. The values are booked under the lineage and mask that the creature holds at
    // that moment.
    __global__ void cudaAccumulate(SimulationStatistics statistics, Creature const* creature, float mutations, float attackEnergy)
    {
        statistics.incCreatedCreature(creature);
        statistics.addMutations(creature, mutations);
        statistics.addAttackedEnergy(creature, attackEnergy);
        statistics.addMuscleActivity(creature, 0.5f);
    }

    // Keys of lineages 1000, 1001, ... in the current accumulator map.
    __global__ void cudaFillAccumulator(SimulationStatistics statistics, int numKeys)
    {
        // The threads share the indexes between them, and endIndex is inclusive. The keys get mask
        // 0 and lineage ids from 1000 up, so they cannot meet the small ids that the tests give to
        // creatures.
        auto partition = calcSystemThreadPartition(numKeys);
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            LineageTable::findOrInsert(
                statistics.getCurrentAccumulatorMap(),
                statistics.getCurrentAccumulatorCount(),
                statistics.getCurrentAccumulatorClaimedSlots(),
                LineageTable::makeKey(1000 + index, 0));
        }
    }
}

class StatisticsTests : public TimestepTestWorld
{
protected:
    void SetUp() override
    {
        // The world is set up before the statistics take their device memory; TearDown goes the
        // other way round.
        TimestepTestWorld::SetUp();
        _statistics.init();
    }

    void TearDown() override
    {
        if (isDeviceMemoryValid()) {
            _statistics.free();
        }
        TimestepTestWorld::TearDown();
    }

    // Returns device pointers in the order of the input. The host must not dereference them; they
    // serve as the creature of a TestObject, as kernel arguments, or for readDeviceValue and
    // writeDeviceValue.
    std::vector<Creature*> createCreatures(std::vector<TestCreature> const& creatures)
    {
        TestCreature* deviceCreatures = nullptr;
        Creature** deviceResult = nullptr;
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.acquireMemory(creatures.size(), deviceCreatures);
        memoryManager.acquireMemory(creatures.size(), deviceResult);
        copyHostToDevice(deviceCreatures, creatures.data(), creatures.size() * sizeof(TestCreature));
        launchAndWait(cudaCreateCreatures, 1, 1, _data, deviceCreatures, static_cast<int>(creatures.size()), deviceResult);
        std::vector<Creature*> result(creatures.size());
        copyDeviceToHost(result.data(), deviceResult, result.size() * sizeof(Creature*));
        // Just the two transfer buffers are released. The creatures stay in the world, and the
        // launch has already finished with the buffers.
        memoryManager.freeMemory(deviceCreatures);
        memoryManager.freeMemory(deviceResult);
        return result;
    }

    StatisticsRawData update()
    {
        StatisticsKernelsService::get().updateStatistics(TestGpuSettings, _data, _statistics);
        // Waits for the device and reports its errors before the results are read, so the returned
        // data belongs to this update.
        checkForCudaError(GpuRuntime::synchronizeDevice());
        return _statistics.getStatistics();
    }

    // Tells which of the two accumulator maps is in use. It is 0 after init and 1 after the first
    // collection, and it is the second control word on the device.
    uint32_t readCurrentMapIndex() const
    {
        uint32_t controlWords[2];
        copyDeviceToHost(controlWords, _statistics.controlWords, sizeof(controlWords));
        return controlWords[1];
    }

    // Kernels receive this object by value, so what they accumulate lands in the device memory it
    // refers to and is visible to later launches.
    SimulationStatistics _statistics;
};

TEST_F(StatisticsTests, emptyWorldHasNoCountsAndNoLineages)
{
    auto statistics = update();
    // The counts are unsigned, so a sum of zero stands for three zeros.
    EXPECT_EQ(0u, statistics.counters.numCells + statistics.counters.numSolids + statistics.counters.numEnergyParticles);
    EXPECT_EQ(0.0, statistics.counters.totalEnergy);
    EXPECT_TRUE(statistics.lineages.empty());
    EXPECT_TRUE(statistics.lineageCustomizations.empty());
}

TEST_F(StatisticsTests, knownWorldIsCountedByTypeAndLineage)
{
    // A (lineage 7, mask 1) with two cells and B (lineage 7, mask 2) share genome 0; C (lineage 9) has genome 1.
    auto creatures = createCreatures({{7, 1, 2, 2, 0}, {7, 2, 5, 1, 0}, {9, 1, 1, 1, 1}, {11, 1, 1, 0, 1}});
    // The first four entries are not cells, hence the + 4 to get from the first new object to the
    // first cell of A.
    auto firstCell = addObjects({
                         {.type = ObjectType_Solid, .pos = {1, 1}, .energy = 1},
                         {.type = ObjectType_Solid, .pos = {2, 1}, .energy = 2},
                         {.type = ObjectType_Fluid, .pos = {3, 1}, .energy = 3},
                         {.type = ObjectType_FreeCell, .pos = {4, 1}, .energy = 4},
                         {.type = ObjectType_Cell, .pos = {5, 1}, .energy = 6, .rawEnergy = 4, .creature = creatures[0]},
                         {.type = ObjectType_Cell, .pos = {6, 1}, .energy = 20, .creature = creatures[0]},
                         {.type = ObjectType_Cell, .pos = {7, 1}, .energy = 30, .creature = creatures[1]},
                         {.type = ObjectType_Cell, .pos = {8, 1}, .energy = 40, .creature = creatures[2]},
                     })
        + 4;
    addEnergy({1, 2}, {0, 0}, 5, 0);
    addEnergy({2, 2}, {0, 0}, 6, 0);

    // A copy of B with mask 4 that no cell refers to. It gives lineage 7 accumulated values under
    // a mask without a living creature.
    DeviceValue<Creature> creatureWithDeadMask;
    auto deadMaskCreature = readDeviceValue(creatures[1]);
    deadMaskCreature.genomeColorBitset = 4;
    writeDeviceValue(creatureWithDeadMask.get(), deadMaskCreature);
    launchAndWait(cudaAccumulate, 1, 1, _statistics, creatures[0], 1.5f, 2.0f);
    launchAndWait(cudaAccumulate, 1, 1, _statistics, creatureWithDeadMask.get(), 0.25f, 0.0f);
    // Lineage 11 has a creature but no cell in the world, so its 9.0 must not show up in any
    // record.
    launchAndWait(cudaAccumulate, 1, 1, _statistics, creatures[3], 9.0f, 9.0f);

    auto statistics = update();

    auto const& counters = statistics.counters;
    EXPECT_EQ(2u, counters.numSolids);
    EXPECT_EQ(1u, counters.numFluids);
    EXPECT_EQ(1u, counters.numFreeCells);
    EXPECT_EQ(4u, counters.numCells);
    EXPECT_EQ(2u, counters.numEnergyParticles);
    // Objects 1 + 2 + 3 + 4 = 10, cells (6 + 4) + 20 + 30 + 40 = 100, energy particles 5 + 6 = 11.
    // The raw energy of a cell counts too.
    EXPECT_DOUBLE_EQ(121.0, counters.totalEnergy);

    auto objects = readObjects();
    // The records come sorted by lineage and then by mask: (7, 1), (7, 2), (7, 4), (9, 1). The
    // checks below rely on this order.
    ASSERT_EQ(4u, statistics.lineageCustomizations.size());
    auto const& a = statistics.lineageCustomizations[0];
    EXPECT_EQ(7u, a.lineageId);
    EXPECT_EQ(1u, a.customizationMask);
    EXPECT_EQ(1u, a.numCreatures);
    EXPECT_EQ(2u, a.sumNumCells);
    EXPECT_EQ(2u, a.sumGenerations);
    EXPECT_DOUBLE_EQ(30.0, a.energy);
    // Either cell of A may stand for it, whereas B has a single cell and can be checked exactly.
    EXPECT_TRUE(a.representativeCellId == objects[firstCell].id || a.representativeCellId == objects[firstCell + 1].id);
    EXPECT_EQ(1u, a.createdCreatures);
    EXPECT_DOUBLE_EQ(1.5, a.accumulatedMutations);
    EXPECT_DOUBLE_EQ(2.0, a.accumulatedAttackEnergy);
    auto const& b = statistics.lineageCustomizations[1];
    EXPECT_EQ(2u, b.customizationMask);
    EXPECT_EQ(objects[firstCell + 2].id, b.representativeCellId);
    // Whether the shared genome is booked under A or B is left open, so this and the next two
    // checks add both records.
    EXPECT_EQ(1u, a.numGenomes + b.numGenomes) << "a shared genome counts once";
    EXPECT_EQ(3u, a.sumGenomeNodes + b.sumGenomeNodes);
    EXPECT_NEAR(0.01, a.sumMeanMutationRates + b.sumMeanMutationRates, 1e-6);
    auto const& deadMask = statistics.lineageCustomizations[2];
    EXPECT_EQ(4u, deadMask.customizationMask);
    EXPECT_EQ(0u, deadMask.numCreatures);
    EXPECT_DOUBLE_EQ(0.25, deadMask.accumulatedMutations);
    EXPECT_EQ(9u, statistics.lineageCustomizations[3].lineageId);

    ASSERT_EQ(2u, statistics.lineages.size());
    auto const& lineage7 = statistics.lineages[0];
    EXPECT_EQ(7u, lineage7.lineageId);
    // The masks of the living creatures combined, 1 | 2 = 3. Mask 4 has accumulated values but no
    // creature and stays out.
    EXPECT_EQ(3u, lineage7.customizationMask);
    EXPECT_EQ(2u, lineage7.numCreatures);
    EXPECT_EQ(3u, lineage7.sumNumCells);
    EXPECT_DOUBLE_EQ(60.0, lineage7.energy);
    EXPECT_EQ(5u, lineage7.maxGeneration);
    // The cell of B, which is also the creature with the highest generation of the lineage, 5
    // against 2.
    EXPECT_EQ(objects[firstCell + 2].id, lineage7.representativeCellId);
    // One creation booked for A and one for mask 4: accumulated values of a dead mask still count
    // for its living lineage.
    EXPECT_EQ(2u, lineage7.createdCreatures);
    EXPECT_DOUBLE_EQ(1.5 + 0.25, lineage7.accumulatedMutations);
    EXPECT_EQ(9u, statistics.lineages[1].lineageId);
    EXPECT_DOUBLE_EQ(40.0, statistics.lineages[1].energy);
}

// Checks both sides of the threshold: 131072 keys are left alone, and one more key triggers the
// collection.
TEST_F(StatisticsTests, accumulatorIsCollectedOnlyWhenMoreThanHalfFull)
{
    for (auto numKeys : {131072, 131073}) {
        SCOPED_TRACE(numKeys);
        // Each round needs an empty accumulator. The fixture is already set up on entry, so it is
        // torn down first, and the last round is left for the framework to tear down.
        TearDown();
        SetUp();
        launchAndWait(cudaFillAccumulator, 64, 64, _statistics, numKeys);
        EXPECT_EQ(numKeys > 131072, _statistics.needsLineageAccumulatorGC());

        update();

        EXPECT_EQ(numKeys > 131072 ? 1u : 0u, readCurrentMapIndex());
        // Zero in both rounds, for different reasons: without a collection map 1 is not used, and
        // with one there is no living lineage whose key could be carried over.
        auto otherCount = readDeviceValue(_statistics.accumulatorMap1Count);
        EXPECT_EQ(0u, otherCount) << "keys of dead lineages are dropped";
    }
}

TEST_F(StatisticsTests, laterUpdateCountsOnlyTheLineagesAliveThen)
{
    auto creatures = createCreatures({{7, 1, 2, 2, 0}, {9, 1, 1, 1, 1}});
    addObjects({
        {.type = ObjectType_Cell, .pos = {5, 1}, .energy = 6, .creature = creatures[0]},
        {.type = ObjectType_Cell, .pos = {6, 1}, .energy = 10, .creature = creatures[1]},
    });
    launchAndWait(cudaAccumulate, 1, 1, _statistics, creatures[0], 1.5f, 2.0f);
    update();

    auto movedCreature = readDeviceValue(creatures[0]);
    // The cell still points to this creature, so its cell and energy now belong to lineage 8, and
    // lineage 7 is left without a creature.
    movedCreature.lineageId = 8;
    writeDeviceValue(creatures[0], movedCreature);
    update();
    auto statistics = update();

    struct ExpectedLineage
    {
        uint32_t lineageId;
        uint32_t numCreatures;
        uint64_t sumNumCells;
        double energy;
        uint64_t createdCreatures;
    };
    // Lineage 8 shows 0 created creatures because the creation was booked under lineage 7 and does
    // not move with the creature. Its cell sum is 2, as stated by the creature, although it has
    // one cell here.
    std::vector<ExpectedLineage> const expected = {{8, 1, 2, 6.0, 0}, {9, 1, 1, 10.0, 0}};
    ASSERT_EQ(expected.size(), statistics.lineageCustomizations.size()) << "lineage 7 has no creature any more";
    for (size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].lineageId);
        auto const& record = statistics.lineageCustomizations[index];
        EXPECT_EQ(expected[index].lineageId, record.lineageId);
        EXPECT_EQ(expected[index].numCreatures, record.numCreatures);
        EXPECT_EQ(expected[index].sumNumCells, record.sumNumCells);
        EXPECT_DOUBLE_EQ(expected[index].energy, record.energy);
        EXPECT_EQ(expected[index].createdCreatures, record.createdCreatures);
    }
}

TEST_F(StatisticsTests, accumulatedValuesOfALivingLineageSurviveTheCollection)
{
    auto creatures = createCreatures({{7, 1, 2, 2, 0}});
    addObjects({{.type = ObjectType_Cell, .pos = {5, 1}, .energy = 6, .creature = creatures[0]}});
    launchAndWait(cudaFillAccumulator, 64, 64, _statistics, 131072);
    // The key of the creature comes on top of the 131072 filler keys, which makes 131073 and just
    // passes the threshold.
    launchAndWait(cudaAccumulate, 1, 1, _statistics, creatures[0], 1.5f, 2.0f);
    ASSERT_TRUE(_statistics.needsLineageAccumulatorGC());

    update();
    ASSERT_EQ(1u, readCurrentMapIndex());
    // Of all keys only that of lineage 7 is carried over, since the filler lineages have no
    // creatures.
    EXPECT_EQ(1u, readDeviceValue(_statistics.accumulatorMap1Count));
    // Goes to map 1 and must add to the carried values: 1 + 1 creations, 1.5 + 0.5 mutations, 2.0
    // + 1.0 attack energy.
    launchAndWait(cudaAccumulate, 1, 1, _statistics, creatures[0], 0.5f, 1.0f);
    auto statistics = update();

    ASSERT_EQ(1u, statistics.lineageCustomizations.size());
    auto const& record = statistics.lineageCustomizations[0];
    EXPECT_EQ(7u, record.lineageId);
    EXPECT_EQ(1u, record.numCreatures);
    EXPECT_EQ(2u, record.createdCreatures);
    EXPECT_DOUBLE_EQ(2.0, record.accumulatedMutations);
    EXPECT_DOUBLE_EQ(3.0, record.accumulatedAttackEnergy);
    // Still one key: the second accumulation found the carried entry and did not insert another.
    EXPECT_EQ(1u, readDeviceValue(_statistics.accumulatorMap1Count));
}
