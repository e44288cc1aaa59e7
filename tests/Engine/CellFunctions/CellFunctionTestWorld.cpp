/*
 * Builds the device state that the cell-type kernels need and runs them one by one, without the
 * time-step service. Tests create creatures and cells, adjust them through host-side copies, call
 * runCycle and read the objects back. Connection changes are only recorded during a cycle;
 * applyConnectionOperations carries them out and has to be called before the next cycle renews the
 * list. All helpers share _data, and the kernels also get _statistics.
 */
#include "CellFunctionTestWorld.h"

#include "Engine/Impl/Kernels/Energy/EnergyProcessor.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectProcessor.cuh"

// The kernels are compiled once, with the time-step kernels of the engine library; a second definition
// here would clash with them.
__global__ void cudaNextTimestep_cellType_prepare_substep1(SharedKernelArgument<SimulationData> data);
// These parameter lists must match the definitions exactly, since a different one would declare an
// overload that has no body.
__global__ void cudaNextTimestep_cellType_generator(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);
__global__ void cudaNextTimestep_cellType_injector(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);
__global__ void cudaNextTimestep_cellType_sensor(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);
__global__ void cudaNextTimestep_cellType_attacker(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);
__global__ void cudaNextTimestep_cellType_depot(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);
__global__ void cudaNextTimestep_cellType_muscle(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);
__global__ void cudaNextTimestep_cellType_reconnector(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);
__global__ void cudaNextTimestep_cellType_detonator(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);
__global__ void cudaNextTimestep_cellType_digestor(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);
__global__ void cudaNextTimestep_cellType_memory(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);
__global__ void cudaNextTimestep_cellType_communicator(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);
__global__ void cudaNextTimestep_cellType_void(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics);

namespace
{
    constexpr int NumBlocks = 4;

    // The grid heads of the previous cycle are cleared here; a time step clears them in its own cleanup.
    __global__ void cudaPrepareTestStep(SimulationData data)
    {
        // This kernel sweeps the whole grid and hands out list memory, so it has to run with a
        // single thread. The grids mark an empty cell differently: -1 in the object grid, null in
        // the energy particle grid.
        for (int i = 0; i < data.objectGrid.width * data.objectGrid.height; ++i) {
            data.objectGrid.cells[i] = -1;
        }
        for (int i = 0; i < data.energyParticleGrid.width * data.energyParticleGrid.height; ++i) {
            data.energyParticleGrid.cells[i] = nullptr;
        }
        data.objectGrid.touchedCells.reset();
        data.energyParticleGrid.touchedCells.reset();
        // The heap is reset before the lists take their room from it. From here on, list contents
        // of the previous cycle must not be used.
        data.tempHeap.reset();
        auto numObjects = static_cast<uint32_t>(data.entities.objects.getNumEntries());
        // Ten objects give room for 10 / 2 + 1000 = 1005 operations; the constant keeps small
        // worlds from running short.
        data.structuralOperations.setMemory(data.tempHeap, numObjects / 2 + 1000);
        for (auto& list : data.cellTypeLists) {
            // Each list can hold every object, so it suffices even if all cells have the same
            // type.
            list.setMemory(data.tempHeap, numObjects);
        }
        data.entities.saveNumEntries();
    }

    // Links must all be reset before any block links records again.
    __global__ void cudaResetTestGridLinks(SimulationData data)
    {
        ObjectProcessor::init(data);
    }

    __global__ void cudaFillTestGrids(SimulationData data)
    {
        ObjectProcessor::updateGrids(data);
        // Clearing happens one launch before filling. In a shared launch, one block could clear
        // density that another had already added.
        ObjectProcessor::clearDensityGrid(data);
    }

    __global__ void cudaFillTestDensityGrids(SimulationData data)
    {
        ObjectProcessor::fillDensityGrid(data);
        EnergyProcessor::fillDensityGrid(data);
        EnergyProcessor::updateGrid(data);
    }

    __global__ void cudaApplyConnectionOperations_substep1(SimulationData data)
    {
        // Additions are worked off before any deletion. The deletion stages are spread over three
        // launches, so that all threads have finished one stage before the next begins.
        ObjectConnectionProcessor::processAddOperations(data);
        ObjectConnectionProcessor::processDeleteConnectionObjectOperations_prepare(data);
    }

    __global__ void cudaApplyConnectionOperations_substep2(SimulationData data)
    {
        ObjectConnectionProcessor::processDeleteConnectionObjectOperations_step1(data);
    }

    __global__ void cudaApplyConnectionOperations_substep3(SimulationData data)
    {
        ObjectConnectionProcessor::processDeleteConnectionObjectOperations_step2(data, ObjectKindFilter::everyObject());
    }

    __global__ void cudaAddTestCreature(SimulationData data, TestCreature properties, Creature** result)
    {
        EntityFactory factory;
        factory.init(data);
        auto creature = factory.createEmptyCreature();
        auto genome = factory.createEmptyGenome();
        // The resistance is stored in the genome, the other properties in the creature itself.
        genome->resistanceToInjection = properties.resistanceToInjection;
        creature->genome = genome;
        // Taken as given and not counted from cells, so a test that depends on the number has to
        // state it.
        creature->numCells = properties.numCells;
        creature->lineageId = properties.lineageId;
        creature->ancestorId = properties.ancestorId;
        creature->generation = properties.generation;
        creature->mutationState = MutationState_NotMutated;
        creature->inflowClaimCellId = VALUE_NOT_SET_UINT64;
        *result = creature;
    }
}

void CellFunctionTestWorld::SetUp()
{
    TimestepTestWorld::SetUp();
    _statistics.init();
}

