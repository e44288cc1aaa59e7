#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LocalLibraryEntry.h"

// The folder tree of .sim and .genome files below a library root, with their pictures (.jpg) and descriptions
// (.txt). Library names are paths relative to the root with "/" between the folders and without extension.
// Stateless: every operation may run on any thread at once; none throws on file-system errors, failures
// come back as false, an empty optional or an empty text. Names from outside never reach a path outside the
// root: names are validated before they become paths, and symbolic links are never followed out of a folder.
class LocalLibraryService
{
public:
    static LocalLibraryService& get();

    LocalLibraryService(LocalLibraryService const&) = delete;
    LocalLibraryService& operator=(LocalLibraryService const&) = delete;

    // Names and paths
    bool isValidName(std::string const& name, int maxFolders, bool forbidGenomeEnding) const;
    bool isValidSimulationName(std::string const& name) const;
    bool isValidGenomeName(std::string const& name) const;
    bool isValidFolderName(std::string const& name) const;
    std::vector<std::string> splitName(std::string const& name) const;
    bool isReservedDeviceName(std::string const& part) const;
    std::optional<int64_t> tryParseSavepointNumber(std::string const& name, std::string const& prefix) const;
    bool isSavepointName(std::string const& name) const;
    bool hasExtension(std::filesystem::path const& path, std::string const& extension) const;
    bool hasGenomeExtension(std::filesystem::path const& path) const;

    std::filesystem::path getFilePath(std::filesystem::path const& root, std::string const& name, std::string const& extension) const;
    std::filesystem::path getSimulationPath(std::filesystem::path const& root, std::string const& name) const;
    std::filesystem::path getGenomePath(std::filesystem::path const& root, std::string const& name) const;
    std::filesystem::path getCompanionPath(std::filesystem::path const& path, std::string const& extension) const;
    std::filesystem::path getPicturePath(std::filesystem::path const& path) const;
    std::filesystem::path getDescriptionPath(std::filesystem::path const& path) const;
    std::vector<std::filesystem::path> getCompanionPaths(std::filesystem::path const& path) const;

    std::filesystem::path normalizePath(std::filesystem::path const& path) const;
    bool isInsideFolder(std::filesystem::path const& path, std::filesystem::path const& folder) const;
    std::optional<std::string> tryGetRelativeFolder(std::filesystem::path const& root, std::filesystem::path const& folder) const;
    std::optional<std::string> tryGetLibraryName(std::filesystem::path const& root, std::filesystem::path const& file) const;

    // Folder scan: files of a folder before its subfolders, folders depth first in natural order, at most
    // 20,000 simulations, 20,000 genomes, 2,000 folders and 8 levels.
    LocalLibraryListing readLibrary(std::filesystem::path const& root) const;

    // Moving and deleting; companions travel with their file, emptied folders are removed up to the root.
    bool isNameTaken(
        std::filesystem::path const& root,
        std::string const& name,
        std::string const& extension,
        std::optional<std::filesystem::path> const& ignoredFile) const;
    bool isSimulationNameTaken(std::filesystem::path const& root, std::string const& name, std::optional<std::filesystem::path> const& ignoredFile) const;
    bool isGenomeNameTaken(std::filesystem::path const& root, std::string const& name, std::optional<std::filesystem::path> const& ignoredFile) const;
    std::optional<std::filesystem::path> renameEntry(
        std::filesystem::path const& root,
        std::filesystem::path const& file,
        std::string const& newName,
        std::string const& extension,
        bool forbidGenomeEnding) const;
    std::optional<std::filesystem::path>
    renameSimulation(std::filesystem::path const& root, std::filesystem::path const& file, std::string const& newName) const;
    std::optional<std::filesystem::path> renameGenome(std::filesystem::path const& root, std::filesystem::path const& file, std::string const& newName) const;
    bool isSameFolderIgnoringCase(std::filesystem::path const& root, std::string const& folderA, std::string const& folderB) const;
    bool renameFolderCase(std::filesystem::path const& root, std::string const& oldFolder, std::string const& newFolder) const;
    void deleteEntry(std::filesystem::path const& root, std::filesystem::path const& file) const;
    void removeEmptyFolders(std::filesystem::path const& folder, std::filesystem::path const& root) const;

    // Companion pictures and descriptions
    bool savePicture(std::filesystem::path const& path, std::string const& pictureBytes) const;
    std::optional<std::string> loadPicture(std::filesystem::path const& path) const;
    bool saveDescription(std::filesystem::path const& path, std::string const& text) const;
    DescriptionText loadDescription(std::filesystem::path const& path) const;
    DescriptionText readDescription(std::filesystem::path const& descriptionPath) const;
    void pruneSavepoints(std::filesystem::path const& folder, int numFilesToKeep) const;

private:
    LocalLibraryService() = default;

    struct ScanCounters
    {
        int numFoldersEntered = 0;
        bool limitReached = false;
    };
    void scanFolder(LocalLibraryListing& listing, std::filesystem::path const& folder, std::string const& namePrefix, int depth, ScanCounters& counters) const;
    LocalLibraryEntry
    createEntry(std::filesystem::directory_entry const& file, std::string const& namePrefix, std::set<std::string> const& companionNames) const;
    void sortEntries(std::vector<LocalLibraryEntry>& entries) const;

    bool isValidNamePart(std::string const& part) const;
    bool holdsLibraryFile(std::filesystem::path const& folder) const;
};
