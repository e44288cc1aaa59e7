/*
 * Switches the program between its window and a text console. activate saves two simulation
 * settings, overrides them and hides the window; process then makes one pass per call:
 * controllers, long work, status, one key, and a wait for the next tool call. Both ESC and Q go
 * through restore, which gives back the terminal and the saved settings before the window returns
 * or the exit begins. A quit leaves _quitSaving set, which is how onQuitSaveFailed tells its own
 * failed save from one that began elsewhere.
 */
#include "ConsoleModeController.h"

#include <thread>
#include <utility>

#include "Base/Const.h"
#include "ConsoleUi/ConsoleColor.h"
#include "ConsoleUi/ConsoleInput.h"
#include "ConsoleUi/ConsoleStream.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "ConsoleUi/ConsoleText.h"
#include "ConsoleUi/StatusPanelText.h"
#include "ConsoleUi/TerminalKeyMode.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Browser/BrowserController.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/McpController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/SteadyClock.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "MainLoopController.h"
#include "McpTools/Interface/McpToolsFacade.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    // 200 ms in nanoseconds, the unit of readSteadyClockNs.
    constexpr int64_t StatusIntervalNs = 200 * 1000000ll;
    constexpr int EscapeKey = 27;
    constexpr ConsoleColor SavedColor{120, 220, 130};
    // Bounds the wait at the end of a pass, and with it the time a key press stays unnoticed while
    // nothing else is going on.
    constexpr auto WorkWaitTimeout = std::chrono::milliseconds(100);
    auto const NoTerminalMessage =
        "Console mode is not available: KIVO was not started from a terminal in the foreground, so no key could bring the user interface "
        "back (ESC) or end the program (Q) once the window is hidden. Start kivo from a terminal to use console mode.";

    // The banner and the hints are for the eye: a console that has gone drops them.
    void writeLine(std::string const& line)
    {
        ConsoleStream::out().draw(line + "\n");
    }

    std::string hint(std::string const& text)
    {
        return "  " + ConsoleText::colorize(text, ConsolePalette::mutedColor);
    }
}

ConsoleModeController& ConsoleModeController::get()
{
    static ConsoleModeController instance;
    return instance;
}

void ConsoleModeController::activate()
{
    // A second activation would save the console mode's own settings over the user's, and restore
    // could no longer bring those back.
    if (_on) {
        return;
    }
    // Without a terminal nobody could press ESC or Q: the hidden window would never come back.
    if (!ConsoleInput::canReadKeys()) {
        GenericMessageDialog::get().information("Console mode", NoTerminalMessage);
        return;
    }
    _on = true;
    // Without a last time, the first pass draws the status at once instead of waiting for the
    // interval.
    _lastStatusUpdateNs.reset();
    auto simulation = SimulationFacade::get();
    // Both values must be read before the two setters below replace them. No frame is drawn from
    // here on that the simulation could keep pace with, and an empty restriction means no limit.
    _savedSyncWithRendering = simulation->isSyncSimulationWithRendering();
    _savedTpsRestriction = simulation->getTpsRestriction();
    simulation->setSyncSimulationWithRendering(false);
    simulation->setTpsRestriction(std::nullopt);
    TerminalKeyMode::enter();
    WindowController::get().hideWindow();
    ConsoleStyle::init(false);

    writeLine(ConsoleStyle::clearScreen());
    for (auto const& line : ConsoleText::renderBanner("kivo environment  \xc2\xb7  v" + Const::ProgramVersion + "  \xc2\xb7  console mode")) {
        writeLine(line);
    }
    writeLine("");
    writeLine(hint("User interface and rendering are switched off."));
    writeLine(hint("Press ESC to return to the user interface."));
    writeLine(hint("Press Q to quit, which saves on exit like the user interface does."));
    auto const& mcp = McpController::get();
    if (mcp.isServerRunning()) {
        writeLine(hint("AI agents can still connect to the MCP server: ") + ConsoleText::colorize(mcp.getUrl(), ConsolePalette::textColor));
    }
    writeLine("");
}

void ConsoleModeController::process()
{
    if (!_on) {
        return;
    }
    LocalLibraryController::get().process();
    BrowserController::get().process();
    // No window draws in console mode: long work, such as a world opened from the library, runs in place before
    // the agent's next request touches the facade.
    LongWorkController::get().finish();
    McpController::get().process();
    // So does the work of a tool call, which is answered at its end, before the pass waits for the next call.
    LongWorkController::get().finish();
    updateStatus();
    auto key = ConsoleInput::pollKey();
    // Both keys return before the wait below, so neither the exit nor the window is held up by
    // another 100 ms.
    if (key == 'Q' || key == 'q') {
        quit();
        return;
    }
    if (key == EscapeKey) {
        deactivate();
        return;
    }
    // Waiting on the tools lets a new call end the pause early. Without a tools facade a plain
    // sleep of the same length keeps the loop from spinning.
    if (auto tools = McpToolsFacade::get()) {
        tools->waitForWork(WorkWaitTimeout);
    } else {
        std::this_thread::sleep_for(WorkWaitTimeout);
    }
}

