#pragma once

#include <filesystem>
#include <string>

// The folder of a chosen file as the file dialogs take it as starting folder: the trailing separator stays.
inline std::string getFolderOfPath(std::filesystem::path const& path)
{
    return path.parent_path().string() + std::string(1, std::filesystem::path::preferred_separator);
}
