/*
 * Runs the program frame by frame: each call of process polls events, handles engine failures and
 * close signals, starts or follows long work, and draws and presents one frame. What is drawn
 * depends on the screen state, which leads from the start and loading screens through two fades to
 * normal operation, and later to saving and exiting. While long work runs, its own screen replaces
 * the state's drawing, because the engine then belongs to the work. init must run before the first
 * frame, since it creates the task processors and sets the platform hook.
 */
#include "MainLoopController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Base/Const.h"
#include "Base/GlobalSettings.h"
#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "ConsoleModeController.h"
#include "Engine/Interface/RunStoppedForMemory.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "Engine/Interface/WorldWaitingException.h"
#include "FrameRateLimiter.h"
#include "Gui/Controllers/RecorderController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/KeyEventQueue.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/MainLoopEntityRegistry.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/SteadyClock.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/ExitDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Windows/SimulationView.h"
#include "Persister/Interface/PersisterFacade.h"
#include "Rendering/Interface/RenderingFacade.h"

namespace
{
    auto const SaveOnExitKey = "controllers.main loop.save on exit";
    constexpr int64_t NsPerMs = 1000000;
    constexpr int64_t FadeDurationMs = 500;
    constexpr auto StartScreenPause = std::chrono::milliseconds(10);

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }
    int64_t elapsedMs(int64_t startNs)
    {
        return (readSteadyClockNs() - startNs) / NsPerMs;
    }

    // A missing or unreadable picture does not stop the start: the result is empty and the logo
    // screen then shows its text alone.
    std::optional<TextureData> loadLogoTexture(std::filesystem::path const& path)
    {
        try {
            return RenderingFacade::get()->loadTextureFromFile(path);
        } catch (std::exception const& exception) {
            LoggingService::get()->log(LogPriority::Important, "could not load logo picture " + path.string() + ": " + exception.what());
            return std::nullopt;
        }
    }

    void drawTexture(ImDrawList* drawList, TextureData const& texture, ImVec2 const& center, ImVec2 const& halfExtent, ImU32 tint)
    {
        drawList->AddImage(
            reinterpret_cast<ImTextureID>(texture.id),
            {center.x - halfExtent.x, center.y - halfExtent.y},
            {center.x + halfExtent.x, center.y + halfExtent.y},
            {0, 0},
            {1, 1},
            tint);
    }
}

MainLoopController& MainLoopController::get()
{
    static MainLoopController instance;
    return instance;
}

void MainLoopController::init()
{
    GlobalSettings::get().loadImGuiSettings();
    _logoCoreTexture = loadLogoTexture(Resources::LogoCoreFile);
    _logoGlowTexture = loadLogoTexture(Resources::LogoGlowFile);
    _saveOnExit = GlobalSettings::get().getBool(SaveOnExitKey, _saveOnExit);
    auto persister = getPersisterFacade();
    // Each start-up task has its own processor, so that the loading screen can stop processing the
    // server's answers and still process the local ones.
    _autosaveReader = _TaskProcessor::createTaskProcessor(persister);
    _startupSearch = _TaskProcessor::createTaskProcessor(persister);
    _startupDownload = _TaskProcessor::createTaskProcessor(persister);
    _demoWorldReader = _TaskProcessor::createTaskProcessor(persister);
    _menuBarInfoWidget = _MenuBarInfoWidget::create();
    // A hook set before init is kept; the GLFW backend is only the fallback.
    if (!_platformNewFrame) {
        _platformNewFrame = ImGui_ImplGlfw_NewFrame;
    }
}

void MainLoopController::shutdown()
{
    LongWorkController::get().finish();
    // The loop frees the backdrop in its next ordinary frame, but none follows here.
    _longWorkScreen.dropBackdrop();
    GlobalSettings::get().setBool(SaveOnExitKey, _saveOnExit);
    GlobalSettings::get().saveImGuiSettings();
}

void MainLoopController::onExit()
{
    // Only switches the state: the saving begins when the screen state is next processed, so the
    // caller's frame can still be drawn to its end.
    _screenState = ScreenState::SavingOnExit;
}

