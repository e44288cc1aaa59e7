/*
 * Splits a measurement into rounds, times the calls of computeSteps in each and reports the
 * round's rate to afterRound, whose own running time stays out of the totals.
 */
#include "TimedRounds.h"

#include <chrono>
#include <cstdint>

TimedRoundsResult measureInRounds(TimedRoundsDesc const& desc, std::function<uint64_t(uint64_t maxSteps)> const& computeSteps, AfterRound const& afterRound)
{
    using Clock = std::chrono::steady_clock;
    TimedRoundsResult result;
    for (int round = 0; round < desc.numRounds; ++round) {
        // For 10 fixed steps in 3 rounds the split below gives 3, 3 and 4, which add up to 10
        // again.
        auto const roundSeconds = desc.seconds / desc.numRounds;
        // The steps are split as evenly as they go.
        auto const roundSteps = desc.fixedSteps * (round + 1) / desc.numRounds - desc.fixedSteps * round / desc.numRounds;
        auto const start = Clock::now();
        uint64_t numTimesteps = 0;
        double elapsed = 0;
        // Checked between calls alone, so a round limited by time can overrun by up to one call.
        auto const isDone = [&] { return desc.fixedSteps > 0 ? numTimesteps >= roundSteps : elapsed >= roundSeconds; };
        while (!isDone()) {
            numTimesteps += computeSteps(desc.fixedSteps > 0 ? roundSteps - numTimesteps : UINT64_MAX);
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        }
        result.numTimesteps += numTimesteps;
        result.seconds += elapsed;
        afterRound(round, static_cast<double>(numTimesteps) / elapsed);
    }
    return result;
}
