#pragma once

#include <cstdint>
#include <functional>

// Time steps measured in rounds of equal length, with a pause between rounds for another measurement: on a
// shared host the load changes from second to second, and a rate measured right beside another is a fairer
// comparison than two rates measured one after the other.
struct TimedRoundsDesc
{
    double seconds = 5;       // over all rounds
    uint64_t fixedSteps = 0;  // over all rounds, in place of the seconds where > 0; at least one per round
    int numRounds = 1;
};

struct TimedRoundsResult
{
    uint64_t numTimesteps = 0;
    double seconds = 0;  // measured, without the pauses between rounds
};

// Runs between the rounds and after the last one, outside the time.
using AfterRound = std::function<void(int round, double stepsPerSecond)>;

// computeSteps(maxSteps) computes at least one and at most maxSteps time steps and returns how many.
TimedRoundsResult measureInRounds(TimedRoundsDesc const& desc, std::function<uint64_t(uint64_t maxSteps)> const& computeSteps, AfterRound const& afterRound);
