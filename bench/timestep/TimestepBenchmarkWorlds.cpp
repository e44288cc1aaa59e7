/*
 * Sets up the directly measured worlds in device memory. The build step fills the settings, sizes
 * the entity arrays for the chosen world and uploads the parameters; after that it launches a
 * kernel that creates the objects, except for the empty world. Both creation kernels are launched
 * to run in one thread, so their plain loops decide the order in which the objects are made.
 */
#include "TimestepBenchmarkWorlds.h"

#include <stdexcept>

#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/GpuRuntime.h"

namespace
{
    constexpr int WorldSize = 1000;

    constexpr int FluidBlockSide = 317;  // 317^2 = 100,489 positions, the first 100,000 are used
    constexpr int NumFluidParticles = 100000;
    constexpr float FluidSpacing = 0.5f;

    constexpr int BodySide = 5;
    constexpr int BodiesPerRow = 20;
    constexpr int NumBodies = 400;
    constexpr float BodySpacing = 40;

    // Row by row in one thread, so that neighbours lie close together in the object array as they do in a
    // world that grew from a placed block.
    __global__ void cudaCreateFluidBlock(SimulationData data)
    {
        EntityFactory factory;
        factory.init(data);
        // Index 318 is column 1 of row 1 and lands at 500 + (1 - 158) * 0.5 = 421.5 on both axes.
        for (int index = 0; index < NumFluidParticles; ++index) {
            float2 pos{
                WorldSize / 2 + (toFloat(index % FluidBlockSide) - FluidBlockSide / 2) * FluidSpacing,
                WorldSize / 2 + (toFloat(index / FluidBlockSide) - FluidBlockSide / 2) * FluidSpacing};
            auto particle = factory.createFreeCell(0, pos, {0, 0});
            particle->type = ObjectType_Fluid;
            particle->typeData.fluid = Fluid{1.0f, 0};
        }
    }

    // Body after body: the solids of a body lie in a square grid, joined to their right and lower neighbours,
    // with a common drift so that the bodies move.
    __global__ void cudaCreateSolidBodies(SimulationData data)
    {
        EntityFactory factory;
        factory.init(data);
        for (int body = 0; body < NumBodies; ++body) {
            // Kept until the second loop, which joins solids to later ones and so needs all 25 to
            // exist.
            Object* solids[BodySide * BodySide];
            // Body 21 is column 1 of row 1 and starts at (60, 60); the last one, 399, starts at
            // (780, 780).
            float2 origin{20 + toFloat(body % BodiesPerRow) * BodySpacing, 20 + toFloat(body / BodiesPerRow) * BodySpacing};
            // x takes -0.05, 0 or 0.05 and y runs from -0.1 to 0.1 in steps of 0.05. All solids of
            // a body share the value, so the drift does not pull at its connections.
            float2 drift{0.05f * toFloat(body % 3 - 1), 0.05f * toFloat(body % 5 - 2)};
            for (int i = 0; i < BodySide * BodySide; ++i) {
                auto solid = factory.createFreeCell(0, origin + float2{toFloat(i % BodySide), toFloat(i / BodySide)}, drift);
                solid->type = ObjectType_Solid;
                memset(&solid->typeData.solid, 0, sizeof(Solid));
                solid->stiffness = 1.0f;
                solids[i] = solid;
            }
            for (int i = 0; i < BodySide * BodySide; ++i) {
                // Solid 4 ends its row: without this test it would be joined to solid 5 at the
                // start of the next one.
                if (i % BodySide + 1 < BodySide) {
                    ObjectConnectionProcessor::tryAddConnectionWithRelAngle(data, solids[i], solids[i + 1], 1.0f);
                }
                // The last row, solids 20 to 24, has no lower neighbour; without the test the
                // index would leave the array.
                if (i + BodySide < BodySide * BodySide) {
                    ObjectConnectionProcessor::tryAddConnectionWithRelAngle(data, solids[i], solids[i + BodySide], 1.0f);
                }
            }
        }
    }

    template <auto Kernel>
    void launchAndWait(SimulationData const& data)
    {
        // The launch is waited for, so that a kernel's failure shows here, before the world is
        // used.
        checkForCudaError(GpuRuntime::launch<Kernel>("benchmark world", 1, 1, nullptr, data));
        checkForCudaError(GpuRuntime::synchronizeDevice());
    }
}

void TimestepBenchmarkWorlds::build(std::string const& name, SimulationSettings& settings, SimulationData& data)
{
    settings.worldSize = {WorldSize, WorldSize};
    settings.gpuSettings = GpuSettings{.numBlocks = 1024, .warpsPerFluidBlock = 1};
    settings.simulationParameters.rigidityOfSolids.baseValue = name == "solids10k" ? 0.5f : 0.0f;

    data.init(WorldSize, WorldSize, 0);
    if (name == "fluid100k") {
        data.resize({.objects = 2 * NumFluidParticles, .energies = 10000, .heap = 2 * NumFluidParticles * 1024ull, .spawningPoints = 16});
    } else if (name == "solids10k") {
        data.resize({.objects = 20000, .energies = 10000, .heap = 20000 * 1024ull, .spawningPoints = 16});
    } else if (name == "empty") {
        data.resize({.objects = 1000, .energies = 1000, .heap = 1 << 20, .spawningPoints = 16});
    } else {
        throw std::invalid_argument("Unknown benchmark world '" + name + "': expected fluid100k, solids10k or empty.");
    }
    // Uploaded before the launches, so that the creation kernels already run with these
    // parameters.
    uploadSimulationParameters(settings.simulationParameters);
    if (name == "fluid100k") {
        launchAndWait<cudaCreateFluidBlock>(data);
    } else if (name == "solids10k") {
        launchAndWait<cudaCreateSolidBodies>(data);
    }
}
