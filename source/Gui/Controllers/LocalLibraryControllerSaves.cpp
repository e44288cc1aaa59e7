/*
 * Saves simulations and genomes with their picture and description files, and opens simulations.
 * Simulation saves and loads are asynchronous: a public method schedules a persister request and
 * queues a record in _pendingSaves or _pendingLoads, the processPending functions poll those
 * queues, and onSaveFinished or onLoadFinished completes the work. A load has a further stage, in
 * which the engine builds the world as long work and onLoadEnded may order a preview picture for a
 * later frame. Genomes are written directly within the call. Code that writes library files raises
 * _rescanRequested.
 */
#include "LocalLibraryController.h"

#include <string>
#include <system_error>
#include <vector>

#include "Base/LoggingService.h"
#include "Base/StringHelper.h"

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Areas/ConsoleModeArea.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "LibraryPolling.h"
#include "Persister/Interface/PersisterFacade.h"
#include "Persister/Interface/SerializerService.h"
#include "Persister/Library/LocalLibraryService.h"
#include "PreviewPictureService.h"

namespace
{
    auto const SaveSender = "LocalLibrarySave";
    auto const LoadSender = "LocalLibraryLoad";
    auto const AutosavePrefix = "save_";
    // LocalLibraryService::isValidSimulationName does the actual check; this is only its wording
    // for the user, so the two have to be changed together.
    auto const InvalidSimulationNameMessage =
        "The name is not valid. The name and each folder in front of it must not be empty or longer than 100 characters, must not begin "
        "or end with a dot or a space and must not contain any of the characters < > : \" \\ | ? *. The name of a simulation must also "
        "not end with .genome.";

    // Stored with a save or a pending preview picture and compared later, to notice that another
    // simulation has taken the place of the one it was meant for.
    uint32_t currentSessionId()
    {
        return SimulationFacade::get()->getSessionId();
    }

    // The error_code overload does not throw; a path that cannot be examined counts as no folder.
    bool isFolder(std::filesystem::path const& path)
    {
        std::error_code error;
        return std::filesystem::is_directory(path, error);
    }

    // Failures are dropped here and folders that already exist are no error, so a caller has to
    // find out by itself whether the folder is there.
    void createFolders(std::filesystem::path const& folder)
    {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }

    // The file itself was saved; a picture or description beside it that could not be written is said, not lost silently.
    std::string describeUnsavedCompanions(std::string const& kind, std::filesystem::path const& file, std::vector<std::filesystem::path> const& companions)
    {
        // Callers pass at least one companion; with an empty list the sentence would name nothing.
        std::vector<std::string> names;
        for (auto const& companion : companions) {
            names.emplace_back(companion.string());
        }
        return "The " + kind + " was saved in " + file.string() + ", but " + StringHelper::joinWithAnd(names) + " could not be saved.";
    }
}

// An empty picture leaves save.picture unset, which lets scheduleSave take one from the current
// view. A description that is not set leaves the description file untouched, whereas an empty
// string is still handed to saveDescription.
void LocalLibraryController::saveSimulationToLibrary(std::string const& name, std::optional<std::string> const& description, std::string const& picture)
{
    auto const& service = LocalLibraryService::get();
    if (!service.isValidSimulationName(name)) {
        GenericMessageDialog::get().information("Error", InvalidSimulationNameMessage);
        return;
    }
    LibrarySaveRequest save;
    save.path = service.getSimulationPath(_mainFolder, name);
    save.nameInLibrary = name;
    save.description = description;
    if (!picture.empty()) {
        save.picture = picture;
    }
    scheduleSave(save);
}

// The file goes to the given path in either case. The library name only decides whether
// onSaveFinished updates the origin and whether scheduleSave takes a picture when none was passed.
// No description is set, so an existing one stays.
void LocalLibraryController::saveSimulation(std::filesystem::path const& path, std::string const& picture)
{
    auto const& service = LocalLibraryService::get();
    LibrarySaveRequest save;
    save.path = path;
    auto name = service.tryGetLibraryName(_mainFolder, path);
    if (name && service.isValidSimulationName(*name)) {
        save.nameInLibrary = name;
    }
    if (!picture.empty()) {
        save.picture = picture;
    }
    scheduleSave(save);
}

