#pragma once

#include <string>

#include "TimedRounds.h"

// Time steps per second of a benchmark world computed through the simulation facade's calcTimesteps, so
// that the engine worker's overhead shows against the direct figure. Prints the same lines.
void runFacadeTimestepBenchmark(std::string const& world, TimedRoundsDesc const& rounds, bool printChecksum, AfterRound const& afterRound);
