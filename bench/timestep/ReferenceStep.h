#pragma once

#include <string>

// The yardstick of the fluid speed: a tuned plain 2D SPH step (counting sort, density and force passes) of
// 100,000 particles with 128 neighbours in radius, the neighbour count of fluid100k. It is built as its own
// program beside this benchmark and run as a child process with the same number of threads.
struct ReferenceStepFigures
{
    double msPerStep = 0;
    std::string summary;  // the reference's own lines
};

ReferenceStepFigures runReferenceStep(int numThreads, int numSteps);
