#include <cstring>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/FluidProcessor.cuh"
#include "Engine/Impl/Kernels/ObjectProcessor.cuh"
#include "PhysicsTestWorld.h"

namespace
{
    // The parts of the step's preparation that the fluid kernels read: the operation list and the grids.
    __global__ void cudaPrepareFluidForces(SimulationData data)
    {
        if (blockIdx.x == 0 && threadIdx.x == 0) {
            data.tempHeap.reset();
            data.structuralOperations.setMemory(data.tempHeap, data.entities.objects.getNumEntries() / 2 + 1000);
            data.entities.saveNumEntries();
        }
    }

    __global__ void cudaInitObjects(SimulationData data)
    {
        ObjectProcessor::init(data);
    }

    __global__ void cudaFillGrids(SimulationData data)
    {
        ObjectProcessor::updateGrids(data);
    }

    template <WarpForm Form>
    __global__ void cudaFluidForces(SimulationData data)
    {
        FluidProcessor::calcFluidForces_reconnectCells_correctOverlap<Form>(data);
    }

    template <WarpForm Form>
    __global__ void cudaFluidBoundaryForces(SimulationData data)
    {
        FluidProcessor::calcFluidBoundaryForces<Form>(data);
    }

    struct FluidResult
    {
        float2 pos;
        float2 force;
        float newDensity;
    };

    class FluidWarpFormTests : public PhysicsTestWorld
    {
    protected:
        // Fluid beside a static wall, a few solids pressing into it and a pair of sticky cells colliding.
        void addMixedWorld()
        {
            std::vector<PhysicsTestObject> objects;
            for (int i = 0; i < 100; ++i) {
                objects.push_back({.type = ObjectType_Fluid, .pos = {30 + (i % 10) * 0.45f, 30 + (i / 10) * 0.45f}, .vel = {0.01f * (i % 3), 0}});
            }
            for (int i = 0; i < 6; ++i) {
                objects.push_back({.pos = {29, 29.5f + i}, .flags = ObjectFlags_Static});
                objects.push_back({.pos = {35 + i * 0.4f, 34.8f}, .vel = {0, -0.05f}});
            }
            objects.push_back({.type = ObjectType_Cell, .pos = {50, 50}, .vel = {0.3f, 0}, .energy = 100, .flags = ObjectFlags_Sticky});
            objects.push_back({.type = ObjectType_Cell, .pos = {50.6f, 50}, .vel = {-0.3f, 0}, .energy = 100});
            addObjects(objects);
            std::vector<PhysicsTestConnection> wall;
            for (int i = 0; i < 5; ++i) {
                wall.push_back({100 + 2 * i, 102 + 2 * i});
            }
            connect(wall);
        }

        template <WarpForm Form>
        std::vector<FluidResult> computeFluidForces()
        {
            launchAndWait(cudaPrepareFluidForces, 1, 1, _data);
            launchAndWait(cudaInitObjects, NumBlocks, 8, _data);
            launchAndWait(cudaFillGrids, NumBlocks, 64, _data);
            launchAndWait(cudaFluidForces<Form>, NumBlocks, 32, _data);
            launchAndWait(cudaFluidBoundaryForces<Form>, NumBlocks, 32, _data);
            std::vector<FluidResult> result;
            for (auto const& object : readObjects()) {
                FluidResult entry{object.pos, {0, 0}, 0};
                std::memcpy(&entry.force, &object.tag, sizeof(float2));
                std::memcpy(&entry.newDensity, &object.scratch, sizeof(float));
                result.push_back(entry);
            }
            return result;
        }
    };
}

TEST_F(FluidWarpFormTests, singleThreadFormGivesTheLaneResults)
{
    addMixedWorld();
    auto lanes = computeFluidForces<WarpForm::Lanes>();
    TearDown();
    SetUp();
    addMixedWorld();
    auto singleThread = computeFluidForces<WarpForm::SingleThread>();

    ASSERT_EQ(lanes.size(), singleThread.size());
    auto anyForce = false;
    for (size_t i = 0; i < lanes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(lanes[i].pos.x, singleThread[i].pos.x, 1e-5f);
        EXPECT_NEAR(lanes[i].pos.y, singleThread[i].pos.y, 1e-5f);
        EXPECT_NEAR(lanes[i].force.x, singleThread[i].force.x, 1e-4f * (1 + std::abs(lanes[i].force.x)));
        EXPECT_NEAR(lanes[i].force.y, singleThread[i].force.y, 1e-4f * (1 + std::abs(lanes[i].force.y)));
        EXPECT_NEAR(lanes[i].newDensity, singleThread[i].newDensity, 1e-5f * (1 + lanes[i].newDensity));
        anyForce |= lanes[i].force.x != 0 || lanes[i].force.y != 0;
    }
    EXPECT_TRUE(anyForce);
}