// Only a file that is exactly where its library name points is a library save; a file saved into the library
// folders under another extension is an ordinary file.
void LocalLibraryController::saveSimulation(std::filesystem::path const& path)
{
    auto const& service = LocalLibraryService::get();
    LibrarySaveRequest save;
    save.path = path;
    auto name = service.tryGetLibraryName(_mainFolder, path);
    // Paths are compared by their spelling, not by the file they lead to, so another spelling of
    // the same location is treated as an ordinary file.
    if (name && service.isValidSimulationName(*name) && service.getSimulationPath(_mainFolder, *name) == path) {
        save.nameInLibrary = name;
    }
    scheduleSave(save);
}

// Takes its own copy of the record and completes it with the picture, session id and request id
// before queueing it. The view is captured here and not when the save ends, because by then it may
// show something else.
void LocalLibraryController::scheduleSave(LibrarySaveRequest save)
{
    // For an autosave, path is itself the target folder; otherwise it is the file. Saving to
    // saves/a/b.sim therefore needs the folder saves/a.
    auto folder = save.autosave ? save.path : save.path.parent_path();
    createFolders(folder);
    // createFolders reports nothing, so the result is checked here. Returning at this point leaves
    // neither a request nor a pending record behind.
    if (!isFolder(folder)) {
        GenericMessageDialog::get().information("Error", "The folder " + folder.string() + " could not be created.");
        return;
    }
    // A picture that was passed in is kept. If the view yields none, save.picture stays unset and
    // onSaveFinished skips the picture file.
    if ((save.autosave || save.nameInLibrary) && !save.picture && !ConsoleModeArea::get().isOn()) {
        save.picture = PreviewPictureService::get().createFromCurrentView();
    }
    save.sessionId = currentSessionId();

    SaveSimulationRequestData request;
    request.filename = save.path;
    request.zoom = Viewport::get().getZoomFactor();
    request.center = Viewport::get().getCenterInWorldPos();
    // With a generated name the final file is not known yet; that is why onSaveFinished works with
    // result.filename and not with save.path.
    request.generateName = save.autosave;
    request.namePrefix = AutosavePrefix;
    save.requestId = getPersisterFacade()->scheduleSaveSimulation(RequestSender{SenderId{SaveSender}, true, true}, request);

    NotificationOverlay::get().showMessage(save.autosave ? "Autosaving ..." : "Saving ...");
    // The record is moved from, so this has to stay the last use of save.
    _pendingSaves.emplace_back(std::move(save));
}

// An outcome other than Pending or Done drops the record without calling onSaveFinished, so no
// picture or description is written for that save.
void LocalLibraryController::processPendingSaves()
{
    std::vector<LibrarySaveRequest> stillPending;
    for (auto const& save : _pendingSaves) {
        auto outcome = pollRequest(save.requestId);
        if (outcome == RequestOutcome::Pending) {
            stillPending.emplace_back(save);
        } else if (outcome == RequestOutcome::Done) {
            auto result = getPersisterFacade()->fetchSaveSimulationData(save.requestId);
            onSaveFinished(save, result);
        }
    }
    // Replaces the whole queue. Nothing called from the loop may add to _pendingSaves: the
    // addition could invalidate the iteration and would be overwritten here.
    _pendingSaves = std::move(stillPending);
}