void MainLoopController::process()
{
    glfwPollEvents();
    processLostWorld();
    processRunStoppedForMemory();
    processCloseSignal();
    RecorderController::get().takeCapturedFrame();
    // The checks above serve console mode too; the frame and the handling of queued work below do
    // not.
    if (ConsoleModeController::get().isOn()) {
        ConsoleModeController::get().process();
        return;
    }
    // Queued work starts once a whole frame was drawn for its backdrop, also when it was queued outside a frame.
    auto& longWork = LongWorkController::get();
    // Work queued during frame 1 has its backdrop requested after that frame's render; frame 2
    // takes the backdrop and starts the work. When work was queued outside a frame, neither branch
    // applies at first, and one whole frame is drawn before it starts.
    if (!longWork.isQueued()) {
        longWork.process();
    } else if (_longWorkScreen.isBackdropRequested()) {
        _longWorkScreen.takeBackdrop();
        longWork.process();
    }
    GuiStyleService::get().applyPendingStyleChange();
    auto rendering = RenderingFacade::get();
    rendering->beginFrame();
    _platformNewFrame();
    // Must come before ImGui::NewFrame, which reads the input events queued so far; later ones
    // would reach the windows a frame late.
    KeyEventQueue::get().applyToNextFrame();
    ImGui::NewFrame();

    if (longWork.isRunning() || isEndingAfterExitSave()) {
        processLongWorkScreen();
    } else {
        _longWorkScreen.dropBackdrop();
        processScreenStateRefusingForWaitingWorld();
        // Needs the windows drawn already: those that reappear after long work are brought to the
        // front as they are drawn, which would undo an earlier restore.
        _longWorkScreen.restoreWindowOrder();
    }

    ImGui::Render();
    if (_afterRender) {
        _afterRender();
    }
    auto drawData = ImGui::GetDrawData();
    // Comes before the presentation, because the capture is to hold the frame just rendered.
    if (longWork.isQueued()) {
        _longWorkScreen.requestBackdrop(*drawData);
    }
    // Work that is merely queued does not count as running, so the frame that supplies the
    // backdrop is itself presented undimmed.
    rendering->presentFrame(longWork.isRunning() || isEndingAfterExitSave() ? _longWorkScreen.composeFrame(*drawData) : drawData);
    GlobalSettings::get().saveImGuiSettingsIfNeeded();
}

// The engine's worker failed, and the world it computed went with it: the window goes on with an empty world of the
// same size and parameters, and the user learns why. Only when not even that can be made does the program end.
void MainLoopController::processLostWorld()
{
    // Long work holds the engine and hears of the failure itself.
    if (LongWorkController::get().isRunning()) {
        return;
    }
    auto simulationFacade = SimulationFacade::get();
    std::string reason;
    try {
        // Returns normally in a frame without a failure, so the return below is the usual way out.
        simulationFacade->rethrowWorkerException();
        return;
    } catch (std::exception const& exception) {
        reason = exception.what();
    }
    LoggingService::get()->log(LogPriority::Important, "the world is lost: " + reason);
    // The log gets the full text, the dialog only the part before the call stack. Without that
    // marker find returns npos and substr keeps everything.
    reason = reason.substr(0, reason.find("\nCallstack:"));
    // Size and parameters are copied before the replacement, because they describe the world that
    // is about to go.
    auto const worldSize = simulationFacade->getWorldSize();
    auto const parameters = simulationFacade->getSimulationParameters();
    // An exception from here is not caught in this method and leaves the main loop's frame.
    SimulationSessionService::get().replaceSimulation([&] { simulationFacade->newSimulation(0, worldSize, parameters); });
    GenericMessageDialog::get().information(
        "World lost", "The world could not be computed any further and is lost:\n\n" + reason + "\n\nAn empty world of the same size takes its place.");
}

// The engine stopped the run and kept the world; the user learns why, once, and the controls show it paused.
void MainLoopController::processRunStoppedForMemory()
{
    // Long work holds the engine; the stop is told after it.
    if (LongWorkController::get().isRunning()) {
        return;
    }
    auto simulationFacade = SimulationFacade::get();
    auto const stoppedAt = simulationFacade->getRunStoppedForMemory();
    // The flag follows the engine's report: the first frame with a stop tells it, later ones stay
    // silent, and once the report is gone the flag falls back, so that a new stop is told again.
    if (stoppedAt && !_runStopReported) {
        simulationFacade->pauseSimulation();
        auto const message = RunStoppedForMemory::describe(*stoppedAt);
        LoggingService::get()->log(LogPriority::Important, message);
        GenericMessageDialog::get().information("Simulation stopped", message);
    }
    _runStopReported = stoppedAt.has_value();
}

// A close request or signal meanwhile is taken up once the work has ended.
void MainLoopController::processLongWorkScreen()
{
    _longWorkScreen.draw();
    // The operating screen's limiter does not run in these frames, so the loop needs its own limit
    // here to keep from spinning.
    FrameRateLimiter::get().limit(WindowController::get().getFps());
}