void ConsoleModeController::onSimulationSaved(std::string const& path, std::vector<std::string> const& corrections)
{
    if (!_on) {
        return;
    }
    _statusPanel.printMessage("  " + ConsoleText::colorize("Simulation saved: ", SavedColor) + ConsoleText::colorize(path, ConsolePalette::textColor));
    for (auto const& correction : corrections) {
        _statusPanel.printMessage("  " + ConsoleText::colorize(SerializerService::SaveCorrectionPrefix + correction, ConsolePalette::textColor));
    }
    // Makes the next updateStatus draw again even if the interval has not passed.
    _lastStatusUpdateNs.reset();
}

void ConsoleModeController::logToolCall(std::chrono::system_clock::time_point const& time, std::string const& toolName, std::string const& text, bool isError)
{
    if (_on) {
        _statusPanel.printMessage(ConsoleText::formatEventLine(time, toolName, text, isError));
    }
}

void ConsoleModeController::onSpeedLimitChanged()
{
    // restore writes this value back, so a limit changed during console mode outlives it;
    // otherwise the limit noted by activate would undo the change. Outside console mode the next
    // activate overwrites it.
    _savedTpsRestriction = SimulationFacade::get()->getTpsRestriction();
}

void ConsoleModeController::updateStatus()
{
    auto now = readSteadyClockNs();
    // With the last update at 1000 ms, a pass at 1150 ms returns here, while one at 1200 ms draws,
    // since 200 is not below 200.
    if (_lastStatusUpdateNs && now - *_lastStatusUpdateNs < StatusIntervalNs) {
        return;
    }
    _lastStatusUpdateNs = now;
    auto simulation = SimulationFacade::get();
    _status.timestep = simulation->getCurrentTimestep();
    _status.tps = simulation->getTps();
    _status.realTime = simulation->getRealTime().count();
    _status.paused = !simulation->isSimulationRunning();
    auto statistics = simulation->getStatisticsRawData();
    _status.cells = statistics.counters.numCells;
    // _status is kept between updates, so the sum over the lineages has to start from zero each
    // time.
    _status.creatures = 0;
    for (auto const& lineage : statistics.lineages) {
        _status.creatures += lineage.numCreatures;
    }
    _status.lineages = static_cast<uint32_t>(statistics.lineages.size());
    // Stays empty where no live panel is possible; the panel object then has just the single
    // status line to work with.
    std::vector<std::string> panelLines;
    if (ConsoleText::isLivePanelPossible()) {
        panelLines = ConsoleText::renderStatusPanel(_status);
    }
    _statusPanel.update(panelLines, ConsoleText::renderStatusLine(_status));
}

// Undoes activate except for the hidden window: deactivate shows it again right away, quit leaves
// it hidden unless the save fails. Clearing _on turns later process calls into no-ops.
void ConsoleModeController::restore()
{
    TerminalKeyMode::leave();
    _statusPanel.finish();
    _status = {};
    auto simulation = SimulationFacade::get();
    simulation->setSyncSimulationWithRendering(_savedSyncWithRendering);
    simulation->setTpsRestriction(_savedTpsRestriction);
    _on = false;
}

void ConsoleModeController::quit()
{
    restore();
    writeLine("");
    writeLine(hint(MainLoopController::get().isSaveOnExit() ? "Saving on exit ..." : "Quitting without saving ..."));
    // Set before onExit, so that a failure reported from within that call already counts as this
    // quit's. The user's settings are back by then too, through restore.
    _quitSaving = true;
    MainLoopController::get().onExit();
}

void ConsoleModeController::onQuitSaveFailed(std::string const& reason)
{
    // Reading the flag also clears it, so one quit reports at most one failure and a later failed
    // save from another ending prints nothing here.
    if (!std::exchange(_quitSaving, false)) {
        return;
    }
    writeLine("  " + ConsoleText::colorize(reason, ConsolePalette::textColor));
    writeLine(hint("The window asks whether to exit without saving."));
    WindowController::get().restoreWindow();
}

void ConsoleModeController::deactivate()
{
    restore();
    // Cleared only after restore has finished the status panel, so that its last output is wiped
    // as well.
    ConsoleStream::out().draw(ConsoleStyle::clearScreen());
    WindowController::get().restoreWindow();
}
