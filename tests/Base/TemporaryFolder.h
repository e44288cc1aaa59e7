#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder below $KIVO_TEST_TMP (or the system's temporary folder), removed with its content at the
// end of the scope. Tests that write files work only in such folders.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        static std::atomic<int> counter = 0;
        auto base = std::getenv("KIVO_TEST_TMP") ? std::filesystem::path(std::getenv("KIVO_TEST_TMP")) : std::filesystem::temp_directory_path();
        _path = base / ("kivo-base-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }

    TemporaryFolder(TemporaryFolder const&) = delete;
    TemporaryFolder& operator=(TemporaryFolder const&) = delete;

    std::filesystem::path const& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Makes a folder the working folder for the scope (the file logger, profiler and tracer use relative names).
class WorkingFolderScope
{
public:
    explicit WorkingFolderScope(std::filesystem::path const& folder)
        : _previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolderScope() { std::filesystem::current_path(_previous); }

    WorkingFolderScope(WorkingFolderScope const&) = delete;
    WorkingFolderScope& operator=(WorkingFolderScope const&) = delete;

private:
    std::filesystem::path _previous;
};

inline std::string readFile(std::filesystem::path const& path)
{
    std::string content;
    if (auto file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
            content.append(buffer, count);
        }
        std::fclose(file);
    }
    return content;
}

inline void writeFile(std::filesystem::path const& path, std::string const& content)
{
    if (auto file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
}