// A call that needs the engine while the world waits outside it, still without room to come back, is refused, whichever
// window, dialog, menu or tool made it: the frame's drawing ends there, its open windows and style pushes with it, and the
// refusal is shown. The world waits on; the next call that finds room brings it back.
void MainLoopController::processScreenStateRefusingForWaitingWorld()
{
    try {
        processScreenState();
    } catch (WorldWaitingException const& exception) {
        // Closes the windows and pops the styles the exception skipped; otherwise Dear ImGui would
        // find unbalanced stacks when the frame ends.
        ImGui::ErrorCheckEndFrameRecover(nullptr);
        LoggingService::get()->log(LogPriority::Important, exception.what());
        GenericMessageDialog::get().information("World waiting", exception.what());
    }
}

// Runs the handler of the current state once per frame. A handler that changes the state takes
// effect at the next call, as the switch is not evaluated again. Closed draws nothing.
void MainLoopController::processScreenState()
{
    switch (_screenState) {
    case ScreenState::Start:
        processStartScreen();
        break;
    case ScreenState::Loading:
        processLoadingScreen();
        break;
    case ScreenState::FadeOutLogo:
        processFadeOutLogo();
        break;
    case ScreenState::FadeInUi:
        processFadeInUi();
        break;
    case ScreenState::Operating:
        processOperatingScreen();
        break;
    case ScreenState::SavingOnExit:
        processSavingOnExit();
        break;
    case ScreenState::Exiting:
        processExiting();
        break;
    case ScreenState::Closed:
        break;
    }
}

void MainLoopController::processLoadingScreen()
{
    processLogoScreen();
    _autosaveReader->process();
    // Once the server has failed or timed out, a late answer of it must not start a second simulation.
    if (_startupRequestDeadlineNs) {
        _startupSearch->process();
        _startupDownload->process();
    }
    _demoWorldReader->process();
    // The answers are processed first, so one that is ready in this frame still counts even past
    // the deadline. The state is checked because a processor above may already have left the
    // loading screen, and an empty deadline means there is nothing to time out.
    if (_screenState == ScreenState::Loading && _startupRequestDeadlineNs && readSteadyClockNs() > *_startupRequestDeadlineNs) {
        LoggingService::get()->log(LogPriority::Important, "the server did not answer in time");
        onStartupSimulationFailed();
    }
    NotificationOverlay::get().process();
    // No frame rate limiter runs on this screen; the pause keeps the loop from taking a whole core
    // while it waits.
    std::this_thread::sleep_for(StartScreenPause);
}

// Draws the logo and the captions into the background list, placed from the window's bottom edge
// upwards: the title 200 scaled units above it, the version 140 and the debug mark 100. The
// fade-out uses it as well, so the colours take the style's alpha into account.
void MainLoopController::processLogoScreen()
{
    RenderingFacade::get()->clearSimulationDrawing({0, 0, 0.1f});
    auto viewport = ImGui::GetMainViewport();
    auto const& position = viewport->Pos;
    auto const& size = viewport->Size;
    auto centerX = position.x + 0.5f * size.x;
    auto bottom = position.y + size.y;
    auto baseline = bottom - scaled(200);
    auto drawList = ImGui::GetBackgroundDrawList();

    if (_logoCoreTexture && _logoGlowTexture) {
        auto coreWidth = static_cast<float>(_logoCoreTexture->width);
        auto coreHeight = static_cast<float>(_logoCoreTexture->height);
        // The smallest of the preferred size, the fit to the width and the fit above the title
        // wins. In a 1000 by 800 window at GUI scale 1, a 500 by 500 logo gets min(0.6, 2, 1.2) =
        // 0.6 and is 300 high; its centre is at min(450, 472) = 450, so that it ends at the
        // title's line at 600. In a very low window the space is clamped to 0, so that the scale
        // does not turn negative.
        auto logoScale = std::min({scaled(0.6f), size.x / coreWidth, std::max(baseline - position.y, 0.0f) / coreHeight});
        ImVec2 logoCenter = {centerX, std::min(baseline - 0.5f * coreHeight * logoScale, position.y + 0.5f * size.y + 0.09f * size.y)};
        // Swings between 0 and 1 once every four seconds. The glow's opacity follows from 0.35 to
        // 1 and its size from 100 % to 106 %, while the core stays still.
        auto pulse = 0.5f * std::sin(2 * std::numbers::pi_v<float> * 0.25f * static_cast<float>(ImGui::GetTime())) + 0.5f;
        auto glowAlpha = 0.35f + 0.65f * pulse;
        auto glowScale = 1.0f + 0.06f * pulse;
        drawTexture(
            drawList,
            *_logoGlowTexture,
            logoCenter,
            {0.5f * glowScale * logoScale * static_cast<float>(_logoGlowTexture->width),
             0.5f * glowScale * logoScale * static_cast<float>(_logoGlowTexture->height)},
            ImGui::GetColorU32(ImVec4(1, 1, 1, glowAlpha)));
        drawTexture(
            drawList, *_logoCoreTexture, logoCenter, {0.5f * logoScale * coreWidth, 0.5f * logoScale * coreHeight}, ImGui::GetColorU32(ImVec4(1, 1, 1, 1)));
    }

    ImColor textColor = ImColor::HSV(0.5f, 0.1f, 1.0f, ImGui::GetStyle().Alpha);
    auto& style = GuiStyleService::get();
    drawList->AddText(style.getLargeCaptionFont(), scaled(48), {centerX - scaled(175), baseline}, textColor, "Kivo Environment");
    auto versionText = "Version " + Const::ProgramVersion;
    // Centres the text by an estimate instead of measuring it: half a character counts as 3.4
    // units, so 13 characters start 44.2 scaled units left of the centre.
    drawList->AddText(
        style.getCaptionFont(),
        scaled(24),
        {centerX - scaled(3.4f * static_cast<float>(versionText.size())), bottom - scaled(140)},
        textColor,
        versionText.c_str());
    if (GlobalSettings::get().isDebugMode()) {
        drawList->AddText(style.getCaptionFont(), scaled(24), {centerX - scaled(24), bottom - scaled(100)}, textColor, "DEBUG");
    }
}

