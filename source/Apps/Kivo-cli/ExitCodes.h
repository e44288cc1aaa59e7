#pragma once

// How kivo-cli ends; the help lists them.
namespace ExitCodes
{
    // The run ended as asked and the output file, if any was asked for, was written.
    constexpr int Success = 0;
    // Wrong options, a run that could not start, or an output file that could not be written for another reason than memory.
    constexpr int Failure = 1;
    // Q or a close signal stopped a run with a step count before its end; the output file holds the steps that ran.
    constexpr int StoppedEarly = 2;
    // A time step found no memory: the run stopped there and the output file holds the world after the last whole step.
    constexpr int StoppedForMemory = 3;
    // There was not enough memory to read or write the run's world at the end, even after what kivo could give back: the
    // output file was not written (one that was there is kept as it was), and the run's world is lost.
    constexpr int OutputNotWrittenForMemory = 4;
}
