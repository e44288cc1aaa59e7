/*
 * Sets up a small device world for each test, fills it with objects described on the host, and
 * reads the entities back. Objects travel as an array of plain records to a kernel that creates
 * them one after the other, so their order in the world is that of the test. SetUp must have run
 * before objects are added or read.
 */
#include "TimestepTestWorld.h"

#include <cstdlib>

namespace
{
    // Exact comparisons need a fixed block order; the runtime reads the variable when it starts.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 1) == 0;

    // Needs a launch with one thread: each thread would add the whole list, and the order of the
    // objects would no longer be that of the input.
    __global__ void cudaAddTestObjects(SimulationData data, TestObject const* objects, int numObjects)
    {
        EntityFactory factory;
        factory.init(data);
        for (int i = 0; i < numObjects; ++i) {
            auto const& source = objects[i];
            // Each object starts as a free cell and is then given its real type, which decides the
            // part of typeData to fill.
            auto object = factory.createFreeCell(0, source.pos, source.vel);
            object->type = source.type;
            object->pos = source.pos;
            object->vel = source.vel;
            object->color = source.color;
            object->flags = source.flags;
            object->stiffness = 1.0f;
            switch (source.type) {
            case ObjectType_Solid:
                object->typeData.solid.energy = source.energy;
                break;
            case ObjectType_Fluid:
                object->typeData.fluid = Fluid{source.energy, 0};
                break;
            case ObjectType_FreeCell:
                object->typeData.freeCell = FreeCell{source.energy, source.age, CellEvent_None, 0, {0, 0}};
                break;
            // Any type not listed above is filled as a cell.
            default: {
                auto& cell = object->getCell();
                // Clears what an earlier use of typeData left behind. It must stay ahead of the
                // assignments, which it would otherwise wipe.
                memset(&cell, 0, sizeof(Cell));
                cell.usableEnergy = source.energy;
                cell.rawEnergy = source.rawEnergy;
                cell.age = source.age;
                cell.creature = source.creature;
                cell.cellType = CellType_Base;
                cell.frontAngle = VALUE_NOT_SET_FLOAT;
                cell.constructor.spawningPointIndex = SPAWNING_POINT_INDEX_NONE;
            }
            }
        }
    }
}

void TimestepTestWorld::SetUp()
{
    EngineTest::SetUp();
    // A test may call SetUp again on the same fixture, so changed parameters must not leak into
    // the next world.
    _parameters = SimulationParameters();
    setUpWorld(WorldWidth, WorldHeight, {.objects = 2000, .energies = 2000, .heap = 4 << 20, .spawningPoints = 16});
}

void TimestepTestWorld::TearDown()
{
    freeWorld();
    EngineTest::TearDown();
}

int TimestepTestWorld::addObjects(std::vector<TestObject> const& objects)
{
    // Read before the launch: new objects are appended, so with 8 objects present the first new
    // one gets index 8.
    auto firstIndex = static_cast<int>(_data.entities.objects.getNumEntries_host());
    auto deviceObjects = copyToDevice(objects);
    launchAndWait(cudaAddTestObjects, 1, 1, _data, deviceObjects, static_cast<int>(objects.size()));
    CudaMemoryManager::getInstance().freeMemory(deviceObjects);
    return firstIndex;
}

std::vector<Object*> TimestepTestWorld::readObjectPointers() const
{
    return readPointers(_data.entities.objects);
}

// Null entries are skipped, so an index from addObjects fits this list only as long as no entry
// before it is null.
std::vector<Object> TimestepTestWorld::readObjects() const
{
    return readRecords(_data.entities.objects);
}

std::vector<Energy> TimestepTestWorld::readEnergies() const
{
    return readRecords(_data.entities.energies);
}
