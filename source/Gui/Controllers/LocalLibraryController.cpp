/*
 * Sets up the local library from the stored settings and drives its work once per frame. At start
 * the main folder is settled first, because the autosave folder is kept relative to it; older
 * setting keys and folders supply defaults where the newer keys hold nothing. Each frame then
 * advances saves, loads, the preview picture, the autosave and the folder scan in a fixed order. A
 * scan is requested through a flag that any method may set, and at most one scan request is
 * pending at a time.
 */
#include "LocalLibraryController.h"

#include <mutex>
#include <system_error>

#include "Base/GlobalSettings.h"
#include "Base/Resources.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "LibraryPolling.h"
#include "Persister/Interface/PersisterFacade.h"
#include "Persister/Library/LocalLibraryService.h"

namespace
{
    auto const MainFolderKey = "controllers.simulation library.main folder";
    auto const IntervalKey = "controllers.simulation library.autosave interval";
    auto const SaveModeKey = "controllers.simulation library.save mode";
    auto const NumberOfFilesKey = "controllers.simulation library.number of files";
    auto const AutosaveFolderKey = "controllers.simulation library.autosave folder";
    // The legacy keys are only read, as defaults for the keys above; shutdown writes the newer
    // ones alone.
    auto const LegacyIntervalKey = "windows.autosave.interval";
    auto const LegacySaveModeKey = "windows.autosave.mode";
    auto const LegacyNumberOfFilesKey = "windows.autosave.number of files";
    auto const LegacyDirectoryKey = "windows.autosave.directory";
    auto const DefaultAutosaveFolder = "Autosave";
    auto const ContentSender = "LocalLibraryContent";

    std::filesystem::path workingFolderEntry(std::filesystem::path const& relative)
    {
        // The overload with an error code does not throw; if the working folder cannot be read,
        // the result is just the relative path.
        std::error_code error;
        return std::filesystem::current_path(error) / relative;
    }

    // Names are relative to the main folder: an autosave directly in a candidate makes it the main folder.
    bool holdsAutosaveDirectly(ReadLocalLibraryResultData const& content)
    {
        for (auto const& entry : content.simulations) {
            if (entry.kind == LocalLibraryEntryKind::Savepoint && entry.name.find('/') == std::string::npos) {
                return true;
            }
        }
        return false;
    }
}

LocalLibraryController& LocalLibraryController::get()
{
    static std::mutex creationMutex;
    std::lock_guard lock(creationMutex);
    static LocalLibraryController instance;
    return instance;
}

LocalLibraryController::LocalLibraryController(SteadyClockFunction clock)
    : _clock(std::move(clock))
{}

void LocalLibraryController::init()
{
    // The order matters: initAutosaveSettings compares the legacy folders with _mainFolder, which
    // initMainFolder has to set before.
    initMainFolder();
    initAutosaveSettings();
    restartAutosaveTimer();
}

std::vector<std::filesystem::path> LocalLibraryController::getLegacyAutosaveFolders() const
{
    std::vector<std::filesystem::path> result;
    auto legacyDirectory = GlobalSettings::get().getString(LegacyDirectoryKey, "");
    if (!legacyDirectory.empty()) {
        result.emplace_back(std::filesystem::path(legacyDirectory));
    }
    // Where earlier versions kept the save on exit, below the working folder.
    result.emplace_back(workingFolderEntry(Resources::ResourcesFolderName / "autosave"));
    return result;
}

void LocalLibraryController::initMainFolder()
{
    auto const& service = LocalLibraryService::get();
    auto text = GlobalSettings::get().getString(MainFolderKey, "");
    std::filesystem::path folder = std::filesystem::path(text);
    // Legacy folders are searched only while no main folder is stored. The first one that directly
    // holds a savepoint wins, otherwise the simulations folder stays.
    if (text.empty()) {
        folder = Resources::getSimulationsFolder();
        auto resourcesFolder = service.normalizePath(workingFolderEntry(Resources::ResourcesFolderName));
        for (auto const& candidate : getLegacyAutosaveFolders()) {
            auto normalized = service.normalizePath(candidate);
            // A candidate that contains the resources folder, or bears its name, must not become
            // the main folder.
            if (service.isInsideFolder(resourcesFolder, normalized) || normalized.filename() == Resources::ResourcesFolderName) {
                continue;
            }
            auto listing = service.readLibrary(normalized);
            if (holdsAutosaveDirectly(ReadLocalLibraryResultData{listing.simulations, listing.genomes, listing.limitReached})) {
                folder = normalized;
                break;
            }
        }
    }
    _mainFolder = service.normalizePath(folder);
}

