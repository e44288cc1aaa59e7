/*
 * Finds the first world by trying one source after another and hands it to the fade-out of the
 * logo. The start screen schedules the first request and moves on to the loading state; from then
 * on the callbacks of the task processors drive the chain. A success callback ends in
 * `finishStartup` or, after the search, starts the download, while an error callback moves on to
 * the next source. Files are put into the engine by the persister itself, whereas a downloaded or
 * empty world goes through `startSimulation` first. What went wrong with the autosave is carried
 * along in `_autosaveProblem` until a dialog shows it.
 */
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "Base/FileSystemErrorText.h"
#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "Base/SettingsFile.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Gui/Browser/BrowserWindow.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Core/SteadyClock.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "MainLoopController.h"
#include "Persister/Interface/PersisterFacade.h"

// The first simulation: the autosave file, else the server's start-up simulation, else the bundled demo world
// (running, so that a first start without a server shows life), else an empty world.

namespace
{
    constexpr int64_t NsPerMs = 1000000;
    auto const UnreadableAutosaveSuffix = ".unreadable";

    RequestSender createSender(SenderId const& senderId)
    {
        return RequestSender{senderId, true, true};
    }

    // Reads the file and makes it the running simulation.
    auto readSimulationTask(std::filesystem::path const& file)
    {
        // Captures the path by value, because the returned task outlives this call and its
        // reference parameter.
        return [file](SenderId const& senderId) {
            ReadSimulationRequestData request;
            request.filename = file;
            // The persister puts the world into the engine, so the success callbacks of these
            // reads call `finishStartup` without `startSimulation`.
            request.applyToSimulation = true;
            return getPersisterFacade()->scheduleReadSimulation(createSender(senderId), request);
        };
    }

    // Puts one space between messages: "a" and "b" give "a b", and an empty list gives an empty
    // string.
    std::string joinErrors(std::vector<PersisterErrorInfo> const& errors)
    {
        std::string result;
        for (auto const& error : errors) {
            result += (result.empty() ? "" : " ") + error.message;
        }
        return result;
    }
}

