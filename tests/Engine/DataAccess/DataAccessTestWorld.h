#pragma once

#include "../KernelTestSupport.h"
#include "Data/Description/ContentDesc.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Engine/Impl/DataAccessKernelsService.h"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Transfer/CudaTOProvider.h"
#include "GpuRuntime/GpuSettings.h"

// A world on the device that tests fill and read through descriptions, the converter and the data-access
// kernels, the way the GPU facade does.
class DataAccessTestWorld : public EngineTest
{
protected:
    static constexpr int WorldWidth = 100;
    static constexpr int WorldHeight = 80;

    void SetUp() override;
    void TearDown() override;

    void write(ContentDesc const& content, bool selectNewData = false);
    void clear();
    ContentDesc read(IntVector2D const& upperLeft, IntVector2D const& lowerRight);
    ContentDesc readAll() { return read({-10, -10}, {WorldWidth + 10, WorldHeight + 10}); }
    ContentDesc readSelected(bool includeClusters);
    ContentDesc readInspected(std::vector<uint64_t> const& ids);
    void synchronize();

    GpuSettings _settings{.numBlocks = 64};
    SimulationParameters _parameters;
    SimulationData _data;
    CudaTOProvider _toProvider;

private:
    template <typename Read>
    ContentDesc readWith(Read const& readIntoBlock);
};
