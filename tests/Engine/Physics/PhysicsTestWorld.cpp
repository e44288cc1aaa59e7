/*
 * Sets up a small world on the device for physics tests, fills it through single-threaded test
 * kernels, advances it through the time-step service and copies the results back to the host. A
 * test adds objects and links them by index, runs steps and then reads the objects back. Reading
 * sorts by id, so an object stays at the same place in the result even when garbage collection
 * moves it in the device array. The kernels and the host methods share the entity arrays behind
 * _data.
 */
#include "PhysicsTestWorld.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/SimulationKernelsService.h"

namespace
{
    // Exact comparisons need a fixed block order; the runtime reads the variable when it starts.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 0) == 0;

    // Launched with one block of one thread. The plain loop therefore appends the objects in list
    // order, and numCells can be incremented without atomics.
    __global__ void cudaAddPhysicsTestObjects(SimulationData data, PhysicsTestObject const* objects, int numObjects, NeuralNet network)
    {
        EntityFactory factory;
        factory.init(data);
        // Each launch creates its own creatures, even when no cell is added. Cells from two
        // addObjects calls thus belong to different creatures despite an equal creatureIndex.
        Creature* creatures[NumTestCreatures];
        for (auto& creature : creatures) {
            creature = factory.createEmptyCreature();
            creature->genome = nullptr;
            creature->numCells = 0;
        }
        for (int i = 0; i < numObjects; ++i) {
            auto const& source = objects[i];
            // Each object starts as a free cell; the switch below then writes the data that
            // belongs to its real type.
            auto object = factory.createFreeCell(0, source.pos, source.vel);
            object->type = source.type;
            object->color = source.color;
            object->flags = source.flags;
            object->stiffness = source.stiffness;
            switch (source.type) {
            case ObjectType_Solid:
                memset(&object->typeData.solid, 0, sizeof(Solid));
                object->typeData.solid.energy = source.energy;
                break;
            case ObjectType_Fluid:
                object->typeData.fluid = Fluid{source.energy, 0};
                break;
            case ObjectType_FreeCell:
                object->typeData.freeCell.energy = source.energy;
                break;
            default: {
                auto& cell = object->getCell();
                memset(&cell, 0, sizeof(Cell));
                cell.usableEnergy = source.energy;
                cell.rawEnergy = source.rawEnergy;
                cell.cellType = source.cellType;
                cell.cellState = source.cellState;
                if (source.cellType == CellType_Digestor) {
                    cell.cellTypeData.digestor.rawEnergyConductivity = source.digestorConductivity;
                }
                // creatureIndex is used unchecked and must be 0 or 1, below NumTestCreatures.
                cell.creature = creatures[source.creatureIndex];
                cell.constructionId = source.constructionId;
                ++cell.creature->numCells;
                // These fields have constants of their own for "nothing set", so they are written
                // after the memset instead of relying on zero.
                cell.frontAngle = VALUE_NOT_SET_FLOAT;
                cell.foodColorAndShare = NO_FOOD_COLOR;
                cell.constructor.spawningPointIndex = SPAWNING_POINT_INDEX_NONE;
                cell.constructor.lastConstructedCellId = VALUE_NOT_SET_UINT64;
                for (int k = 0; k < NEURONS_PER_CELL; ++k) {
                    cell.neuralActivity[k] = source.neuralActivity[k];
                }
                if (source.withNeuralNetwork) {
                    // Each cell gets its own copy on the heap, so cells do not share network
                    // memory. Without the flag the pointer keeps the zero from the memset.
                    cell.neuralNetwork = data.entities.heap.getTypedSubArray<NeuralNet>(1);
                    *cell.neuralNetwork = network;
                }
            }
            }
        }
    }

    __global__ void cudaMovePhysicsTestObject(SimulationData data, int index, float2 pos)
    {
        // The index is the position in the device array, not the id order of readObjects.
        data.entities.objects.at(index)->pos = pos;
    }

