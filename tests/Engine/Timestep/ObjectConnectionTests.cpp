/*
 * Checks how connection edits between objects behave on the GPU. A test describes its edits as a
 * host list of operations; one kernel turns them into scheduled requests and four further kernels
 * carry these out, additions first and the removal of objects last. The tests then read the
 * objects back and compare partners and angles. The request list lives in the temporary heap, so
 * it has to be set up anew before a batch is scheduled.
 */
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "TimestepTestWorld.h"

namespace
{
    enum class TestOperationType
    {
        AddPair,
        DeletePair,
        DeleteAllConnections,
        DeleteObject,
    };

    struct TestOperation
    {
        TestOperationType type;
        int index1;
        int index2 = 0;
    };

    __global__ void cudaPrepareOperationList(SimulationData data)
    {
        // The reset has to come first, because the list is then allocated from this heap;
        // resetting afterwards would hand the list's memory out again.
        data.tempHeap.reset();
        data.structuralOperations.setMemory(data.tempHeap, 1000);
        data.entities.saveNumEntries();
    }

    __global__ void cudaScheduleOperations(SimulationData data, TestOperation const* operations, int numOperations)
    {
        auto& objects = data.entities.objects;
        for (int i = 0; i < numOperations; ++i) {
            auto const& operation = operations[i];
            switch (operation.type) {
            case TestOperationType::AddPair:
                ObjectConnectionProcessor::scheduleAddConnectionPair(data, objects.at(operation.index1), objects.at(operation.index2));
                break;
            case TestOperationType::DeletePair:
                ObjectConnectionProcessor::scheduleDeleteConnectionPair(data, objects.at(operation.index1), objects.at(operation.index2));
                break;
            case TestOperationType::DeleteAllConnections:
                ObjectConnectionProcessor::scheduleDeleteAllConnections(data, objects.at(operation.index1));
                break;
            case TestOperationType::DeleteObject:
                ObjectConnectionProcessor::scheduleDeleteObject(data, operation.index1);
                break;
            }
        }
    }

    __global__ void cudaSubstep1(SimulationData data)
    {
        ObjectConnectionProcessor::processAddOperations(data);
        ObjectConnectionProcessor::processDeleteConnectionObjectOperations_prepare(data);
    }

    __global__ void cudaSubstep2(SimulationData data)
    {
        ObjectConnectionProcessor::processDeleteConnectionObjectOperations_step1(data);
    }

    __global__ void cudaSubstep3(SimulationData data)
    {
        // No object kinds are recorded for these runs, so the filter has to let every object
        // through; a narrower one could skip objects whose connections need changing.
        ObjectConnectionProcessor::processDeleteConnectionObjectOperations_step2(data, ObjectKindFilter::everyObject());
    }

    __global__ void cudaSubstep4(SimulationData data)
    {
        ObjectConnectionProcessor::processDeleteObjectOperations(data);
    }

    // One entry of an object's ordered connection list. The angle is counted in degrees from the
    // entry before it, and for the first entry from the last one around the circle, so a list adds
    // up to 360 and a sole connection has 360 itself.
    struct ExpectedConnection
    {
        int partnerIndex;
        float angleFromPrevious;
    };
}

class ObjectConnectionTests : public TimestepTestWorld
{
protected:
    // The request list is set up again on each call while the objects stay, so batches build on
    // one another.
    void runStructuralOperations(std::vector<TestOperation> const& operations)
    {
        launchAndWait(cudaPrepareOperationList, 1, 1, _data);
        TestOperation* deviceOperations = nullptr;
        CudaMemoryManager::getInstance().acquireMemory(operations.size(), deviceOperations);
        copyHostToDevice(deviceOperations, operations.data(), operations.size() * sizeof(TestOperation));
        launchAndWait(cudaScheduleOperations, 1, 1, _data, deviceOperations, static_cast<int>(operations.size()));
        CudaMemoryManager::getInstance().freeMemory(deviceOperations);
        // Each launch is waited for, so a substep finds the work of the preceding one completed by
        // all 32 threads. In reverse order, objects would be deleted while others still list them
        // as partners.
        for (auto kernel : {cudaSubstep1, cudaSubstep2, cudaSubstep3, cudaSubstep4}) {
            launchAndWait(kernel, 4, 8, _data);
        }
    }

    uint32_t getNumScheduledOperations() const { return readDeviceValue(_data.structuralOperations.numEntries); }