void MainLoopController::processStartScreen()
{
    processLogoScreen();
    // Until this has run, `keepUnsavedGenomes` writes nothing, so that an early end cannot replace
    // the kept genomes with the editor's still empty list.
    reopenUnsavedGenomes();
    if (std::filesystem::exists(Resources::getAutosaveFile())) {
        scheduleReadingAutosave();
    } else {
        scheduleSearchingStartupSimulation();
    }
    // Leaving the start state makes this method run for one frame only; a second pass would
    // schedule the requests again.
    _screenState = ScreenState::Loading;
    NotificationOverlay::get().process();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void MainLoopController::scheduleReadingAutosave()
{
    _autosaveReader->executeTask(
        readSimulationTask(Resources::getAutosaveFile()),
        [this](PersisterRequestId const& requestId) {
            auto result = getPersisterFacade()->fetchReadSimulationData(requestId);
            _startMessage = Resources::AutosaveFilename.string();
            // Counterpart of `saveExitOrigin`, which is called just before the autosave is written
            // on exit.
            SimulationOriginService::get().loadExitOrigin();
            finishStartup(result.simulation);
        },
        [this](std::vector<PersisterErrorInfo> const& errors) {
            onAutosaveUnreadable(joinErrors(errors));
            scheduleSearchingStartupSimulation();
        });
}

// The unreadable file is kept as a copy beside it before anything else happens, because the save on exit
// writes the autosave file anew.
void MainLoopController::onAutosaveUnreadable(std::string const& reason)
{
    auto copyPath = Resources::getAutosaveFile();
    // Appends to the file name itself, where `/=` would add a path component: "world.sim" becomes
    // "world.sim.unreadable".
    copyPath += UnreadableAutosaveSuffix;
    std::error_code error;
    // Replaces a copy left by an earlier start. A failure lands in `error` instead of being
    // thrown, so the start goes on and the message tells of it.
    std::filesystem::copy_file(Resources::getAutosaveFile(), copyPath, std::filesystem::copy_options::overwrite_existing, error);
    _autosaveProblem = "The autosave file " + Resources::getAutosaveFile().string() + " could not be read: " + reason + "\n";
    _autosaveProblem += error ? "It could not be copied aside: " + FileSystemErrorText::describe(error, FileSystemErrorText::FileAccess::Write) + "."
                              : "It is kept as " + copyPath.string() + ".";
    LoggingService::get()->log(LogPriority::Important, _autosaveProblem);
}

void MainLoopController::scheduleSearchingStartupSimulation()
{
    // The deadline is in nanoseconds of the steady clock: 5000 ms * 1000000 = 5000000000 ns from
    // now.
    _startupRequestDeadlineNs = readSteadyClockNs() + StartupSearchTimeoutMs * NsPerMs;
    _startupSearch->executeTask(
        [](SenderId const& senderId) { return getPersisterFacade()->scheduleGetNetworkResources(createSender(senderId), GetNetworkResourcesRequestData{}); },
        [this](PersisterRequestId const& requestId) {
            auto result = getPersisterFacade()->fetchGetNetworkResourcesData(requestId);
            for (auto const& resource : result.resourceTOs) {
                // Type and name must both match; the first match is downloaded and the rest of the
                // list is ignored.
                if (resource->resourceType == NetworkResourceType_Simulation && resource->resourceName == Resources::StartupSimulationName) {
                    scheduleDownloadingStartupSimulation(resource);
                    return;
                }
            }
            // A server that answers without offering the start-up simulation is treated like one
            // that fails.
            onStartupSimulationFailed();
        },
        [this](std::vector<PersisterErrorInfo> const&) { onStartupSimulationFailed(); });
}

void MainLoopController::scheduleDownloadingStartupSimulation(NetworkResourceRawTO const& resource)
{
    // Replaces the deadline of the search, so the download gets its full 60 seconds however long
    // the search took.
    _startupRequestDeadlineNs = readSteadyClockNs() + StartupDownloadTimeoutMs * NsPerMs;
    _startupDownload->executeTask(
        [resource](SenderId const& senderId) {
            DownloadNetworkResourceRequestData request;
            request.resourceId = resource->id;
            request.resourceName = resource->resourceName;
            request.resourceVersion = resource->version;
            request.resourceType = NetworkResourceType_Simulation;
            request.downloadCache = BrowserWindow::get().getSimulationCache();
            return getPersisterFacade()->scheduleDownloadNetworkResource(createSender(senderId), request);
        },
        [this](PersisterRequestId const& requestId) {
            auto result = getPersisterFacade()->fetchDownloadNetworkResourceData(requestId);
            // Throws unless the result holds a simulation, which the type set in the request asks
            // for. The reference points into `result` and is valid only within this callback.
            auto const& simulation = std::get<SimulationDesc>(result.resourceData);
            _startMessage = result.resourceName;
            // The download only delivers the description, so the engine is filled here, before
            // `finishStartup` takes a flashback of it.
            startSimulation(simulation);
            SimulationOriginService::get().setOrigin(result.resourceId);
            finishStartup(simulation);
        },
        [this](std::vector<PersisterErrorInfo> const&) { onStartupSimulationFailed(); });
}

void MainLoopController::onStartupSimulationFailed()
{
    // What follows reads a local file or builds an empty world, so the deadline for the server no
    // longer applies.
    _startupRequestDeadlineNs.reset();
    std::error_code error;
    // With the error code, a path that cannot be examined counts as no file and leads to the empty
    // world instead of an exception.
    if (std::filesystem::is_regular_file(Resources::DemoWorldFile, error)) {
        scheduleReadingDemoWorld();
    } else {
        startEmptySimulation();
    }
}

void MainLoopController::scheduleReadingDemoWorld()
{
    LoggingService::get()->log(LogPriority::Important, "no start-up simulation available: opening the demo world " + Resources::DemoWorldFile.string());
    _demoWorldReader->executeTask(
        readSimulationTask(Resources::DemoWorldFile),
        [this](PersisterRequestId const& requestId) {
            auto result = getPersisterFacade()->fetchReadSimulationData(requestId);
            _startMessage = Resources::DemoWorldFile.filename().string();
            SimulationFacade::get()->runSimulation();
            finishStartup(result.simulation);
        },
        [this](std::vector<PersisterErrorInfo> const& errors) {
            LoggingService::get()->log(LogPriority::Important, "the demo world could not be read: " + joinErrors(errors));
            startEmptySimulation();
        });
}

void MainLoopController::startEmptySimulation()
{
    auto message = std::string("The simulation could not be loaded.\nAn empty simulation will be created.");
    // Tells both problems in one dialog; clearing the text afterwards keeps `finishStartup` from
    // showing the autosave problem a second time.
    GenericMessageDialog::get().information("Error", _autosaveProblem.empty() ? message : _autosaveProblem + "\n\n" + message);
    _autosaveProblem.clear();

    SimulationDesc simulation;
    simulation._zoom = 12.0f;
    // The middle of the world below: 1000 / 2 = 500 and 500 / 2 = 250.
    simulation._center = {500.0f, 250.0f};
    simulation._worldSize = {1000, 500};
    startSimulation(simulation);
    finishStartup(simulation);
}

void MainLoopController::startSimulation(SimulationDesc const& simulation)
{
    auto facade = SimulationFacade::get();
    // Comes first, since the content, statistics and real time set below belong to the world
    // created here.
    facade->newSimulation(simulation._timestep, simulation._worldSize, simulation._parameters);
    facade->setSimulationData(simulation._content);
    facade->setStatisticsHistory(simulation._statistics);
    facade->setRealTime(simulation._realTime);
}

// Common end of all sources. The world must already be in the engine; `simulation` supplies just
// the view's center and zoom here.
void MainLoopController::finishStartup(SimulationDesc const& simulation)
{
    if (!_autosaveProblem.empty()) {
        GenericMessageDialog::get().information("Autosave", _autosaveProblem);
        _autosaveProblem.clear();
    }
    if (auto settingsProblem = SettingsFile::takeDamageNotice()) {
        GenericMessageDialog::get().information("Settings", *settingsProblem);
    }
    _startupRequestDeadlineNs.reset();
    Viewport::get().setCenterInWorldPos(simulation._center);
    Viewport::get().setZoomFactor(simulation._zoom);
    SimulationFlashbackService::get().createFlashback();
    _fadeOutStartNs = readSteadyClockNs();
    // From this state on, a close signal goes through `onExit`; while loading, it closes without
    // saving so that the last autosave is not overwritten.
    _screenState = ScreenState::FadeOutLogo;
}
