#pragma once

#include <filesystem>
#include <string>

// For the tools that write files: the folder must exist, so that a mistyped path fails instead of creating
// folders that nobody asked for. The path is absolute (McpArguments::getFilePath).
void requireExistingFolder(std::filesystem::path const& file);

// Whether something exists at the path, for the tools that read or replace files. A path that is not there
// (missing file or folder, invalid name) does not exist; any other failure (a loop of symbolic links, a folder
// without permission) is the path's fault and is refused naming the path as the agent wrote it (text).
bool isExistingPath(std::filesystem::path const& path, std::string const& text);
