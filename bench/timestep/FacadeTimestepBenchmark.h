#pragma once

#include <functional>
#include <string>

#include "TimedRounds.h"

// Time steps per second of a benchmark world computed through the simulation facade's calcTimesteps, so
// that the engine worker's overhead shows against the direct figure. Prints the same lines; afterRound as
// for measureInRounds. Returns the steps per second over all rounds.
double runFacadeTimestepBenchmark(
    std::string const& world,
    TimedRoundsDesc const& rounds,
    bool printChecksum,
    std::function<void(int round, double stepsPerSecond)> const& afterRound);
