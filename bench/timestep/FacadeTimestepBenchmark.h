#pragma once

#include <string>

// Time steps per second of a benchmark world computed through the simulation facade's calcTimesteps, so
// that the engine worker's overhead shows against the direct figure. Prints the same two lines.
void runFacadeTimestepBenchmark(std::string const& world, double seconds);