// Companion files are written only now, because their paths derive from the file that was really
// written and a failed save must not leave them behind.
void LocalLibraryController::onSaveFinished(LibrarySaveRequest const& save, SaveSimulationResultData const& result)
{
    auto const& writtenPath = result.filename;
    auto const& service = LocalLibraryService::get();
    std::vector<std::filesystem::path> unsavedCompanions;
    if (save.picture && !service.savePicture(writtenPath, *save.picture)) {
        unsavedCompanions.emplace_back(service.getPicturePath(writtenPath));
    }
    if (save.nameInLibrary) {
        if (save.description && !service.saveDescription(writtenPath, *save.description)) {
            unsavedCompanions.emplace_back(service.getDescriptionPath(writtenPath));
        }
        // A save that finishes after another simulation was loaded leaves the new simulation's origin alone.
        if (save.sessionId == currentSessionId()) {
            auto& origin = SimulationOriginService::get();
            origin.setNameInLibrary(save.nameInLibrary);
            origin.setLocalFile(service.normalizePath(writtenPath));
        }
    }
    // For an autosave save.path is the folder, which is what pruning works on. It runs after the
    // new file has been written.
    if (save.autosave && _saveMode == 0) {
        pruneAutosaves(save.path);
    }
    // The console is told of each finished save, autosaves included; the next two dialogs are held
    // back while console mode is on.
    ConsoleModeArea::get().onSimulationSaved(writtenPath.string(), result.corrections);
    // The serializer has logged the corrections; an autosave comes back every few minutes, so its log lines are enough.
    if (!result.corrections.empty() && !save.autosave && !ConsoleModeArea::get().isOn()) {
        GenericMessageDialog::get().information("Corrected while saving", StringHelper::joinLines(result.corrections));
    }
    // Gone for good and missed later at a click on the flashback, so said even after an autosave.
    if (!result.copiesGivenUp.empty() && !ConsoleModeArea::get().isOn()) {
        GenericMessageDialog::get().information(
            "Saved with little memory", "The simulation was saved in " + writtenPath.string() + "." + describeCopiesGivenUp(result.copiesGivenUp));
    }
    _rescanRequested = true;
    if (!unsavedCompanions.empty()) {
        auto const message = describeUnsavedCompanions("simulation", writtenPath, unsavedCompanions);
        LoggingService::get()->log(LogPriority::Important, message);
        // An autosave comes back every few minutes; its log line is enough.
        if (!save.autosave) {
            GenericMessageDialog::get().information("Error", message);
        }
    }
}

// Returns nothing on complete success and otherwise a message for the user. A message does not
// mean that the genome is missing: when only the picture or description failed, the genome file
// has been written and a rescan is requested.
std::optional<std::string> LocalLibraryController::saveGenomeToLibrary(
    std::string const& name,
    GenomeDesc const& genome,
    std::optional<std::string> const& description,
    std::string const& picture)
{
    auto const& service = LocalLibraryService::get();
    if (!service.isValidGenomeName(name)) {
        return "The name is not valid.";
    }
    auto path = service.getGenomePath(_mainFolder, name);
    createFolders(path.parent_path());
    if (!SerializerService::get().serializeGenomeToFile(path, genome)) {
        return "The genome could not be saved in " + path.string() + ".\n\n" + SerializerService::getLastErrorMessage();
    }
    std::vector<std::filesystem::path> unsavedCompanions;
    if (!picture.empty()) {
        if (!service.savePicture(path, picture)) {
            unsavedCompanions.emplace_back(service.getPicturePath(path));
        }
    } else {
        // Without a new picture the old one is deleted, so that an overwritten genome does not
        // keep the picture of its predecessor. A file that does not exist is no error for remove.
        // The description differs: if not set, the existing one stays.
        std::error_code error;
        std::filesystem::remove(service.getPicturePath(path), error);
    }
    if (description && !service.saveDescription(path, *description)) {
        unsavedCompanions.emplace_back(service.getDescriptionPath(path));
    }
    _rescanRequested = true;
    if (!unsavedCompanions.empty()) {
        return describeUnsavedCompanions("genome", path, unsavedCompanions);
    }
    return std::nullopt;
}

// The persister only reads the file, as applyToSimulation is false; the running world is replaced
// later, from onLoadFinished. The path is kept in the record because the library name and the
// origin are derived from it then.
void LocalLibraryController::loadSimulation(std::filesystem::path const& path)
{
    NotificationOverlay::get().showMessage("Loading ...");
    ReadSimulationRequestData request;
    request.filename = path;
    request.applyToSimulation = false;
    auto id = getPersisterFacade()->scheduleReadSimulation(RequestSender{SenderId{LoadSender}, true, true}, request);
    _pendingLoads.emplace_back(LibraryLoadRequest{id, path});
}

