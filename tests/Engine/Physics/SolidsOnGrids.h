#pragma once

#include <cstring>
#include <vector>

#include "../DeviceTestWorld.h"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectProcessor.cuh"

// Free solids at given positions, entered in the object grid as a time step enters them, for tests of the walks
// over that grid. Each test file includes it once, so the kernels stay local to it.
namespace
{
    __global__ void cudaAddSolids(SimulationData data, float2 const* positions, int numSolids, bool isStatic)
    {
        EntityFactory factory;
        factory.init(data);
        for (int i = 0; i < numSolids; ++i) {
            auto solid = factory.createFreeCell(0, positions[i], {0, 0});
            solid->type = ObjectType_Solid;
            memset(&solid->typeData.solid, 0, sizeof(Solid));
            solid->stiffness = 1.0f;
            solid->setStatic(isStatic);
        }
    }

    __global__ void cudaPrepareGrids(SimulationData data)
    {
        if (blockIdx.x == 0 && threadIdx.x == 0) {
            data.objectGrid.touchedCells.reset();
            data.energyParticleGrid.touchedCells.reset();
            data.entities.saveNumEntries();
        }
    }

    __global__ void cudaResetGridLinks(SimulationData data)
    {
        ObjectProcessor::init(data);
    }

    __global__ void cudaFillGrids(SimulationData data)
    {
        ObjectProcessor::updateGrids(data);
    }

    // The object's place in the objects array, which is the order in which the solids were added.
    __device__ __inline__ int indexOf(SimulationData& data, Object* object)
    {
        for (int i = 0; i < data.entities.objects.getNumEntries(); ++i) {
            if (data.entities.objects.at(i) == object) {
                return i;
            }
        }
        return -1;
    }
}

class SolidsOnGrids : public DeviceTestWorld
{
protected:
    // A world of its own with room for a few solids; freeWorld ends it.
    void setUpSmallWorld(IntVector2D const& worldSize)
    {
        setUpWorld(worldSize.x, worldSize.y, {.objects = 100, .energies = 100, .heap = 1 << 20, .spawningPoints = 16});
    }

    void addSolids(std::vector<float2> const& positions, bool isStatic)
    {
        auto devicePositions = copyToDevice(positions);
        launchAndWait(cudaAddSolids, 1, 1, _data, devicePositions, static_cast<int>(positions.size()), isStatic);
        CudaMemoryManager::getInstance().freeMemory(devicePositions);
    }

    void fillGrids()
    {
        launchAndWait(cudaPrepareGrids, 1, 1, _data);
        launchAndWait(cudaResetGridLinks, 3, 8, _data);
        launchAndWait(cudaFillGrids, 3, 8, _data);
    }
};
