#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Opens files named from outside (a dialog, an MCP argument, a command line) only when they are regular
// files of a size fit for what they hold: a device such as /dev/zero never ends, and opening a FIFO that
// nobody writes blocks the reader for ever. Failures throw std::runtime_error naming the path and the reason.
namespace RegularFile
{
    // Throws unless the path names an existing regular file of at most maxBytes ("a parameters file" is
    // the subject in the message).
    void check(std::filesystem::path const& path, uint64_t maxBytes, std::string const& subject);

    // The whole content, read without ever blocking on a non-regular file.
    std::string read(std::filesystem::path const& path, uint64_t maxBytes, std::string const& subject);

    // At most the first maxBytes of a regular file of any size, for readers that cut what they show.
    std::string readStart(std::filesystem::path const& path, uint64_t maxBytes, std::string const& subject);

    // "12 MiB" for whole mebibytes, else the bytes.
    std::string describeSize(uint64_t bytes);
}
