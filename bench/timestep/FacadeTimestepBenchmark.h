#pragma once

#include <cstdint>
#include <string>

// Time steps per second of a benchmark world computed through the simulation facade's calcTimesteps, so
// that the engine worker's overhead shows against the direct figure. Prints the same lines; fixedSteps > 0
// measures that many steps instead of the seconds. Returns the steps per second.
double runFacadeTimestepBenchmark(std::string const& world, double seconds, uint64_t fixedSteps, bool printChecksum);