// A read that has ended waits while other long work is queued or runs, so that one world at a time is being opened.
void LocalLibraryController::processPendingLoads()
{
    std::vector<LibraryLoadRequest> stillPending;
    for (auto const& load : _pendingLoads) {
        auto outcome = pollRequest(load.requestId);
        // If two reads are done in the same pass, the first starts long work through
        // onLoadFinished, isBusy becomes true and the second stays queued for a later pass. Its
        // result is not fetched until then.
        if (outcome == RequestOutcome::Pending || (outcome == RequestOutcome::Done && LongWorkController::get().isBusy())) {
            stillPending.emplace_back(load);
        } else if (outcome == RequestOutcome::Done) {
            onLoadFinished(load);
        }
    }
    _pendingLoads = std::move(stillPending);
}

// The persister has read the file; the engine builds the world as long work, and what follows reads the new world.
void LocalLibraryController::onLoadFinished(LibraryLoadRequest const& load)
{
    auto const& service = LocalLibraryService::get();
    auto libraryName = service.tryGetLibraryName(_mainFolder, load.path);
    std::optional<std::string> nameInLibrary;
    // A savepoint opens without a library name in its origin, yet isInLibrary below depends on
    // libraryName alone, so a savepoint can still get a preview picture.
    if (libraryName && service.isValidSimulationName(*libraryName) && !service.isSavepointName(load.path.stem().string())) {
        nameInLibrary = libraryName;
    }
    auto result = getPersisterFacade()->fetchReadSimulationData(load.requestId);
    SimulationOriginService::get().startLoadingSimulation(
        "Opening " + load.path.filename().string() + " ...",
        std::move(result.simulation),
        std::nullopt,
        nameInLibrary,
        service.normalizePath(load.path),
        [this, path = load.path, isInLibrary = libraryName.has_value(), corrections = std::move(result.corrections)](std::optional<std::string> const& error) {
            _openingPath.reset();
            onLoadEnded(path, isInLibrary, corrections, error);
        });
    _openingPath = load.path;
}

void LocalLibraryController::onLoadEnded(
    std::filesystem::path const& path,
    bool isInLibrary,
    std::vector<std::string> const& corrections,
    std::optional<std::string> const& error)
{
    if (error) {
        GenericMessageDialog::get().information("Error", *error);
        return;
    }
    NotificationOverlay::get().showMessage(path.filename().string());
    if (!corrections.empty()) {
        GenericMessageDialog::get().information("Corrected while loading", StringHelper::joinLines(corrections));
    }
    std::error_code fileError;
    // If the check itself fails, exists returns false and the picture counts as missing. The
    // session id stored here is already that of the new world.
    if (isInLibrary && !ConsoleModeArea::get().isOn() && !std::filesystem::exists(LocalLibraryService::get().getPicturePath(path), fileError)) {
        _pendingPreviewPicture = PendingPreviewPicture{path, currentSessionId(), 3};
    }
}

// Taken in the third frame after the load, when the view shows the new world.
void LocalLibraryController::processPendingPreviewPicture()
{
    if (!_pendingPreviewPicture) {
        return;
    }
    // Another world has been opened meanwhile, or console mode is on: the view would not show the
    // file's world, so the order is dropped.
    if (_pendingPreviewPicture->sessionId != currentSessionId() || ConsoleModeArea::get().isOn()) {
        _pendingPreviewPicture.reset();
        return;
    }
    // The old value is compared, then lowered. Starting at 3, the first call sees 3 and the second
    // 2, and both return; the third sees 1 and goes on to take the picture.
    if (_pendingPreviewPicture->framesLeft-- > 1) {
        return;
    }
    std::error_code error;
    // The simulation file may have been deleted or moved during the wait; a picture written then
    // would belong to nothing.
    if (std::filesystem::exists(_pendingPreviewPicture->path, error)) {
        if (auto picture = PreviewPictureService::get().createFromCurrentView()) {
            LocalLibraryService::get().savePicture(_pendingPreviewPicture->path, *picture);
            _rescanRequested = true;
        }
    }
    // Reached whether or not a picture was made, so there is one attempt per load.
    _pendingPreviewPicture.reset();
}