void MainLoopController::processFadeOutLogo()
{
    processLogoScreen();
    SimulationView::get().draw();
    // After 125 ms the alpha is 0.75. The clamp to the full duration makes it exactly 0 at the
    // end, which the comparison below relies on. The start time must be set before this state is
    // entered.
    auto alpha = 1.0f - static_cast<float>(std::min(elapsedMs(*_fadeOutStartNs), FadeDurationMs)) / static_cast<float>(FadeDurationMs);
    ImGui::GetStyle().Alpha = alpha;
    if (alpha == 0.0f) {
        // The style's alpha stays at 0, from which the fade-in continues.
        _fadeInStartNs = readSteadyClockNs();
        _screenState = ScreenState::FadeInUi;
    }
}

void MainLoopController::processFadeInUi()
{
    SimulationView::get().draw();
    processUserInterface();
    auto alpha = static_cast<float>(std::min(elapsedMs(*_fadeInStartNs), FadeDurationMs)) / static_cast<float>(FadeDurationMs);
    // Set after the drawing, so it shows from the next frame on; the first frame of the fade-in
    // still uses the 0 the fade-out left. As there, the clamp makes the final value exact.
    ImGui::GetStyle().Alpha = alpha;
    if (alpha == 1.0f) {
        // Held back until the interface is fully visible, so that the message does not run out
        // during the fade.
        if (!_startMessage.empty()) {
            NotificationOverlay::get().showMessage(_startMessage, false);
        }
        _screenState = ScreenState::Operating;
    }
}

void MainLoopController::processOperatingScreen()
{
    // Places the camera before the simulation view is drawn.
    RecorderController::get().processFrame();
    SimulationView::get().draw();
    processUserInterface();
    for (auto const& failure : takeExternalOpenFailures()) {
        GenericMessageDialog::get().information("Error", failure);
    }
    FrameRateLimiter::get().limit(WindowController::get().getFps());
    WindowController::get().setWindowTitle(SimulationFacade::get()->getSimulationParameters().projectName.baseValue);
    // Closing the window asks first, like the menu bar's shutdown button, so that a stray click does not end
    // a long-running simulation; a picture being made goes on under the question until the end is confirmed.
    auto window = WindowController::get().getWindow().window;
    if (glfwWindowShouldClose(window)) {
        // GLFW keeps the flag until it is reset; left set, it would open the dialog again in each
        // frame.
        glfwSetWindowShouldClose(window, GLFW_FALSE);
        ExitDialog::get().open();
    }
}

// Draws the menu bar, the registered windows and dialogs, the notifications and the view's
// scrollbars, both during the fade-in and in normal operation. Notifications come after the menu
// and the windows, so that a message raised by one of them is handled in the same frame.
void MainLoopController::processUserInterface()
{
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, 30);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 10);
    auto const& colors = ImGui::GetStyle().Colors;
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, colors[ImGuiCol_HeaderHovered]);
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, colors[ImGuiCol_HeaderActive]);
    ImGui::PushStyleColor(ImGuiCol_Header, colors[ImGuiCol_Header]);
    processMenubar();
    MainLoopEntityRegistry::get().processAll();
    NotificationOverlay::get().process();
    SimulationView::get().processScrollbars();
    // The counts must match the three colours and two variables pushed above. When a refused
    // engine call leaves this method early, the recovery in the caller pops them instead.
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
}