void LocalLibraryController::initAutosaveSettings()
{
    auto& settings = GlobalSettings::get();
    auto const& service = LocalLibraryService::get();

    // The inner call supplies the default of the outer one: a value under the new key wins, then
    // the legacy value, then 40. With only a legacy interval of 15 stored, the result is 15.
    _autosaveInterval = settings.getIntInRange(
        IntervalKey, settings.getIntInRange(LegacyIntervalKey, 40, MinAutosaveInterval, MaxAutosaveInterval), MinAutosaveInterval, MaxAutosaveInterval);
    _saveMode = settings.getIntInRange(SaveModeKey, settings.getIntInRange(LegacySaveModeKey, 0, 0, 1), 0, 1);
    _numberOfAutosaveFiles = settings.getIntInRange(
        NumberOfFilesKey, settings.getIntInRange(LegacyNumberOfFilesKey, 20, MinAutosaveFiles, MaxAutosaveFiles), MinAutosaveFiles, MaxAutosaveFiles);

    std::string defaultFolder = DefaultAutosaveFolder;
    // A legacy folder at or below the main folder becomes the default subfolder, so existing
    // autosaves stay in use. With main folder "lib" and legacy folder "lib/old" this gives "old";
    // an empty relative path stands for the main folder itself.
    for (auto const& candidate : getLegacyAutosaveFolders()) {
        auto normalized = service.normalizePath(candidate);
        if (!service.isInsideFolder(normalized, _mainFolder)) {
            continue;
        }
        auto relative = service.tryGetRelativeFolder(_mainFolder, normalized);
        if (relative && (relative->empty() || service.isValidFolderName(*relative))) {
            defaultFolder = *relative;
            break;
        }
    }
    // A stored text takes precedence over the default found above. setAutosaveFolder leaves the
    // field untouched when it rejects a text, so the fallback has to be assigned here.
    if (!setAutosaveFolder(settings.getString(AutosaveFolderKey, defaultFolder))) {
        _autosaveFolder = DefaultAutosaveFolder;
    }
}

// The enabled flag is not stored, so the autosave is off after each start until it is switched on.
void LocalLibraryController::shutdown()
{
    auto& settings = GlobalSettings::get();
    settings.setString(MainFolderKey, _mainFolder.string());
    settings.setInt(IntervalKey, _autosaveInterval);
    settings.setInt(SaveModeKey, _saveMode);
    settings.setInt(NumberOfFilesKey, _numberOfAutosaveFiles);
    settings.setString(AutosaveFolderKey, _autosaveFolder);
}

void LocalLibraryController::process()
{
    processPendingSaves();
    // Loads wait until no save is pending, so a file still being written is not read by a queued
    // load.
    if (_pendingSaves.empty()) {
        processPendingLoads();
    }
    processPendingPreviewPicture();
    processAutosave();
    // Comes last, so that a rescan requested by an earlier step can be scheduled within the same
    // frame.
    processLibraryScan();
}

void LocalLibraryController::setMainFolder(std::filesystem::path const& path)
{
    if (path.empty()) {
        return;
    }
    auto normalized = LocalLibraryService::get().normalizePath(path);
    if (normalized == _mainFolder) {
        return;
    }
    _mainFolder = normalized;
    // The name in the library is relative to the main folder and loses its meaning when that
    // folder changes. The local file is a full path and stays.
    SimulationOriginService::get().setNameInLibrary(std::nullopt);
    _rescanRequested = true;
}

// A scan that was overtaken by a rescan request is discarded, so that the views never show stale content.
void LocalLibraryController::processLibraryScan()
{
    auto persister = getPersisterFacade();
    if (_pendingLibraryRequest) {
        auto outcome = pollRequest(*_pendingLibraryRequest);
        if (outcome == RequestOutcome::Pending) {
            return;
        }
        if (outcome == RequestOutcome::Done) {
            auto result = persister->fetchReadLocalLibraryData(*_pendingLibraryRequest);
            // A failed request skips this block and keeps the previous content; the change counter
            // moves only when new content was taken over.
            if (!_rescanRequested) {
                _libraryContent = std::move(result);
                auto& origin = SimulationOriginService::get();
                if (auto const& localFile = origin.getLocalFile()) {
                    origin.setLocalFile(LocalLibraryService::get().normalizePath(*localFile));
                }
                ++_changeCounter;
            }
        }
        _pendingLibraryRequest.reset();
    }
    if (_rescanRequested) {
        _pendingLibraryRequest = persister->scheduleReadLocalLibrary(
            RequestSender{SenderId{ContentSender}, true, true}, ReadLocalLibraryRequestData{_mainFolder});
        // Reset only after scheduling, so the request is still standing if the call above throws.
        _rescanRequested = false;
    }
}

bool LocalLibraryController::isBusy(std::filesystem::path const& path) const
{
    auto const& service = LocalLibraryService::get();
    // Both sides are normalized, so that different spellings of one path still match.
    auto normalized = service.normalizePath(path);
    for (auto const& save : _pendingSaves) {
        if (service.normalizePath(save.path) == normalized) {
            return true;
        }
    }
    for (auto const& load : _pendingLoads) {
        if (service.normalizePath(load.path) == normalized) {
            return true;
        }
    }
    return _openingPath && service.normalizePath(*_openingPath) == normalized;
}