    void expectConnections(int index, std::vector<ExpectedConnection> const& expected)
    {
        SCOPED_TRACE(testing::Message() << "object " << index);
        auto pointers = readObjectPointers();
        auto object = readDeviceValue(pointers.at(index));
        // ASSERT ends this helper on a size mismatch, which keeps the loop from reading past the
        // connections in use, but the calling test goes on.
        ASSERT_EQ(expected.size(), object.numConnections);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(pointers.at(expected[i].partnerIndex), object.connections[i].object) << "connection " << i;
            EXPECT_NEAR(expected[i].angleFromPrevious, object.connections[i].angleFromPrevious, 1e-3f) << "connection " << i;
        }
    }

    // O in the middle with U above, R right, D below and L left of it.
    void createStar()
    {
        addObjects({
            {.pos = {20.5f, 20.5f}},
            {.pos = {20.5f, 19.5f}},
            {.pos = {21.5f, 20.5f}},
            {.pos = {20.5f, 21.5f}},
            {.pos = {19.5f, 20.5f}},
        });
    }
    static constexpr int O = 0, U = 1, R = 2, D = 3, L = 4;
};

TEST_F(ObjectConnectionTests, addingPairsInsertsByActualDirection)
{
    createStar();
    runStructuralOperations({{TestOperationType::AddPair, O, U}});
    expectConnections(O, {{U, 360}});
    expectConnections(U, {{O, 360}});
    EXPECT_FLOAT_EQ(1.0f, readObjects()[O].connections[0].distance);

    runStructuralOperations({{TestOperationType::AddPair, O, R}});
    expectConnections(O, {{U, 270}, {R, 90}});

    // O is the second argument here, and D is still sorted in by its direction: it takes 90 of the
    // 270 degrees that lay between R and U, so U keeps 180.
    runStructuralOperations({{TestOperationType::AddPair, D, O}});
    expectConnections(O, {{U, 180}, {R, 90}, {D, 90}});
    expectConnections(D, {{O, 360}});

    runStructuralOperations({{TestOperationType::AddPair, O, L}});
    expectConnections(O, {{U, 90}, {R, 90}, {D, 90}, {L, 90}});
}

TEST_F(ObjectConnectionTests, impossibleConnectionsLeaveBothObjectsUnchanged)
{
    addObjects({
        {.pos = {10.5f, 10.5f}},
        {.pos = {11.5f, 10.5f}},
        {.pos = {12.5f, 10.5f}},
    });
    connect({{0, 1}});
    // Object 2 lies behind object 1 in exactly the same direction from object 0, so there is no
    // angle left between the two connections.
    runStructuralOperations({{TestOperationType::AddPair, 0, 2}});
    expectConnections(0, {{1, 360}});
    expectConnections(2, {});

    runStructuralOperations({{TestOperationType::AddPair, 0, 1}});
    expectConnections(0, {{1, 360}});
    expectConnections(1, {{0, 360}});
}

TEST_F(ObjectConnectionTests, fullObjectsAcceptNoFurtherConnection)
{
    std::vector<TestObject> objects = {{.pos = {30.5f, 30.5f}}};
    for (int i = 0; i < 6; ++i) {
        auto angle = static_cast<float>(i) * 60.0f * 3.14159265f / 180.0f;
        objects.push_back({.pos = {30.5f + 1.5f * sinf(angle), 30.5f - 1.5f * cosf(angle)}});
    }
    // Object 7 lies at 90 degrees, midway between the partners at 60 and 120, so it is the full
    // list and not the direction that rules it out.
    objects.push_back({.pos = {33.5f, 30.5f}});
    addObjects(objects);
    connect({{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}});
    auto before = readObjects();

    runStructuralOperations({{TestOperationType::AddPair, 7, 0}, {TestOperationType::AddPair, 0, 7}});

    auto after = readObjects();
    EXPECT_EQ(0, after[7].numConnections);
    EXPECT_EQ(6, after[0].numConnections);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(before[0].connections[i].object, after[0].connections[i].object);
        EXPECT_EQ(before[0].connections[i].angleFromPrevious, after[0].connections[i].angleFromPrevious);
    }
}

