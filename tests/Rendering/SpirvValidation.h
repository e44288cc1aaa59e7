/*
 * Checks a SPIR-V module with the external spirv-val tool: the words go into a temporary file, a
 * child process reads it, and whatever the child prints is collected from a second file. The call
 * blocks until the child ends.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Runs spirv-val for Vulkan 1.3 on the words; returns its output, empty when the module is valid.
inline std::string validateSpirvForVulkan13(std::vector<uint32_t> const& words)
{
    // The process id keeps test processes running side by side apart; calls within one process use
    // the same paths.
    auto folder = std::filesystem::temp_directory_path() / ("kivo-spirv-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto modulePath = folder / "module.spv";
    auto outputPath = folder / "output.txt";
    {
        // The inner scope closes the stream, so all words are on disk before the child opens the
        // file.
        std::ofstream file(modulePath, std::ios::binary);
        file.write(reinterpret_cast<char const*>(words.data()), static_cast<std::streamsize>(words.size() * sizeof(uint32_t)));
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order added: standard error can join the output file because
    // standard output already points there.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string program = "spirv-val";
    std::string targetOption = "--target-env";
    std::string target = "vulkan1.3";
    std::string path = modulePath.string();
    // The argument list holds pointers into the strings above, which must outlive the spawn, and
    // has to end with a null pointer.
    std::vector<char*> arguments = {program.data(), targetOption.data(), target.data(), path.data(), nullptr};
    pid_t pid = 0;
    auto spawnResult = posix_spawnp(&pid, program.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnResult != 0) {
        return "spirv-val could not be started";
    }
    int status = 0;
    waitpid(pid, &status, 0);

    std::ifstream output(outputPath);
    std::string text((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return {};
    }
    // A failure without any output still needs a text, because an empty result means valid.
    return text.empty() ? "spirv-val failed" : text;
}
