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
