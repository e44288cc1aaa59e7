/*
 * Works out where the program's files lie, from the link /proc/self/exe and from the environment.
 * The executable's folder and the resources folder are computed while the header's inline
 * constants are initialized; the user's paths derive from getUserDataFolder, so they follow the
 * environment at each call.
 */
#include "Resources.h"

#include <cstdlib>

#include "KivoException.h"

namespace
{
    // An unset variable and an empty one look alike to the callers, which then try the next
    // variable.
    std::string getEnvironment(char const* name)
    {
        auto value = std::getenv(name);
        return value ? std::string(value) : std::string();
    }
}

std::filesystem::path Resources::getExecutableFolder()
{
    // With an error_code a failing lookup does not throw; an exception during the initialization
    // of ExecutableFolder would end the program.
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) {
        return {};
    }
    return executable.parent_path();
}

std::filesystem::path Resources::findResourcesFolder(std::filesystem::path const& executableFolder)
{
    std::error_code error;
    if (!executableFolder.empty() && std::filesystem::is_directory(executableFolder / ResourcesFolderName, error)) {
        return executableFolder / ResourcesFolderName;
    }
    return ResourcesFolderName;
}

std::filesystem::path Resources::getUserDataFolder()
{
    if (auto folder = getEnvironment("KIVO_DATA_DIR"); !folder.empty()) {
        return folder;
    }
    if (auto dataHome = getEnvironment("XDG_DATA_HOME"); !dataHome.empty()) {
        return std::filesystem::path(dataHome) / "kivo";
    }
    if (auto home = getEnvironment("HOME"); !home.empty()) {
        return std::filesystem::path(home) / ".local" / "share" / "kivo";
    }
    throw KivoException("Could not locate the data folder: neither KIVO_DATA_DIR, XDG_DATA_HOME nor HOME is set.");
}

std::filesystem::path Resources::getAutosaveFolder()
{
    return getUserDataFolder() / "autosave";
}

std::filesystem::path Resources::getAutosaveFile()
{
    return getAutosaveFolder() / AutosaveFilename;
}

std::filesystem::path Resources::getSimulationsFolder()
{
    return getUserDataFolder() / "simulations";
}

std::filesystem::path Resources::getUserLogFile()
{
    return getUserDataFolder() / LogFilename;
}
