/*
 * Builds the content of a small device world by launching one-thread kernels and waiting for them.
 * setUpWorld comes first, as the kernels work on the arrays it sizes, and freeWorld ends the
 * world. Objects to be connected must already be in the object array, because connections name
 * them by index.
 */
#include "DeviceTestWorld.h"

#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"

namespace
{
    __global__ void cudaAddTestEnergy(SimulationData data, float2 pos, float2 vel, float energy, uint8_t color)
    {
        EntityFactory factory;
        factory.init(data);
        factory.createEnergy(pos, vel, energy, color);
    }

    __global__ void cudaConnectTestObjects(SimulationData data, DeviceTestConnection const* connections, int numConnections)
    {
        for (int i = 0; i < numConnections; ++i) {
            auto a = data.entities.objects.at(connections[i].index1);
            auto b = data.entities.objects.at(connections[i].index2);
            // A negative rest distance, the default, stands for the distance that the two objects
            // have right now. The pairs are joined one after another in list order, and CUDA_CHECK
            // catches a refused connection.
            auto distance = connections[i].restDistance >= 0 ? connections[i].restDistance : data.worldGeometry.getDistance(a->pos, b->pos);
            CUDA_CHECK(ObjectConnectionProcessor::tryAddConnectionWithRelAngle(data, a, b, distance));
        }
    }
}

void DeviceTestWorld::setUpWorld(int width, int height, ArraySizesForGpuEntities const& sizes)
{
    _data.init(width, height, 0);
    _data.resize(sizes);
    uploadParameters();
}

void DeviceTestWorld::freeWorld()
{
    if (isDeviceMemoryValid()) {
        _data.free();
    }
}

void DeviceTestWorld::addEnergy(float2 pos, float2 vel, float energy, uint8_t color)
{
    launchAndWait(cudaAddTestEnergy, 1, 1, _data, pos, vel, energy, color);
}

void DeviceTestWorld::connect(std::vector<DeviceTestConnection> const& connections)
{
    auto deviceConnections = copyToDevice(connections);
    launchAndWait(cudaConnectTestObjects, 1, 1, _data, deviceConnections, static_cast<int>(connections.size()));
    // The kernel has finished by now, so nothing reads the temporary array any more.
    CudaMemoryManager::getInstance().freeMemory(deviceConnections);
}
