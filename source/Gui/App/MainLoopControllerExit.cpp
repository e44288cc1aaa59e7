#include <chrono>
#include <thread>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "Base/StringHelper.h"
#include "ConsoleModeController.h"
#include "ConsoleUi/CloseSignals.h"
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
// save on exit on, writes the autosave.

namespace
{
    void logImportant(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }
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

// Nobody is there to answer the exit question: the signal closes at once, with the save on exit as set.
void MainLoopController::processCloseSignal()
{
    auto signalNumber = CloseSignals::takeReceived();
    if (!signalNumber) {
        return;
    }
    logImportant("Received " + CloseSignals::getName(*signalNumber) + ": closing kivo as if its window were closed");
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
    _exitSaveRequestId.reset();
    keepUnsavedGenomes();
    if (_saveOnExit) {
        NotificationOverlay::get().showMessage("Saving on exit ...", false);
        _exitSaveRequestId = scheduleExitSave();
    }
    _screenState = ScreenState::Exiting;
    processExiting();
}

PersisterRequestId MainLoopController::scheduleExitSave()
{
    SimulationOriginService::get().saveExitOrigin();
    SaveSimulationRequestData request;
    request.filename = Resources::getAutosaveFile();
    request.zoom = Viewport::get().getZoomFactor();
    request.center = Viewport::get().getCenterInWorldPos();
    return getPersisterFacade()->scheduleSaveSimulation(RequestSender{SenderId{"Startup"}, true, true}, request);
}

std::string MainLoopController::finishExitSave(PersisterRequestStatus status)
{
    auto persister = getPersisterFacade();
    std::string report;
    if (status == PersisterRequestStatus::Done) {
        auto const result = persister->fetchSaveSimulationData(*_exitSaveRequestId);
        report = "The world is saved in " + Resources::getAutosaveFile().string() + ".";
        report += SerializerService::describeSaveCorrections(result.corrections);
        _exitSaveDone = true;
    } else {
        report = "Saving the world on exit failed: " + persister->fetchError(*_exitSaveRequestId).message;
    }
    logImportant(report);
    _exitSaveRequestId.reset();
    return report;
}

// Work on the facade ends first: the save reads the world it leaves.
std::string MainLoopController::saveBeforeEnding()
{
    LongWorkController::get().finish();
    auto genomes = keepUnsavedGenomes();
    auto world = saveWorldAtOnce();
    return genomes.empty() || world.empty() ? genomes + world : genomes + " " + world;
}

std::string MainLoopController::saveWorldAtOnce()
{
    auto worldLoaded = _screenState != ScreenState::Start && _screenState != ScreenState::Loading && _screenState != ScreenState::Closed;
    if (!worldLoaded || _exitSaveDone) {
        return "";
    }
    if (!_saveOnExit && !_exitSaveRequestId) {
        return "The world is not saved: save on exit is off.";
    }
    try {
        if (!_exitSaveRequestId) {
            logImportant("saving on exit at once");
            _exitSaveRequestId = scheduleExitSave();
        }
        constexpr auto PollInterval = std::chrono::milliseconds(20);
        constexpr auto MaxWait = std::chrono::minutes(2);
        auto const deadline = std::chrono::steady_clock::now() + MaxWait;
        while (std::chrono::steady_clock::now() < deadline) {
            auto state = getPersisterFacade()->getRequestState(*_exitSaveRequestId);
            if (state == PersisterRequestStatus::Done || state == PersisterRequestStatus::Failed) {
                return finishExitSave(*state);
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

void MainLoopController::processExiting()
{
    SimulationView::get().draw();
    processUserInterface();
    for (auto const& failure : takeExternalOpenFailures()) {
        GenericMessageDialog::get().information("Error", failure);
    }
    FrameRateLimiter::get().limit(WindowController::get().getFps());
    if (_exitSaveRequestId) {
        auto state = getPersisterFacade()->getRequestState(*_exitSaveRequestId);
        if (state == PersisterRequestStatus::Done || state == PersisterRequestStatus::Failed) {
            finishExitSave(*state);
        }
    }
    if (!_exitSaveRequestId && !LocalLibraryController::get().isSaving()) {
        _screenState = ScreenState::Closed;
    }
}
