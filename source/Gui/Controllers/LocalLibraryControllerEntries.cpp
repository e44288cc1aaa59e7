/*
 * Edits library entries on behalf of the interface: renaming, describing and deleting. Busy files
 * are refused before anything is touched, and the origin of the running simulation is kept in step
 * with its file. renameEntry does the work for a single file without checking for busy files or
 * asking for a rescan; both are left to its callers, editEntry and renameEntries.
 */
#include "LocalLibraryController.h"

#include <system_error>

#include "Gui/Core/SimulationOriginService.h"
#include "Persister/Library/LocalLibraryService.h"

namespace
{
    auto const BusyMessage = "A simulation cannot be changed while it is being saved or loaded.";
}

std::optional<std::string>
LocalLibraryController::editEntry(std::filesystem::path const& path, std::string const& newName, std::optional<std::string> const& description)
{
    auto const& service = LocalLibraryService::get();
    if (isBusy(path)) {
        return BusyMessage;
    }
    std::error_code error;
    // With the error code overload a failed check also yields false, so an unreachable file is
    // reported as gone.
    if (!std::filesystem::exists(path, error)) {
        _rescanRequested = true;
        return "The file no longer exists.";
    }
    auto newPath = path;
    auto currentName = service.tryGetLibraryName(_mainFolder, path);
    // An unchanged name skips the rename, which leaves newPath equal to path for the description
    // below.
    if (!currentName || *currentName != newName) {
        if (auto renameError = renameEntry(path, newName, newPath)) {
            return renameError;
        }
    }
    // Set before the description is written, because a rename that already succeeded must show up
    // even if that step fails.
    _rescanRequested = true;
    if (description && !service.saveDescription(newPath, *description)) {
        return "The description could not be saved in " + service.getDescriptionPath(newPath).string() + ".";
    }
    return std::nullopt;
}

// Keeps the origin of the current simulation pointing at its file when that file is the one renamed.
std::optional<std::string> LocalLibraryController::renameEntry(std::filesystem::path const& path, std::string const& newName, std::filesystem::path& newPath)
{
    auto const& service = LocalLibraryService::get();
    auto& origin = SimulationOriginService::get();
    auto isGenome = service.hasGenomeExtension(path);
    // The old name and the match with the current file are taken before the rename, while path
    // still leads to the file.
    auto oldName = service.tryGetLibraryName(_mainFolder, path);
    auto isCurrent = origin.getLocalFile() && *origin.getLocalFile() == service.normalizePath(path);

    auto taken = isGenome ? service.isGenomeNameTaken(_mainFolder, newName, path) : service.isSimulationNameTaken(_mainFolder, newName, path);
    if (taken) {
        return "A file, a picture or a description with this name already exists.";
    }
    auto renamed = isGenome ? service.renameGenome(_mainFolder, path, newName) : service.renameSimulation(_mainFolder, path, newName);
    if (!renamed) {
        return "The renaming failed. The new name may not be valid, or one of the files may be in use.";
    }
    newPath = *renamed;
    if (!isGenome) {
        if (origin.getNameInLibrary() && origin.getNameInLibrary() == oldName) {
            // The origin keeps no library name that is not a valid simulation name.
            origin.setNameInLibrary(service.isValidSimulationName(newName) ? std::optional<std::string>(newName) : std::nullopt);
        }
        if (isCurrent) {
            origin.setLocalFile(service.normalizePath(newPath));
        }
        // A preview picture still to come has to follow the file to its new path.
        if (_pendingPreviewPicture && _pendingPreviewPicture->path == path) {
            _pendingPreviewPicture->path = newPath;
        }
    }
    return std::nullopt;
}

std::optional<std::string> LocalLibraryController::renameEntries(std::vector<std::pair<std::filesystem::path, std::string>> const& pathsAndNewNames)
{
    // All paths are checked before the first rename, so one busy entry leaves the whole batch
    // unchanged.
    for (auto const& [path, newName] : pathsAndNewNames) {
        if (isBusy(path)) {
            return BusyMessage;
        }
    }
    std::optional<std::string> result;
    for (auto const& [path, newName] : pathsAndNewNames) {
        std::filesystem::path newPath;
        if (auto error = renameEntry(path, newName, newPath)) {
            // A failure does not stop the batch, and a later error replaces an earlier one: if the
            // first and second of three renames fail, the third is still tried and the second
            // error is returned.
            result = error;
        }
    }
    _rescanRequested = true;
    return result;
}

std::optional<std::string> LocalLibraryController::deleteEntries(std::vector<std::filesystem::path> const& paths)
{
    auto const& service = LocalLibraryService::get();
    auto& origin = SimulationOriginService::get();
    for (auto const& path : paths) {
        if (isBusy(path)) {
            return BusyMessage;
        }
    }
    for (auto const& path : paths) {
        // Genomes are skipped here because the origin describes simulations only. For a
        // simulation, its name and file are compared separately, since either may be set without
        // the other.
        if (!service.hasGenomeExtension(path)) {
            if (origin.getNameInLibrary() && origin.getNameInLibrary() == service.tryGetLibraryName(_mainFolder, path)) {
                origin.setNameInLibrary(std::nullopt);
            }
            if (origin.getLocalFile() && *origin.getLocalFile() == service.normalizePath(path)) {
                origin.setLocalFile(std::nullopt);
            }
        }
        service.deleteEntry(_mainFolder, path);
    }
    _rescanRequested = true;
    return std::nullopt;
}
