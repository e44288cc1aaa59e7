#include "TimestepTestWorld.h"

#include <cstdlib>

namespace
{
    // Exact comparisons need a fixed block order; the runtime reads the variable when it starts.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 1) == 0;

    __global__ void cudaAddTestObjects(SimulationData data, TestObject const* objects, int numObjects)
    {
        EntityFactory factory;
        factory.init(data);
        for (int i = 0; i < numObjects; ++i) {
            auto const& source = objects[i];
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
            default: {
                auto& cell = object->getCell();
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

    __global__ void cudaAddTestEnergy(SimulationData data, float2 pos, float2 vel, float energy, uint8_t color)
    {
        EntityFactory factory;
        factory.init(data);
        factory.createEnergy(pos, vel, energy, color);
    }

    __global__ void cudaConnectTestObjects(SimulationData data, TestConnection const* connections, int numConnections)
    {
        for (int i = 0; i < numConnections; ++i) {
            auto a = data.entities.objects.at(connections[i].index1);
            auto b = data.entities.objects.at(connections[i].index2);
            auto distance = data.worldGeometry.getDistance(a->pos, b->pos);
            CUDA_CHECK(ObjectConnectionProcessor::tryAddConnectionWithRelAngle(data, a, b, distance));
        }
    }

    template <typename T>
    T* copyToDevice(std::vector<T> const& values)
    {
        T* result = nullptr;
        CudaMemoryManager::getInstance().acquireMemory(values.size(), result);
        copyHostToDevice(result, values.data(), values.size() * sizeof(T));
        return result;
    }

    template <typename T>
    std::vector<T*> readPointers(Array<T*> const& array)
    {
        std::vector<T*> result(array.getNumEntries_host());
        copyDeviceToHost(result.data(), readDeviceValue(array.data), result.size() * sizeof(T*));
        return result;
    }

    template <typename T>
    std::vector<T> readRecords(Array<T*> const& array)
    {
        std::vector<T> result;
        for (auto pointer : readPointers(array)) {
            if (pointer) {
                result.push_back(readDeviceValue(pointer));
            }
        }
        return result;
    }
}

void TimestepTestWorld::SetUp()
{
    EngineTest::SetUp();
    _parameters = SimulationParameters();
    _data.init(WorldWidth, WorldHeight, 0);
    _data.resize({.objects = 2000, .energies = 2000, .heap = 4 << 20, .spawningPoints = 16});
    uploadParameters();
}

void TimestepTestWorld::TearDown()
{
    if (isDeviceMemoryValid()) {
        _data.free();
    }
    EngineTest::TearDown();
}

int TimestepTestWorld::addObjects(std::vector<TestObject> const& objects)
{
    auto firstIndex = static_cast<int>(_data.entities.objects.getNumEntries_host());
    auto deviceObjects = copyToDevice(objects);
    launchAndWait(cudaAddTestObjects, 1, 1, _data, deviceObjects, static_cast<int>(objects.size()));
    CudaMemoryManager::getInstance().freeMemory(deviceObjects);
    return firstIndex;
}

void TimestepTestWorld::addEnergy(float2 pos, float2 vel, float energy, uint8_t color)
{
    launchAndWait(cudaAddTestEnergy, 1, 1, _data, pos, vel, energy, color);
}

void TimestepTestWorld::connect(std::vector<TestConnection> const& connections)
{
    auto deviceConnections = copyToDevice(connections);
    launchAndWait(cudaConnectTestObjects, 1, 1, _data, deviceConnections, static_cast<int>(connections.size()));
    CudaMemoryManager::getInstance().freeMemory(deviceConnections);
}

std::vector<Object*> TimestepTestWorld::readObjectPointers() const
{
    return readPointers(_data.entities.objects);
}

std::vector<Object> TimestepTestWorld::readObjects() const
{
    return readRecords(_data.entities.objects);
}

std::vector<Energy> TimestepTestWorld::readEnergies() const
{
    return readRecords(_data.entities.energies);
}