    template <typename T>
    std::vector<T> sortById(std::vector<T> records)
    {
        std::sort(records.begin(), records.end(), [](T const& a, T const& b) { return a.id < b.id; });
        return records;
    }
}

void PhysicsTestWorld::SetUp()
{
    EngineTest::SetUp();
    setUpWorld(WorldWidth, WorldHeight, {.objects = 4000, .energies = 4000, .heap = 8 << 20, .spawningPoints = 16});
    _statistics.init();
    GarbageCollectorKernelsService::get().init();
    SimulationKernelsService::get().init();
}

void PhysicsTestWorld::TearDown()
{
    // Ends the services in the reverse order of SetUp. Some tests call TearDown and SetUp inside
    // their body to begin each case with an empty world, so the two must stay a matching pair.
    SimulationKernelsService::get().shutdown();
    GarbageCollectorKernelsService::get().shutdown();
    if (isDeviceMemoryValid()) {
        _statistics.free();
    }
    freeWorld();
    EngineTest::TearDown();
}

void PhysicsTestWorld::runTimesteps(int count)
{
    SimulationSettings settings{.worldSize = {WorldWidth, WorldHeight}, .simulationParameters = _parameters, .gpuSettings = {.numBlocks = NumBlocks}};
    for (int i = 0; i < count; ++i) {
        // The step number is read from the device before each step, so it continues across calls
        // instead of restarting with i.
        SimulationKernelsService::get().calcTimestep(settings, _data, _statistics, readTimestep(), false);
    }
}

int PhysicsTestWorld::addObjects(std::vector<PhysicsTestObject> const& objects)
{
    // Taken before the launch: the count of existing objects is the index of the first one
    // appended. With 25 objects present, the next lands at index 25.
    auto firstIndex = static_cast<int>(_data.entities.objects.getNumEntries_host());
    auto deviceObjects = copyToDevice(objects);
    launchAndWait(cudaAddPhysicsTestObjects, 1, 1, _data, deviceObjects, static_cast<int>(objects.size()), _neuralNetwork);
    CudaMemoryManager::getInstance().freeMemory(deviceObjects);
    return firstIndex;
}

int PhysicsTestWorld::addStaticWall(float2 start, float2 step, int numSolids)
{
    std::vector<PhysicsTestObject> wall;
    for (int i = 0; i < numSolids; ++i) {
        // Start {80, 50}, step {0, 1} and 5 solids give positions from (80, 50) to (80, 54).
        wall.push_back({.pos = {start.x + step.x * static_cast<float>(i), start.y + step.y * static_cast<float>(i)}, .flags = ObjectFlags_Static});
    }
    auto firstIndex = addObjects(wall);
    std::vector<DeviceTestConnection> connections;
    // Begins at 1 because each solid links to its predecessor: 5 solids give 4 connections, and
    // the line is not closed to a ring.
    for (int i = 1; i < numSolids; ++i) {
        connections.push_back({firstIndex + i - 1, firstIndex + i});
    }
    connect(connections);
    return firstIndex;
}

void PhysicsTestWorld::moveObject(int index, float2 pos)
{
    launchAndWait(cudaMovePhysicsTestObject, 1, 1, _data, index, pos);
}

std::vector<Object> PhysicsTestWorld::readObjects() const
{
    return sortById(readRecords(_data.entities.objects));
}

std::vector<Energy> PhysicsTestWorld::readEnergies() const
{
    return sortById(readRecords(_data.entities.energies));
}

int PhysicsTestWorld::getConnectedIndex(std::vector<Object> const& objects, Object const& object, int connection) const
{
    // The connection holds a device pointer, so the neighbour is fetched from the device and
    // matched by id with the host copies. The objects must come from the current state, before
    // further steps, and the connection must exist. The result is -1 if the neighbour is not among
    // them.
    auto id = readDeviceValue(object.connections[connection].object).id;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
