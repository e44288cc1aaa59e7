/*
 * Checks the recorded object kinds by which loops of a time step can skip objects. A fixture adds
 * and connects objects, allocates room for as many entries as exist and records their kinds. Small
 * kernels then question the filters and copy the answers back as rows of booleans. The tests also
 * change the world after recording, by inserting a connection, appending an object or forgetting
 * the entries, and check that the answers then err towards letting objects pass.
 */
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Entities/ObjectKinds.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectProcessor.cuh"
#include "TimestepTestWorld.h"

namespace
{
    // The filters that the loops of a time step ask for.
    enum TestFilter
    {
        TestFilter_Radiating,       // cells and free cells
        TestFilter_Connected,       // objects with connections
        TestFilter_ConnectedCells,  // cells with connections
        TestFilter_Count,
    };

    using FilterRow = std::array<bool, TestFilter_Count>;

    // Has to run before recording. The room is sized by the current number of objects, so an
    // object appended afterwards has no recorded kind.
    __global__ void cudaPrepareKinds(SimulationData data)
    {
        data.tempHeap.reset();
        data.entities.saveNumEntries();
        data.objectKinds.setMemory(data.tempHeap, static_cast<uint32_t>(data.entities.objects.getNumEntries()));
    }

    __global__ void cudaRecordKinds(SimulationData data)
    {
        ObjectProcessor::recordKinds(data);
    }

    __global__ void cudaConnectAfterRecording(SimulationData data, int index1, int index2)
    {
        auto& objects = data.entities.objects;
        ObjectConnectionProcessor::tryAddConnectionWithAbsAngle(data, objects.at(index1), objects.at(index2), 0, 180, 1);
    }

    __global__ void cudaForgetKinds(SimulationData data)
    {
        data.objectKinds.forgetEntries();
    }

    // The kinds that launches over all entries ask whether no object has.
    enum TestKinds
    {
        TestKinds_CellsAndFreeCells,
        TestKinds_Cells,
        TestKinds_Connected,
        TestKinds_ConnectedCells,
        TestKinds_Count,
    };

    using KindsRow = std::array<bool, TestKinds_Count>;

    // True means that no object can have the kind, the opposite sense of the filter results. The
    // entry count is read in the kernel, so objects appended since the recording are included in
    // the question.
    __global__ void cudaEvaluateHoldsNone(SimulationData data, bool* result)
    {
        auto const& kinds = data.objectKinds;
        auto const numObjects = data.entities.objects.getNumEntries();
        result[TestKinds_CellsAndFreeCells] = kinds.holdsNoneOf(ObjectKind_Cell | ObjectKind_FreeCell, numObjects);
        result[TestKinds_Cells] = kinds.holdsNoneOf(ObjectKind_Cell, numObjects);
        result[TestKinds_Connected] = kinds.holdsNoneOf(ObjectKind_Connected, numObjects);
        // Both bits have to meet in the same object, which holdsNoneOf does not ask: a world with
        // connected solids and no cells has a connected object, yet no connected cell.
        result[TestKinds_ConnectedCells] = !kinds.getFilterForAllOf(ObjectKind_Cell | ObjectKind_Connected).mayMatchBelow(numObjects);
    }

    __global__ void cudaEvaluateFilters(SimulationData data, bool* result)
    {
        ObjectKindFilter const filters[TestFilter_Count] = {
            data.objectKinds.getFilterForAnyOf(ObjectKind_Cell | ObjectKind_FreeCell),
            data.objectKinds.getFilterForAnyOf(ObjectKind_Connected),
            data.objectKinds.getFilterForAllOf(ObjectKind_Cell | ObjectKind_Connected),
        };
        for (int index = 0; index < data.entities.objects.getNumEntries(); ++index) {
            for (int filter = 0; filter < TestFilter_Count; ++filter) {
                // Stored row by row: for object 6 and the filter with index 1 the slot is 6 * 3 +
                // 1 = 19.
                result[index * TestFilter_Count + filter] = filters[filter].mayMatch(index);
            }
        }
    }
}

// A world whose kinds are recorded as the grid kernel of a time step records them.
class RecordedKindsWorld : public TimestepTestWorld
{
protected:
    // The order matters: the objects are counted for the allocation, and their connections have to
    // exist when the kinds are recorded. Preparation runs on one thread, as it resets the heap,
    // while recording is spread over 3 * 2 = 6 threads.
    void record(std::vector<TestObject> const& objects, std::vector<DeviceTestConnection> const& connections)
    {
        addObjects(objects);
        connect(connections);
        launchAndWait(cudaPrepareKinds, 1, 1, _data);
        launchAndWait(cudaRecordKinds, 3, 2, _data);
    }
};

// A filter may pass more entries than it needs, never fewer.
class ObjectKindsTests : public RecordedKindsWorld
{
protected:
    void SetUp() override
    {
        // The world has to exist before record adds objects to it. The list order defines the
        // index constants below: Fluid is entry 0, Cell1 entry 6. Entries 4 and 5, an unconnected
        // cell and a free cell, have no constant.
        TimestepTestWorld::SetUp();
        record(
            {
                {.type = ObjectType_Fluid, .pos = {10, 10}},
                {.type = ObjectType_Solid, .pos = {12, 10}},
                {.type = ObjectType_Solid, .pos = {14, 10}},
                {.type = ObjectType_Solid, .pos = {15, 10}},
                {.type = ObjectType_Cell, .pos = {17, 10}},
                {.type = ObjectType_FreeCell, .pos = {19, 10}},
                {.type = ObjectType_Cell, .pos = {21, 10}},
                {.type = ObjectType_Cell, .pos = {22, 10}},
            },
            {{Solid1, Solid2}, {Cell1, Cell2}});
    }

