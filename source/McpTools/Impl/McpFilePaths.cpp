/*
 * Checks paths for the file tools and sorts file system errors into two groups: a path that is
 * simply not there, and other failures, which are thrown as a sentence with the cause.
 */
#include "McpFilePaths.h"

#include <stdexcept>
#include <system_error>

#include "Base/FileSystemErrorText.h"

namespace
{
    std::string toText(std::filesystem::path const& path)
    {
        // In C++20 u8string returns char8_t characters, so the bytes are copied into an ordinary
        // string.
        auto text = path.u8string();
        return {text.begin(), text.end()};
    }

    bool isMissing(std::error_code const& errorCode)
    {
        // A clear code belongs to this group too: isExistingPath then goes on to return its
        // result, and a parent that is a regular file is reported as no existing folder.
        return !errorCode || errorCode == std::errc::no_such_file_or_directory || errorCode == std::errc::not_a_directory
            || errorCode == std::errc::filename_too_long || errorCode == std::errc::invalid_argument;
    }
}

void requireExistingFolder(std::filesystem::path const& file)
{
    auto folder = file.parent_path();
    std::error_code errorCode;
    if (!std::filesystem::is_directory(folder, errorCode)) {
        if (!isMissing(errorCode)) {
            throw std::invalid_argument(
                "The folder '" + toText(folder) + "' cannot be used: " + FileSystemErrorText::describe(errorCode, FileSystemErrorText::FileAccess::Read) + ".");
        }
        throw std::invalid_argument("The folder '" + toText(folder) + "' does not exist.");
    }
}

bool isExistingPath(std::filesystem::path const& path, std::string const& text)
{
    std::error_code errorCode;
    auto result = std::filesystem::exists(path, errorCode);
    if (!isMissing(errorCode)) {
        throw std::invalid_argument(
            "The file '" + text + "' could not be opened: " + FileSystemErrorText::describe(errorCode, FileSystemErrorText::FileAccess::Read) + ".");
    }
    return result;
}
