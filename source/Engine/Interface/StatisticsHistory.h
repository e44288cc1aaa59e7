#pragma once

#include <mutex>

#include "Data/Statistics/StatisticsHistoryData.h"

// The statistics history of a running simulation. StatisticsService changes the data under the mutex;
// readers on other threads take copies under the same mutex.
struct StatisticsHistory
{
    std::mutex mutex;
    StatisticsHistoryData data;

    StatisticsHistoryData getCopy()
    {
        std::lock_guard lock(mutex);
        return data;
    }
};
