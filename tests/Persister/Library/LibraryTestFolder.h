/*
 * Provides the test fixture that gives library tests a temporary folder, small helpers for files
 * in it and access to the service. The root lies one level below the base folder, so a test can
 * also place files outside the library that are still cleaned up.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Persister/Library/LocalLibraryService.h"

// A fresh library root per test, removed afterwards.
class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static std::atomic<int> counter = 0;
        // The process id separates test processes running in parallel, the counter the tests
        // within one process.
        _base = std::filesystem::temp_directory_path() / ("kivo-library-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // Clears what an earlier process with the same id may have left behind.
        std::filesystem::remove_all(_base);
        _root = _base / "root";
        std::filesystem::create_directories(_root);
    }

    void TearDown() override
    {
        std::error_code error;
        // The overload with an error code does not throw, so a failed cleanup does not fail the
        // test.
        std::filesystem::remove_all(_base, error);
    }

    static LocalLibraryService& library() { return LocalLibraryService::get(); }

    // Writes a file below the root, creating its folders.
    std::filesystem::path write(std::string const& relativePath, std::string const& content = "x") const
    {
        auto path = _root / relativePath;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the content is written
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // symlink_status does not follow the final link, so a link counts as existing even if its
    // target is gone.
    bool exists(std::string const& relativePath) const { return std::filesystem::exists(std::filesystem::symlink_status(_root / relativePath)); }

    static std::string read(std::filesystem::path const& path)
    {
        std::ifstream stream(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path _base;  // holds the root and places outside of it
    std::filesystem::path _root;
};
