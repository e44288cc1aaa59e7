#include "Resources.h"

std::filesystem::path Resources::getExecutableFolder()
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) {
        return {};
    }
    return executable.parent_path();
}

std::filesystem::path Resources::findResourcesFolder(std::filesystem::path const& executableFolder)
{
    std::error_code error;
    if (!executableFolder.empty() && std::filesystem::is_directory(executableFolder / ResourcesFolderName, error)) {
        return executableFolder / ResourcesFolderName;
    }
    return ResourcesFolderName;
}
