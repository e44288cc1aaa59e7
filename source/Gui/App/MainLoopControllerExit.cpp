#include <chrono>
#include <thread>
#include <utility>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "Base/StringHelper.h"
#include "ConsoleModeController.h"
#include "ConsoleUi/CloseSignals.h"
#include "Engine/Interface/SimulationFacade.h"
#include "FrameRateLimiter.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/PictureJobController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/GenomeEditor/GenomeEditorWindow.h"
#include "Gui/GenomeEditor/UnsavedGenomeFiles.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Windows/SimulationView.h"
#include "MainLoopController.h"
#include "Persister/Interface/PersisterFacade.h"
#include "Persister/Interface/SerializerService.h"

// Every ending passes through here: the exit question, a close signal, console mode's Q, the loss of the
// display and an error that leaves the main loop. Each keeps the genomes with unsaved changes and, with the
// save on exit on, writes the autosave. The save reads the world as the engine closes, so that a world that
// filled the memory can still be written; where it fails after a person's close, kivo asks before it ends
// without the world.

namespace
{
    void logImportant(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }

    std::string const SaveOnExitOffReport = "The world is not saved: save on exit is off.";
}

std::filesystem::path MainLoopController::getUnsavedGenomesFolder()
{
    return Resources::getAutosaveFolder() / "unsaved genomes";
}

void MainLoopController::reopenUnsavedGenomes()
{
    auto result = UnsavedGenomeFiles::read(getUnsavedGenomesFolder());
    for (auto const& problem : result.problems) {
        logImportant(problem);
        GenericMessageDialog::get().information("Error", "A genome kept at the last end of the program could not be opened again. " + problem);
    }
    GenomeEditorWindow::get().reopenUnsavedGenomes(result.genomes);
    if (!result.genomes.empty()) {
        logImportant(
            "reopened " + StringHelper::formatCount(result.genomes.size(), "genome") + " with unsaved changes from " + getUnsavedGenomesFolder().string());
    }
    _unsavedGenomesReopened = true;
}

std::string MainLoopController::keepUnsavedGenomes()
{
    // Until the kept genomes are open again, the folder holds more than the editor.
    if (!_unsavedGenomesReopened) {
        return "";
    }
    auto genomes = GenomeEditorWindow::get().getUnsavedGenomes();
    auto folder = getUnsavedGenomesFolder();
    std::string report;
    try {
        UnsavedGenomeFiles::write(folder, genomes);
        if (!genomes.empty()) {
            auto one = genomes.size() == 1;
            report = StringHelper::formatCount(genomes.size(), "genome") + " with unsaved changes " + (one ? "is" : "are") + " kept in " + folder.string()
                + (one ? " and opens" : " and open") + " again at the next start.";
        }
    } catch (std::exception const& exception) {
        report = "The genomes with unsaved changes could not be kept: " + std::string(exception.what());
    }
    if (!report.empty()) {
        logImportant(report);
    }
    return report;
}

// Nobody is there to answer the exit question: the signal closes at once, with the save on exit as set, and a save
// that fails ends the program all the same.
void MainLoopController::processCloseSignal()
{
    auto signalNumber = CloseSignals::takeReceived();
    if (!signalNumber) {
        return;
    }
    logImportant("Received " + CloseSignals::getName(*signalNumber) + ": closing kivo as if its window were closed");
    _exitAskedBySignal = true;
    if (ConsoleModeController::get().isOn()) {
        ConsoleModeController::get().quit();
        return;
    }
    switch (_screenState) {
    case ScreenState::Start:
    case ScreenState::Loading:
        // The world being loaded is not in place yet: saving would put an empty one over the last autosave.
        logImportant("no world is loaded yet: nothing is saved on exit");
        keepUnsavedGenomes();
        _screenState = ScreenState::Closed;
        break;
    case ScreenState::FadeOutLogo:
    case ScreenState::FadeInUi:
    case ScreenState::Operating:
        onExit();
        break;
    case ScreenState::SavingOnExit:
    case ScreenState::Exiting:
    case ScreenState::Closed:
        break;
    }
}

// A picture being made stops first: its part written is removed and the world is saved as it was.
void MainLoopController::processSavingOnExit()
{
    PictureJobController::get().cancel();
    keepUnsavedGenomes();
    _exitSaveWanted = _saveOnExit && !_exitWithoutSaving;
    if (_exitSaveWanted) {
        NotificationOverlay::get().showMessage("Saving on exit ...", false);
    } else if (!_saveOnExit) {
        logImportant(SaveOnExitOffReport);
    }
    _screenState = ScreenState::Exiting;
    processExiting();
}

SaveSimulationRequestData MainLoopController::createExitSaveRequest() const
{
    SaveSimulationRequestData result;
    result.filename = Resources::getAutosaveFile();
    result.zoom = Viewport::get().getZoomFactor();
    result.center = Viewport::get().getCenterInWorldPos();
    result.closesSimulation = true;
    return result;
}

void MainLoopController::scheduleExitSave(SaveSimulationRequestData const& request)
{
    _exitSaveRequestId = getPersisterFacade()->scheduleSaveSimulation(RequestSender{SenderId{"Startup"}, true, true}, request);
}

// The save closes the engine, so it runs as long work: the frames meanwhile show the world as it was, dimmed, and touch
// nothing that reads it. The work asks the persister itself, since it starts only after a whole frame was drawn.
void MainLoopController::startExitSave()
{
    SimulationOriginService::get().saveExitOrigin();
    LongWorkController::get().start(
        "Saving the world on exit ...",
        [this, request = createExitSaveRequest()](LongWorkProgress& progress) {
            scheduleExitSave(request);
            if (waitForExitSave() == PersisterRequestStatus::Failed) {
                progress.setFailed();
            }
        },
        [this](std::optional<std::string> const&) { onExitSaveEnded(); });
}