    std::vector<FilterRow> evaluateFilters()
    {
        auto numObjects = _data.entities.objects.getNumEntries_host();
        bool* result = nullptr;
        CudaMemoryManager::getInstance().acquireMemory(numObjects * TestFilter_Count, result);
        launchAndWait(cudaEvaluateFilters, 1, 1, _data, result);
        std::vector<FilterRow> rows(numObjects);
        // The flat device array is copied straight into the rows, which relies on a FilterRow
        // being three bools without padding.
        copyDeviceToHost(rows.data(), result, numObjects * TestFilter_Count * sizeof(bool));
        CudaMemoryManager::getInstance().freeMemory(result);
        return rows;
    }

    static void expectRows(std::vector<FilterRow> const& expected, std::vector<FilterRow> const& actual)
    {
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t index = 0; index < expected.size(); ++index) {
            EXPECT_EQ(expected[index], actual[index]) << "object " << index;
        }
    }

    static constexpr int Fluid = 0, Solid = 1, Solid1 = 2, Solid2 = 3, Cell1 = 6, Cell2 = 7;
    static constexpr bool T = true, F = false;
};

TEST_F(ObjectKindsTests, filtersPassExactlyTheObjectsOfTheirKinds)
{
    expectRows(
        {
            {F, F, F},  // fluid
            {F, F, F},  // solid
            {F, T, F},  // connected solid
            {F, T, F},
            {T, F, F},  // cell
            {T, F, F},  // free cell
            {T, T, T},  // connected cell
            {T, T, T},
        },
        evaluateFilters());
}

// Any insertion, here one by hand between the fluid particle and the lone solid, leaves the connection bits stale.
TEST_F(ObjectKindsTests, connectionInsertedAfterRecordingMakesConnectionFiltersPassEveryObject)
{
    launchAndWait(cudaConnectAfterRecording, 1, 1, _data, Fluid, Solid);

    // The connection column becomes true throughout, even for objects without a connection. The
    // third filter falls back to the cell bit, so the lone cell in row 4 now passes while the free
    // cell in row 5 still does not.
    expectRows(
        {
            {F, T, F},
            {F, T, F},
            {F, T, F},
            {F, T, F},
            {T, T, T},
            {T, T, F},
            {T, T, T},
            {T, T, T},
        },
        evaluateFilters());
}

TEST_F(ObjectKindsTests, objectsAppendedAfterRecordingAndAllObjectsAfterTheStepPassEveryFilter)
{
    addObjects({{.type = ObjectType_Fluid, .pos = {30, 10}}});
    auto rows = evaluateFilters();
    ASSERT_EQ(9u, rows.size());
    // Existing entries keep their recorded kinds, whereas index 8 lies beyond the eight recorded
    // ones and passes although it is a fluid particle.
    EXPECT_EQ((FilterRow{F, F, F}), rows[Fluid]);
    EXPECT_EQ((FilterRow{T, T, T}), rows[8]);

    launchAndWait(cudaForgetKinds, 1, 1, _data);
    for (auto const& row : evaluateFilters()) {
        EXPECT_EQ((FilterRow{T, T, T}), row);
    }
}

// A world without cells: the launches for cells end at once, those for connections do not.
class ObjectKindsWithoutCellsTests : public RecordedKindsWorld
{
protected:
    void SetUp() override
    {
        TimestepTestWorld::SetUp();
        record(
            {{.type = ObjectType_Fluid, .pos = {10, 10}}, {.type = ObjectType_Solid, .pos = {12, 10}}, {.type = ObjectType_Solid, .pos = {13, 10}}}, {{1, 2}});
    }

    KindsRow evaluateHoldsNone()
    {
        bool* result = nullptr;
        CudaMemoryManager::getInstance().acquireMemory(TestKinds_Count, result);
        launchAndWait(cudaEvaluateHoldsNone, 1, 1, _data, result);
        KindsRow row;
        copyDeviceToHost(row.data(), result, TestKinds_Count * sizeof(bool));
        CudaMemoryManager::getInstance().freeMemory(result);
        return row;
    }

    static constexpr bool T = true, F = false;
};

TEST_F(ObjectKindsWithoutCellsTests, onlyKindsThatNoObjectHasAreHeldByNone)
{
    EXPECT_EQ((KindsRow{T, T, F, T}), evaluateHoldsNone());
}

// An appended entry has no byte and may be of any kind; after an insertion the connection bits do not count.
TEST_F(ObjectKindsWithoutCellsTests, appendedObjectsAndStaleConnectionsLeaveNoKindHeldByNone)
{
    launchAndWait(cudaConnectAfterRecording, 1, 1, _data, 0, 1);
    // Stale connection bits change nothing here: connected objects were present before, and
    // connected cells are still ruled out by the absent cell bit.
    EXPECT_EQ((KindsRow{T, T, F, T}), evaluateHoldsNone());

    addObjects({{.type = ObjectType_Cell, .pos = {30, 10}}});
    // The new object has index 3 while three were recorded, so it might be of any kind.
    EXPECT_EQ((KindsRow{F, F, F, F}), evaluateHoldsNone());

    launchAndWait(cudaForgetKinds, 1, 1, _data);
    EXPECT_EQ((KindsRow{F, F, F, F}), evaluateHoldsNone());
}
