#pragma once

#include <string>

// The graphical program from its options to its exit code: sets the process-wide flags, starts the profiler
// and tracer in debug mode, creates the five facades and runs the GUI facade. Every error is reported in the
// log and on standard error with the whole log and a troubleshooting hint; the exit code is then 1. A command
// line with an argument kivo does not take is refused with the usage before anything starts.
namespace KivoProgram
{
    constexpr int UsageExitCode = 2;
    // A close signal ended kivo, and its save on exit failed: the world of the run is not in the autosave. Standard
    // error and the log say why.
    constexpr int WorldNotSavedExitCode = 3;

    int run(int argc, char const* const* argv);

    // What can be true on this machine when the start fails, with the folders of this run.
    std::string getTroubleshootingHint();
}
