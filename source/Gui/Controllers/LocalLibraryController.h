#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Description/GenomeDesc.h"
#include "Gui/Core/MainLoopEntity.h"
#include "Gui/Core/SteadyClock.h"
#include "LibraryRequests.h"
#include "Persister/Interface/SimulationFileRequestData.h"

// Owner of the local library: its main folder, the latest scan, every simulation save and load that the
// interface asks the persister for, genome saves into the library, the autosave and the editing of entries.
// Requests are polled once per frame by their ids; the persister's threads never touch the controller.
// Main thread only.
class LocalLibraryController : public MainLoopEntity
{
public:
    static LocalLibraryController& get();

    // Tests step the autosave timer through the clock.
    explicit LocalLibraryController(SteadyClockFunction clock = readSteadyClockNs);

    void process() override;
    void shutdown() override;
    void init() override;

    std::filesystem::path const& getMainFolder() const { return _mainFolder; }
    void setMainFolder(std::filesystem::path const& path);

    ReadLocalLibraryResultData const& getLibraryEntries() const { return _libraryContent; }
    int32_t getChangeCounter() const { return _changeCounter; }
    void scheduleRescan() { _rescanRequested = true; }

    void saveSimulationToLibrary(std::string const& name, std::optional<std::string> const& description, std::string const& picture);
    void saveSimulation(std::filesystem::path const& path);
    void saveSimulation(std::filesystem::path const& path, std::string const& picture);
    // Written at once; the error text, if any.
    std::optional<std::string>
    saveGenomeToLibrary(std::string const& name, GenomeDesc const& genome, std::optional<std::string> const& description, std::string const& picture);
    void loadSimulation(std::filesystem::path const& path);

    bool isSaving() const { return !_pendingSaves.empty(); }
    // Saved or opened until the new world runs.
    bool isBusy(std::filesystem::path const& path) const;

    // Autosave. The interval ends at a week so that it stays far from overflowing once counted in nanoseconds.
    static int constexpr MinAutosaveInterval = 1;
    static int constexpr MaxAutosaveInterval = 7 * 24 * 60;
    static int constexpr MinAutosaveFiles = 1;
    static int constexpr MaxAutosaveFiles = std::numeric_limits<int>::max();
    bool isAutosaveEnabled() const { return _autosaveEnabled; }
    void setAutosaveEnabled(bool on);
    int getAutosaveInterval() const { return _autosaveInterval; }
    void setAutosaveInterval(int minutes);
    int getSaveMode() const { return _saveMode; }
    void setSaveMode(int mode) { _saveMode = mode; }
    int getNumberOfAutosaveFiles() const { return _numberOfAutosaveFiles; }
    void setNumberOfAutosaveFiles(int value);
    std::string const& getAutosaveFolder() const { return _autosaveFolder; }
    bool setAutosaveFolder(std::string const& text);
    std::filesystem::path getAutosaveFolderPath() const;
    std::optional<std::filesystem::path> getAutosaveFolderPathFor(std::string const& text) const;
    bool isAutosaveFolder(std::filesystem::path const& path) const;
    int getSecondsUntilNextAutosave() const;
    void autosaveNow();

    // The subfolder text as stored: trimmed, "/" between its levels, no trailing "/"; none when invalid.
    static std::optional<std::string> normalizeAutosaveFolder(std::string const& text);

    // Entries; each returns the error text to show, none on success.
    std::optional<std::string> editEntry(std::filesystem::path const& path, std::string const& newName, std::optional<std::string> const& description);
    std::optional<std::string> renameEntries(std::vector<std::pair<std::filesystem::path, std::string>> const& pathsAndNewNames);
    std::optional<std::string> deleteEntries(std::vector<std::filesystem::path> const& paths);
    std::optional<std::string> renameEntry(std::filesystem::path const& path, std::string const& newName, std::filesystem::path& newPath);

private:
    void initMainFolder();
    void initAutosaveSettings();
    std::vector<std::filesystem::path> getLegacyAutosaveFolders() const;

    void processPendingSaves();
    void onSaveFinished(LibrarySaveRequest const& save, SaveSimulationResultData const& result);
    void processPendingLoads();
    void onLoadFinished(LibraryLoadRequest const& load);
    void onLoadEnded(std::filesystem::path const& path, bool isInLibrary, std::vector<std::string> const& corrections, std::optional<std::string> const& error);
    void processPendingPreviewPicture();
    void processAutosave();
    void processLibraryScan();
    void scheduleSave(LibrarySaveRequest save);
    void pruneAutosaves(std::filesystem::path const& folder) const;

    void restartAutosaveTimer() { _autosaveTimerStartNs = _clock(); }

    SteadyClockFunction _clock;

    std::filesystem::path _mainFolder;
    ReadLocalLibraryResultData _libraryContent;
    bool _rescanRequested = true;
    std::optional<PersisterRequestId> _pendingLibraryRequest;
    int32_t _changeCounter = 0;

    bool _autosaveEnabled = false;
    int _autosaveInterval = 40;
    int _saveMode = 0;
    int _numberOfAutosaveFiles = 20;
    std::string _autosaveFolder;

    std::vector<LibrarySaveRequest> _pendingSaves;
    std::vector<LibraryLoadRequest> _pendingLoads;
    // Read, and being built by the engine as long work.
    std::optional<std::filesystem::path> _openingPath;
    std::optional<PendingPreviewPicture> _pendingPreviewPicture;

    int64_t _autosaveTimerStartNs = 0;
    std::optional<uint32_t> _autosaveTimerSession;
    int32_t _lastOriginLoadCounter = 0;
};
