/*
 * Runs the SPH reference program as a child process and extracts its time per step. The command
 * line and an adapted environment are handed to posix_spawn, the child's standard output comes
 * back through a pipe and is read to its end, and the exit status is checked before the text is
 * used. A failed start, a non-zero exit or a missing marker in the text ends in a
 * std::runtime_error instead of a figure.
 */
#include "ReferenceStep.h"

#include <array>
#include <cstdio>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
    constexpr char const* NumParticles = "100000";
    constexpr char const* NumNeighbours = "128";
    constexpr char const* TotalMarker = "per step: total ";

    std::string readAll(int fileDescriptor)
    {
        std::string result;
        std::array<char, 4096> buffer;
        for (;;) {
            auto const numRead = read(fileDescriptor, buffer.data(), buffer.size());
            // 0 means that the last write end of the pipe is closed; a read error ends the loop as
            // well, with what was read so far.
            if (numRead <= 0) {
                return result;
            }
            result.append(buffer.data(), static_cast<size_t>(numRead));
        }
    }

    std::string runAndCapture(std::vector<std::string> const& arguments, std::string const& ompThreads)
    {
        std::array<int, 2> pipeEnds;
        if (pipe(pipeEnds.data()) != 0) {
            throw std::runtime_error("Could not open a pipe to the SPH reference.");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only standard output is redirected; error messages of the child go where this program's
        // go.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);

        std::vector<char*> argv;
        for (auto const& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<std::string> environment{"OMP_NUM_THREADS=" + ompThreads};
        for (auto entry = environ; *entry; ++entry) {
            // The inherited setting is left out, so that the child finds just the one put first.
            if (std::string(*entry).starts_with("OMP_NUM_THREADS=")) {
                continue;
            }
            environment.emplace_back(*entry);
        }
        std::vector<char*> envp;
        for (auto const& entry : environment) {
            envp.push_back(const_cast<char*>(entry.c_str()));
        }
        envp.push_back(nullptr);

        pid_t child = 0;
        auto const spawnResult = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent's write end must go before reading, or readAll would wait for an end of file
        // that cannot come.
        close(pipeEnds[1]);
        if (spawnResult != 0) {
            close(pipeEnds[0]);
            throw std::runtime_error("Could not start the SPH reference '" + arguments[0] + "'.");
        }
        // Read before waiting: a child that fills the pipe blocks until someone reads, so waiting
        // first could hang both.
        auto output = readAll(pipeEnds[0]);
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw std::runtime_error("The SPH reference '" + arguments[0] + "' failed:\n" + output);
        }
        return output;
    }
}

ReferenceStepFigures runReferenceStep(int numThreads, int numSteps)
{
    if (std::string(KIVO_SPH_REFERENCE_PATH).empty()) {
        throw std::runtime_error("The SPH reference was not built: its source ../shared/bench/sph2d_reference.cpp was missing.");
    }
    auto const output = runAndCapture({KIVO_SPH_REFERENCE_PATH, NumParticles, std::to_string(numSteps), NumNeighbours}, std::to_string(numThreads));
    auto const markerPosition = output.find(TotalMarker);
    if (markerPosition == std::string::npos) {
        throw std::runtime_error("The SPH reference printed no time per step:\n" + output);
    }
    ReferenceStepFigures result;
    // stod skips leading blanks and stops after the number, so "total 12.5 ms" gives 12.5.
    result.msPerStep = std::stod(output.substr(markerPosition + std::string(TotalMarker).size()));
    result.summary = output;
    return result;
}
