#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "Base/Vector2D.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Data/Statistics/StatisticsHistoryData.h"
#include "Engine/Interface/StatisticsRawData.h"

// The running world taken into host memory while a replacement of it is tried: what brings it back as it was, in the
// room that it had. Its content is in the engine's own form (its transfer objects and the capacities of its arrays), which
// only the engine that kept it reads.
struct KeptWorld
{
    class Content
    {
    public:
        virtual ~Content() = default;
    };

    std::shared_ptr<Content const> content;
    uint64_t timestep = 0;
    std::chrono::milliseconds realTime{0};
    IntVector2D worldSize;
    SimulationParameters parameters;
    StatisticsHistoryData statistics;
    StatisticsRawData statisticsRawData;  // told while the world waits to come back
    bool running = false;
};
