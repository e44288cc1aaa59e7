#include "McpFilePaths.h"

#include <stdexcept>
#include <system_error>

void requireExistingFolder(std::filesystem::path const& file)
{
    auto folder = file.parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        auto folderText = folder.u8string();
        throw std::invalid_argument("The folder '" + std::string(folderText.begin(), folderText.end()) + "' does not exist.");
    }
}

bool isExistingPath(std::filesystem::path const& path, std::string const& text)
{
    std::error_code errorCode;
    auto result = std::filesystem::exists(path, errorCode);
    if (errorCode && errorCode != std::errc::no_such_file_or_directory && errorCode != std::errc::not_a_directory && errorCode != std::errc::filename_too_long
        && errorCode != std::errc::invalid_argument) {
        throw std::invalid_argument("The file '" + text + "' could not be opened: " + errorCode.message() + ".");
    }
    return result;
}