PersisterRequestStatus MainLoopController::waitForExitSave() const
{
    constexpr auto PollInterval = std::chrono::milliseconds(10);
    while (true) {
        auto state = getPersisterFacade()->getRequestState(*_exitSaveRequestId);
        if (state != PersisterRequestStatus::Queued && state != PersisterRequestStatus::Running) {
            return state.value();
        }
        std::this_thread::sleep_for(PollInterval);
    }
}

// A world that filled the memory may leave none for the work's thread: the save then runs in place, and the window waits
// for it.
void MainLoopController::onExitSaveEnded()
{
    if (!_exitSaveRequestId) {
        logImportant("saving on exit at once");
        scheduleExitSave(createExitSaveRequest());
    }
    auto failure = finishExitSave(waitForExitSave());
    if (!failure) {
        _screenState = ScreenState::Closed;
        return;
    }
    if (_exitAskedBySignal) {
        _exitSaveFailure = _exitSaveReport;
        _screenState = ScreenState::Closed;
        return;
    }
    askWhetherToExitWithoutSaving(*failure);
}

std::optional<std::string> MainLoopController::finishExitSave(PersisterRequestStatus status)
{
    auto persister = getPersisterFacade();
    std::optional<std::string> failure;
    if (status == PersisterRequestStatus::Done) {
        auto const result = persister->fetchSaveSimulationData(*_exitSaveRequestId);
        _exitSaveReport = "The world is saved in " + Resources::getAutosaveFile().string() + ".";
        _exitSaveReport += SerializerService::describeSaveCorrections(result.corrections);
        _exitSaveReport += describeCopiesGivenUp(result.copiesGivenUp);
        _exitSaveDone = true;
    } else {
        failure = persister->fetchError(*_exitSaveRequestId).message;
        _exitSaveReport = "Saving the world on exit failed: " + *failure;
    }
    logImportant(_exitSaveReport);
    _exitSaveRequestId.reset();
    return failure;
}

// The persister has put the world back as far as it could: kivo goes on with it, paused, unless the person ends it
// without the world. Console mode's Q left the window hidden; the question brings it back.
void MainLoopController::askWhetherToExitWithoutSaving(std::string const& reason)
{
    SimulationFacade::get()->pauseSimulation();
    ConsoleModeController::get().onQuitSaveFailed(reason);
    GenericMessageDialog::get().yesNo(
        "Exit without saving?",
        reason + "\n\nYes ends kivo without saving the world. No keeps kivo running with the world, paused; closing it again tries the save again.",
        [this] {
            _exitWithoutSaving = true;
            _exitWithoutSavingNotice = "The world is not saved: exit without saving was chosen after the save on exit failed. "
                + Resources::getAutosaveFile().string() + " stays as it was.";
            logImportant(*_exitWithoutSavingNotice);
            _screenState = ScreenState::SavingOnExit;
        });
    _screenState = ScreenState::Operating;
}

// Work on the facade ends first: the save reads the world it leaves.
std::string MainLoopController::saveBeforeEnding()
{
    LongWorkController::get().finish();
    auto genomes = keepUnsavedGenomes();
    auto world = saveWorldAtOnce();
    return genomes.empty() || world.empty() ? genomes + world : genomes + " " + world;
}

// A save on exit that ended in the work just finished is told here, once.
std::string MainLoopController::saveWorldAtOnce()
{
    auto worldLoaded = _screenState != ScreenState::Start && _screenState != ScreenState::Loading && _screenState != ScreenState::Closed;
    if (_exitSaveDone) {
        return std::exchange(_exitSaveReport, "");
    }
    if (!worldLoaded) {
        return "";
    }
    if (!_saveOnExit) {
        return SaveOnExitOffReport;
    }
    try {
        logImportant("saving on exit at once");
        SimulationOriginService::get().saveExitOrigin();
        scheduleExitSave(createExitSaveRequest());
        constexpr auto PollInterval = std::chrono::milliseconds(20);
        constexpr auto MaxWait = std::chrono::minutes(2);
        auto const deadline = std::chrono::steady_clock::now() + MaxWait;
        while (std::chrono::steady_clock::now() < deadline) {
            auto state = getPersisterFacade()->getRequestState(*_exitSaveRequestId);
            if (state == PersisterRequestStatus::Done || state == PersisterRequestStatus::Failed) {
                finishExitSave(*state);
                return std::exchange(_exitSaveReport, "");
            }
            std::this_thread::sleep_for(PollInterval);
        }
    } catch (std::exception const& exception) {
        auto report = "Saving the world on exit failed: " + std::string(exception.what());
        logImportant(report);
        return report;
    }
    auto report = "Saving the world on exit did not finish within two minutes; " + Resources::getAutosaveFile().string() + " may hold an older world.";
    logImportant(report);
    return report;
}

// The save waits for the library's saves: once it has closed the engine, no frame like this one may follow. Other long
// work asked for before goes first, and the save follows it.
void MainLoopController::processExiting()
{
    SimulationView::get().draw();
    processUserInterface();
    for (auto const& failure : takeExternalOpenFailures()) {
        GenericMessageDialog::get().information("Error", failure);
    }
    FrameRateLimiter::get().limit(WindowController::get().getFps());
    if (LocalLibraryController::get().isSaving() || LongWorkController::get().isBusy()) {
        return;
    }
    if (_exitSaveWanted) {
        _exitSaveWanted = false;
        startExitSave();
        return;
    }
    _screenState = ScreenState::Closed;
}
