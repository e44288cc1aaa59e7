#pragma once

#include <filesystem>
#include <string>

// For the tools that write files: the folder must exist, so that a mistyped path fails instead of creating
// folders that nobody asked for. The path is absolute (McpArguments::getFilePath).
void requireExistingFolder(std::filesystem::path const& file);