TEST_F(ObjectConnectionTests, fluidParticlesAreNeverScheduledForConnections)
{
    addObjects({{.type = ObjectType_Fluid, .pos = {5, 5}}, {.pos = {6, 5}}});
    runStructuralOperations({{TestOperationType::AddPair, 0, 1}, {TestOperationType::AddPair, 1, 0}});
    // The count shows that the request is already dropped on scheduling, not merely without effect
    // later; the fluid particle is tried in both positions.
    EXPECT_EQ(0u, getNumScheduledOperations());
    expectConnections(0, {});
}

TEST_F(ObjectConnectionTests, deletingAConnectionGivesItsAngleToTheNextOne)
{
    struct Case
    {
        std::vector<TestOperation> operations;
        std::vector<ExpectedConnection> expected;
    };
    // The star starts with U 180, R 90, D 90. Without D the next entry is U, which gets 180 + 90 =
    // 270; without U it is R with 90 + 180 = 270; without D and R the whole circle falls to U.
    std::vector<Case> const cases = {
        {{{TestOperationType::DeletePair, O, D}}, {{U, 270}, {R, 90}}},
        {{{TestOperationType::DeletePair, U, O}}, {{R, 270}, {D, 90}}},
        {{{TestOperationType::DeletePair, O, D}, {TestOperationType::DeletePair, R, O}}, {{U, 360}}},
        {{{TestOperationType::DeleteAllConnections, O}}, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto const& testCase = cases[i];
        // The framework has set up a world before the test body, so it is torn down first; the
        // world of the last case is left for the framework to tear down.
        TearDown();
        SetUp();
        createStar();
        connect({{O, U}, {O, R}, {O, D}});
        runStructuralOperations(testCase.operations);
        expectConnections(O, testCase.expected);
    }
}

TEST_F(ObjectConnectionTests, deletedObjectIsRemovedOnceAndLeavesItsEnergy)
{
    addObjects({
        {.pos = {10.5f, 10.5f}, .energy = 7},
        {.pos = {11.5f, 10.5f}, .energy = 3},
        {.pos = {10.5f, 11.5f}},
    });
    connect({{0, 1}, {0, 2}, {1, 2}});

    // Requested twice in one batch: object 0 must vanish once and leave a single energy particle
    // with its energy 7 at its position, not two.
    runStructuralOperations({{TestOperationType::DeleteObject, 0}, {TestOperationType::DeleteObject, 0}});

    auto pointers = readObjectPointers();
    EXPECT_EQ(nullptr, pointers[0]);
    expectConnections(1, {{2, 360}});
    expectConnections(2, {{1, 360}});
    auto energies = readEnergies();
    ASSERT_EQ(1u, energies.size());
    EXPECT_FLOAT_EQ(7.0f, energies[0].energy);
    EXPECT_FLOAT_EQ(10.5f, energies[0].pos.x);
}

TEST_F(ObjectConnectionTests, randomEditsKeepListsSymmetricWithAnglesSummingTo360)
{
    std::mt19937 random(7);
    std::vector<TestObject> objects;
    for (int i = 0; i < 30; ++i) {
        objects.push_back({.pos = {10.0f + std::uniform_real_distribution<float>(0, 8)(random), 10.0f + std::uniform_real_distribution<float>(0, 8)(random)}});
    }
    addObjects(objects);
    std::uniform_int_distribution<int> anyObject(0, 29);
    // Two rounds of additions are followed by one of deletions, so rounds 2, 5, 8 and 11 delete.
    // Pairs can repeat or be reversed within a batch, and deletions may name pairs that are not
    // connected.
    for (int round = 0; round < 12; ++round) {
        std::vector<TestOperation> operations;
        for (int i = 0; i < 25; ++i) {
            auto a = anyObject(random);
            auto b = anyObject(random);
            if (a != b) {
                operations.push_back({round % 3 == 2 ? TestOperationType::DeletePair : TestOperationType::AddPair, a, b});
            }
        }
        runStructuralOperations(operations);

        auto pointers = readObjectPointers();
        for (auto pointer : pointers) {
            auto object = readDeviceValue(pointer);
            float sum = 0;
            for (int i = 0; i < object.numConnections; ++i) {
                sum += object.connections[i].angleFromPrevious;
                auto partner = readDeviceValue(object.connections[i].object);
                // -1 means not found, so this checks that the partner lists the object as well.
                EXPECT_NE(-1, partner.getConnectionIndex(pointer));
            }
            if (object.numConnections > 0) {
                EXPECT_NEAR(360.0f, sum, 0.01f);
            }
        }
    }
}
