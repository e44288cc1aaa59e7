/*
 * Writes the input as the settings file of a folder made for this process and reads two keys
 * through the settings store.
 */
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "Base/SettingsFile.h"

// The content of "settings.json", read through the settings store of a private folder.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // Runs once per process, before the first read. The process id keeps fuzzers running side by
    // side out of each other's files.
    static auto const folder = [] {
        auto result = std::filesystem::temp_directory_path() / ("kivo-settings-fuzzer-" + std::to_string(getpid()));
        std::filesystem::create_directories(result);
        setenv("KIVO_SETTINGS_DIR", result.c_str(), 1);
        return result;
    }();
    {
        // The inner block closes the stream, so the content is on file before it is read.
        std::ofstream file(folder / "settings.json", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
    }
    try {
        SettingsFile::readValue("network.server url");
        SettingsFile::readValue("missing");
    } catch (std::exception const&) {
    }
    return 0;
}
