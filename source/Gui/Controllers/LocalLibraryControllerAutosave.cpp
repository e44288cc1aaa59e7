#include "LocalLibraryController.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Persister/Library/LocalLibraryService.h"
#include "PictureJobController.h"

namespace
{
    constexpr int64_t NsPerSecond = 1000000000;

    std::string trimWhiteSpace(std::string const& text)
    {
        auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
        auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
        auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
        return begin < end ? std::string(begin, end) : std::string();
    }
}

void LocalLibraryController::setAutosaveEnabled(bool on)
{
    if (on && !_autosaveEnabled) {
        restartAutosaveTimer();
    }
    _autosaveEnabled = on;
}

void LocalLibraryController::setAutosaveInterval(int minutes)
{
    auto value = std::clamp(minutes, MinAutosaveInterval, MaxAutosaveInterval);
    if (value != _autosaveInterval) {
        restartAutosaveTimer();
    }
    _autosaveInterval = value;
}

void LocalLibraryController::setNumberOfAutosaveFiles(int value)
{
    _numberOfAutosaveFiles = std::clamp(value, MinAutosaveFiles, MaxAutosaveFiles);
}

std::optional<std::string> LocalLibraryController::normalizeAutosaveFolder(std::string const& text)
{
    auto result = trimWhiteSpace(text);
    std::replace(result.begin(), result.end(), '\\', '/');
    while (!result.empty() && (result.back() == '/' || result.back() == ' ')) {
        result.pop_back();
    }
    if (result.empty()) {
        return result;
    }
    if (!LocalLibraryService::get().isValidFolderName(result)) {
        return std::nullopt;
    }
    return result;
}

bool LocalLibraryController::setAutosaveFolder(std::string const& text)
{
    auto normalized = normalizeAutosaveFolder(text);
    if (!normalized) {
        return false;
    }
    _autosaveFolder = *normalized;
    return true;
}

std::filesystem::path LocalLibraryController::getAutosaveFolderPath() const
{
    if (_autosaveFolder.empty()) {
        return _mainFolder;
    }
    return (_mainFolder / std::filesystem::path(_autosaveFolder)).make_preferred();
}

std::optional<std::filesystem::path> LocalLibraryController::getAutosaveFolderPathFor(std::string const& text) const
{
    auto normalized = normalizeAutosaveFolder(text);
    if (!normalized) {
        return std::nullopt;
    }
    if (normalized->empty()) {
        return _mainFolder;
    }
    return (_mainFolder / std::filesystem::path(*normalized)).make_preferred();
}

bool LocalLibraryController::isAutosaveFolder(std::filesystem::path const& path) const
{
    std::error_code error;
    auto result = std::filesystem::equivalent(path, getAutosaveFolderPath(), error);
    return !error && result;
}

int LocalLibraryController::getSecondsUntilNextAutosave() const
{
    auto elapsedSeconds = (_clock() - _autosaveTimerStartNs) / NsPerSecond;
    return static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(_autosaveInterval) * 60 - elapsedSeconds));
}

// The timer restarts whether the save could be scheduled or not, so that a failing folder is retried only
// one interval later.
void LocalLibraryController::autosaveNow()
{
    LibrarySaveRequest save;
    save.path = getAutosaveFolderPath();
    save.autosave = true;
    scheduleSave(save);
    restartAutosaveTimer();
}

// Another simulation created or loaded through the origin service switches the autosave off; a new engine
// session of the same simulation only restarts the interval.
void LocalLibraryController::processAutosave()
{
    auto loadCounter = SimulationOriginService::get().getChangeCounter();
    if (loadCounter != _lastOriginLoadCounter) {
        _lastOriginLoadCounter = loadCounter;
        _autosaveEnabled = false;
        return;
    }
    if (!_autosaveEnabled) {
        return;
    }
    auto sessionId = SimulationFacade::get()->getSessionId();
    if (_autosaveTimerSession != sessionId) {
        restartAutosaveTimer();
        _autosaveTimerSession = sessionId;
    }
    // A picture being made reads the world tile by tile; a save holding the engine meanwhile could keep a tile's
    // geometry from coming in time. The save follows once the picture is done.
    if (PictureJobController::get().isRunning()) {
        return;
    }
    if (_clock() - _autosaveTimerStartNs >= static_cast<int64_t>(_autosaveInterval) * 60 * NsPerSecond) {
        autosaveNow();
    }
}

// Runs only after the new autosave was written completely (the persister writes through a temporary file),
// so the newest good autosave is never among the removed ones.
void LocalLibraryController::pruneAutosaves(std::filesystem::path const& folder) const
{
    LocalLibraryService::get().pruneSavepoints(folder, _numberOfAutosaveFiles);
}
