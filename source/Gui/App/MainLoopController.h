#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Data/Description/SimulationDesc.h"
#include "Gui/Areas/MainLoopArea.h"
#include "LongWorkScreen.h"
#include "MenuBarInfoWidget.h"
#include "Network/NetworkResourceRawTO.h"
#include "Persister/Interface/PersisterRequestId.h"
#include "Persister/Interface/PersisterRequestStatus.h"
#include "Persister/Interface/SimulationFileRequestData.h"
#include "Persister/Interface/TaskProcessor.h"
#include "Rendering/Interface/TextureService.h"

// Runs one frame of the graphical program at a time and owns its screen states: the logo screen while the
// first simulation loads (the autosave, else the server's start-up simulation, else the demo world, else an
// empty world), the fade from the logo to the world, the fade-in of the interface, the operating screen and
// the save on exit.
class MainLoopController : public _MainLoopArea
{
public:
    enum class ScreenState : int
    {
        Start = 0,
        Loading = 1,
        FadeOutLogo = 2,
        FadeInUi = 3,
        Operating = 4,
        SavingOnExit = 5,
        Exiting = 6,
        Closed = 7,
    };

    static MainLoopController& get();

    void init();
    void process();
    void shutdown();

    bool shouldClose() const { return _screenState == ScreenState::Closed; }
    bool isOperating() const override { return _screenState == ScreenState::Operating; }
    ScreenState getScreenState() const { return _screenState; }
    void onExit() override;
    bool isSaveOnExit() const { return _saveOnExit; }
    void setSaveOnExit(bool value) { _saveOnExit = value; }
    // The end when no frame can follow (the display is gone, an error left the main loop): keeps the genomes
    // with unsaved changes and, when a world is loaded and the save on exit is on, writes the autosave at once,
    // waiting for the persister. Says what was saved where, one sentence each; empty when nothing was to save.
    std::string saveBeforeEnding();
    // Once the main loop has ended: why the save on exit failed where nobody could be asked whether to end without it
    // (a close signal); empty when the world was saved, the save on exit is off or a person chose to end without it.
    std::optional<std::string> const& getExitSaveFailure() const { return _exitSaveFailure; }
    // Once the main loop has ended: that the world is not saved, where a person chose to end without it after the save
    // on exit had failed.
    std::optional<std::string> const& getExitWithoutSavingNotice() const { return _exitWithoutSavingNotice; }
    // Where every ending keeps the genome editor's unsaved genomes and the start opens them from.
    static std::filesystem::path getUnsavedGenomesFolder();

    // The platform backend's part of a new frame (Dear ImGui's GLFW backend); tests wrap it to set input.
    void setPlatformNewFrame(std::function<void()> const& platformNewFrame) { _platformNewFrame = platformNewFrame; }
    // Called after ImGui::Render with the frame's draw data; tests read what was drawn.
    void setAfterRender(std::function<void()> const& afterRender) { _afterRender = afterRender; }

    // A server that does not answer must not keep the program on the logo screen.
    static constexpr int64_t StartupSearchTimeoutMs = 5000;
    static constexpr int64_t StartupDownloadTimeoutMs = 60000;

private:
    MainLoopController() = default;

    void processCloseSignal();
    void processLostWorld();
    void processRunStoppedForMemory();
    void processScreenStateRefusingForWaitingWorld();
    void processScreenState();
    void processLongWorkScreen();
    void processStartScreen();
    void processLoadingScreen();
    void processLogoScreen();
    void processFadeOutLogo();
    void processFadeInUi();
    void processOperatingScreen();
    void processSavingOnExit();
    SaveSimulationRequestData createExitSaveRequest() const;
    void scheduleExitSave(SaveSimulationRequestData const& request);
    void startExitSave();
    // Until the persister has done or failed the save.
    PersisterRequestStatus waitForExitSave() const;
    void onExitSaveEnded();
    // Logs what the persister says of the save on exit; its reason where the save failed.
    std::optional<std::string> finishExitSave(PersisterRequestStatus status);
    // After the save on exit, until the program has ended, the frames show the last picture: the engine is closed, or
    // the world that the persister brought back after a failed save is to end with the program.
    bool isEndingAfterExitSave() const { return _exitSaveDone || _exitSaveFailure.has_value(); }
    void askWhetherToExitWithoutSaving(std::string const& reason);
    std::string saveWorldAtOnce();
    void processExiting();
    void reopenUnsavedGenomes();
    std::string keepUnsavedGenomes();
    void processUserInterface();
    void processMenubar();

    void scheduleReadingAutosave();
    void scheduleSearchingStartupSimulation();
    void scheduleDownloadingStartupSimulation(NetworkResourceRawTO const& resource);
    void onAutosaveUnreadable(std::string const& reason);
    void onStartupSimulationFailed();
    void scheduleReadingDemoWorld();
    void startEmptySimulation();
    void startSimulation(SimulationDesc const& simulation);
    void finishStartup(SimulationDesc const& simulation);

    ScreenState _screenState = ScreenState::Start;
    bool _saveOnExit = true;
    bool _runStopReported = false;  // the engine's stop for lack of memory was told
    TaskProcessor _autosaveReader;
    TaskProcessor _startupSearch;
    TaskProcessor _startupDownload;
    TaskProcessor _demoWorldReader;
    std::optional<int64_t> _startupRequestDeadlineNs;
    // The save on exit closes the engine: while it runs, and once it is written, the frames show the last picture and
    // touch no world.
    bool _exitSaveWanted = false;  // once the library's saves are written
    std::optional<PersisterRequestId> _exitSaveRequestId;
    bool _exitSaveDone = false;
    std::string _exitSaveReport;      // what the last save on exit said, until an ending at once takes it
    bool _exitAskedBySignal = false;  // nobody is there to answer whether to end without the world
    bool _exitWithoutSaving = false;  // a person chose so after the save had failed
    std::optional<std::string> _exitSaveFailure;
    std::optional<std::string> _exitWithoutSavingNotice;
    bool _unsavedGenomesReopened = false;
    std::string _startMessage;
    std::string _autosaveProblem;
    MenuBarInfoWidget _menuBarInfoWidget;
    LongWorkScreen _longWorkScreen;
    std::optional<TextureData> _logoCoreTexture;
    std::optional<TextureData> _logoGlowTexture;
    std::optional<int64_t> _fadeOutStartNs;
    std::optional<int64_t> _fadeInStartNs;
    std::array<bool, 8> _menuOpen = {};

    std::function<void()> _platformNewFrame;
    std::function<void()> _afterRender;
};
