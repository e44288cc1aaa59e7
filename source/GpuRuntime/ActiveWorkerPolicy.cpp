#include "ActiveWorkerPolicy.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A busy process counts in a few samples before the pool gives way to it, and a thread that runs
    // for a moment hardly counts.
    constexpr double NewSampleWeight = 0.25;
}

ActiveWorkerPolicy::ActiveWorkerPolicy(int numWorkers)
    : _numWorkers(numWorkers)
    , _limit(numWorkers)
{}

void ActiveWorkerPolicy::setLimit(int numWorkers)
{
    _limit = std::clamp(numWorkers, 1, _numWorkers);
}

int ActiveWorkerPolicy::update(HostLoadDesc const& load, int ownRunnableThreads)
{
    auto const otherRunnableThreads = std::max(0, load.numRunnableThreads - ownRunnableThreads);
    _otherRunnableThreads += (otherRunnableThreads - _otherRunnableThreads) * NewSampleWeight;

    auto const minimum = std::min(_numWorkers, std::max(2, (load.numCores + 1) / 2));
    auto const numFreeCores = static_cast<int>(std::lround(load.numCores - _otherRunnableThreads));
    return std::min(std::clamp(numFreeCores, minimum, _numWorkers), _limit);
}