void CellFunctionTestWorld::TearDown()
{
    // The statistics are released before the base fixture is torn down, and only while device
    // memory can still be used.
    if (isDeviceMemoryValid()) {
        _statistics.free();
    }
    TimestepTestWorld::TearDown();
}

Creature* CellFunctionTestWorld::addCreature(TestCreature const& creature)
{
    DeviceValue<Creature*> result;
    launchAndWait(cudaAddTestCreature, 1, 1, _data, creature, result.get());
    return result.read();
}

int CellFunctionTestWorld::addCell(CellType cellType, float2 pos, Creature* creature, float usableEnergy, uint8_t color)
{
    // The object is created first and becomes a ready cell in a second step. The returned index is
    // its position in the object pointer list, which modifyObject and readObject expect.
    auto index = addObjects({{.type = ObjectType_Cell, .pos = pos, .energy = usableEnergy, .color = color, .creature = creature}});
    modifyObject(index, [&](Object& object) {
        auto& cell = object.getCell();
        cell.cellType = cellType;
        cell.cellState = CellState_Ready;
        cell.frontAngle = 0;
    });
    return index;
}

void CellFunctionTestWorld::modifyObject(int index, std::function<void(Object&)> const& change)
{
    // Looks up the pointer anew on each call, and at() throws for an index out of range. The whole
    // object is copied to the host, changed and written back, so this belongs between launches: a
    // kernel's changes in the meantime would be overwritten.
    auto pointer = readObjectPointers().at(index);
    auto object = readDeviceValue(pointer);
    change(object);
    writeDeviceValue(pointer, object);
}

void CellFunctionTestWorld::modifyCreature(Creature* creature, std::function<void(Creature&)> const& change)
{
    // The copy is shallow: its genome pointer still refers to the genome on the device, so writing
    // the copy back keeps that link.
    auto value = readDeviceValue(creature);
    change(value);
    writeDeviceValue(creature, value);
}

Object CellFunctionTestWorld::readObject(int index) const
{
    return readDeviceValue(readObjectPointers().at(index));
}

std::vector<StructuralOperation> CellFunctionTestWorld::readStructuralOperations() const
{
    auto const& operations = _data.structuralOperations;
    // The count is read first to size the vector. The entries lie in the temporary heap, so they
    // have to be read before the next runCycle resets it.
    std::vector<StructuralOperation> result(readDeviceValue(operations.numEntries));
    copyDeviceToHost(result.data(), readDeviceValue(operations.data), result.size() * sizeof(StructuralOperation));
    return result;
}

void CellFunctionTestWorld::setChannel(int index, int channel, float value)
{
    modifyObject(index, [&](Object& object) { object.getCell().neuralActivity[channel] = value; });
}

void CellFunctionTestWorld::runCycle()
{
    // One thread prepares the lists and clears the grids; after that come link reset, object grid
    // and density, each in a launch of its own. The cell-type kernels rely on all of it.
    launchAndWait(cudaPrepareTestStep, 1, 1, _data);
    launchAndWait(cudaResetTestGridLinks, NumBlocks, 8, _data);
    launchAndWait(cudaFillTestGrids, NumBlocks, 8, _data);
    launchAndWait(cudaFillTestDensityGrids, NumBlocks, 8, _data);

    // The preparation precedes the type kernels. Each launch is waited for, so a later type sees
    // what earlier ones wrote in the same cycle, for example a generator's channel value. Changing
    // the order can change results.
    launchAndWait(cudaNextTimestep_cellType_prepare_substep1, NumBlocks, 8, _data);
    launchAndWait(cudaNextTimestep_cellType_generator, NumBlocks, 8, _data, _statistics);
    launchAndWait(cudaNextTimestep_cellType_injector, NumBlocks, 8, _data, _statistics);
    launchAndWait(cudaNextTimestep_cellType_sensor, NumBlocks, 64, _data, _statistics);
    launchAndWait(cudaNextTimestep_cellType_attacker, NumBlocks, 4, _data, _statistics);
    launchAndWait(cudaNextTimestep_cellType_depot, NumBlocks, 4, _data, _statistics);
    launchAndWait(cudaNextTimestep_cellType_muscle, NumBlocks, 8, _data, _statistics);
    launchAndWait(cudaNextTimestep_cellType_reconnector, NumBlocks, 8, _data, _statistics);
    launchAndWait(cudaNextTimestep_cellType_detonator, NumBlocks, 64, _data, _statistics);
    launchAndWait(cudaNextTimestep_cellType_digestor, NumBlocks, 8, _data, _statistics);
    launchAndWait(cudaNextTimestep_cellType_memory, NumBlocks, 8, _data, _statistics);
    launchAndWait(cudaNextTimestep_cellType_communicator, NumBlocks, 64, _data, _statistics);
    launchAndWait(cudaNextTimestep_cellType_void, NumBlocks, 8, _data, _statistics);
}

void CellFunctionTestWorld::applyConnectionOperations()
{
    // Works on the operations recorded by the latest runCycle. The three launches must stay in
    // this order.
    launchAndWait(cudaApplyConnectionOperations_substep1, NumBlocks, 8, _data);
    launchAndWait(cudaApplyConnectionOperations_substep2, NumBlocks, 8, _data);
    launchAndWait(cudaApplyConnectionOperations_substep3, NumBlocks, 8, _data);
}

void CellFunctionTestWorld::runCycles(int count)
{
    // Connection operations are not applied in between. Every cycle gives the list new memory, so
    // afterwards only those of the last cycle can be applied.
    for (int i = 0; i < count; ++i) {
        runCycle();
    }
}
