/*
 * Turns toolbar clicks and two speed controls into calls on the simulation facade and the
 * flashback service. The buttons are rebuilt in each frame, with their disabled state taken from
 * the current state of both, so nothing has to notify the window when the simulation starts or
 * stops. Run and pause act directly, while steps and flashbacks go through LongWorkController,
 * which gets one function for the work and one that reports an error. The window's own state is
 * the last speed limit, kept for the time when none is in force.
 */
#include "TemporalControlWindow.h"

#include <imgui.h>

#include "Base/StringHelper.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Widgets/SliderField.h"

namespace
{
    auto const IconPlay = "\uf04b";
    auto const IconPause = "\uf04c";
    auto const IconChevronLeft = "\uf053";
    auto const IconChevronRight = "\uf054";
    auto const IconCamera = "\uf030";
    auto const IconUndo = "\uf0e2";

    void figure(char const* caption, std::string const& value)
    {
        ImGui::PushStyleColor(ImGuiCol_Text, GuiStyleService::get().colors().mutedTextColor.Value);
        // The "%s" keeps a percent sign in the caption from being read as a conversion.
        ImGui::Text("%s", caption);
        ImGui::PopStyleColor();
        ImGui::PushFont(GuiStyleService::get().getHugeFont());
        ImGui::TextUnformatted(value.c_str());
        ImGui::PopFont();
    }

    // The speed sliders start at the same x, past the toggles' labels.
    void sameLineAtSliderColumn()
    {
        // Expects the cursor at the start of the line after the toggle. SameLine counts from the
        // window's left edge, and the subtracted difference is the width lost to the window's
        // margins: at scale 1, a window 341 wide with 325 available gives 180 - 16 = 164.
        ImGui::SameLine(GuiStyleService::get().scale(180) - (ImGui::GetWindowWidth() - ImGui::GetContentRegionAvail().x));
    }

    // A large world's copy takes seconds: it is made off the main loop, which shows the progress meanwhile.
    void startFlashbackWork(std::string const& description, std::function<void(SimulationFlashbackService&)> const& work)
    {
        // The work is captured by value, because the parameter is just a reference and may be gone
        // by the time the work runs.
        LongWorkController::get().start(
            description,
            [work](LongWorkProgress&) { work(SimulationFlashbackService::get()); },
            [](std::optional<std::string> const& error) {
                // Without an error nothing is shown here; the dialog appears for failed work
                // alone.
                if (error) {
                    GenericMessageDialog::get().information("Error", *error);
                }
            });
    }
}

TemporalControlWindow& TemporalControlWindow::get()
{
    static TemporalControlWindow instance;
    return instance;
}

TemporalControlWindow::TemporalControlWindow()
    : KivoWindow("Temporal control", "windows.temporal control", true, false, {1517, 578}, {341, 393}, {300, 100})
{
    _stackingPriority = 2;
}

std::optional<WindowPlacement> TemporalControlWindow::getFirstStartPlacement(RealVector2D const& viewSize) const
{
    return calcFirstStartLayout(viewSize, GuiStyleService::get().scale(1.0f)).temporalControl;
}

void TemporalControlWindow::processIntern()
{
    processToolbar();
    if (ImGui::BeginChild("##", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar)) {
        processTpsInfo();
        processTotalTimestepsInfo();
        processRealTimeInfo();
        KivoGui::Separator();
        processTpsRestriction();
    }
    ImGui::EndChild();
}

void TemporalControlWindow::processToolbar()
{
    auto facade = SimulationFacade::get();
    auto& flashbacks = SimulationFlashbackService::get();
    // Read once, so that the buttons of one frame agree on whether the simulation runs.
    auto running = facade->isSimulationRunning();

    auto button = [](char const* icon, char const* description, bool disabled, std::function<void()> const& onClick) {
        KivoGui::ToolbarButtonParameters parameters;
        parameters.text = icon;
        parameters.description = description;
        parameters.disabled = disabled;
        parameters.onClick = onClick;
        return KivoGui::ToolbarElement(parameters);
    };
    std::vector<KivoGui::ToolbarElement> elements = {
        button(
            IconPlay,
            "Run",
            running,
            [facade] {
                // The history goes before the run begins, so a later step back cannot jump to a
                // world from before that run.
                SimulationFlashbackService::get().clearHistory();
                facade->runSimulation();
                NotificationOverlay::get().showMessage("Run");
            }),
        button(
            IconPause,
            "Pause",
            !running,
            [facade] {
                facade->pauseSimulation();
                NotificationOverlay::get().showMessage("Pause");
            }),
        KivoGui::ToolbarElement::makeSeparator(),
        button(
            IconChevronLeft,
            "Load previous time step",
            !flashbacks.canStepBackward() || running,
            [] {
                // The button is enabled just while the simulation is paused and the service has a
                // step to go back to.
                startFlashbackWork("Loading the previous time step ...", [](auto& service) { service.stepBackward(); });
                NotificationOverlay::get().showMessage("Loading previous time step ...");
            }),
        button(
            IconChevronRight,
            "Process single time step",
            running,
            [] {
                // Keeping the world copies it, so even one time step counts as long work here.
                startFlashbackWork("Keeping the world for a step back, then processing a single time step ...", [](auto& service) { service.stepForward(); });
            }),
        KivoGui::ToolbarElement::makeSeparator(),
        button(
            IconCamera,
            "Create flashback",
            false,
            [] {
                // Creating a flashback is possible at any time, also during a run; loading one
                // needs just an existing flashback.
                startFlashbackWork("Creating flashback ...", [](auto& service) { service.createFlashback(); });
                NotificationOverlay::get().showMessage("Creating flashback ...", true);
            }),
        button(
            IconUndo,
            "Load flashback",
            !flashbacks.flashbackExists(),
            [] {
                startFlashbackWork("Loading flashback ...", [](auto& service) { service.loadFlashback(); });
                NotificationOverlay::get().showMessage("Loading flashback ...", true);
            }),
    };
    // The indices count the separators too: Run 0, Pause 1, separator 2, step back 3, step forward
    // 4, separator 5, create 6, load 7. An element inserted further up shifts them, and these
    // tooltips would land on the wrong element.
    elements[6].button.tooltip =
        "Creating in-memory flashback: It saves the current world (its content, size, time and statistics) to the memory. Only a new flashback or "
        "opening a simulation replaces it.";
    elements[7].button.tooltip =
        "Loading in-memory flashback: It loads the saved world from the memory, in the size it had. Static simulation parameters will not be "
        "changed. Non-static parameters (such as the position of moving layers) will be restored as well.";

    KivoGui::ToolbarParameters parameters;
    parameters.name = "TemporalControl";
    parameters.separator = true;
    KivoGui::Toolbar(parameters, elements);
}

void TemporalControlWindow::processTpsInfo()
{
    figure("Time steps per second", StringHelper::formatFloat(SimulationFacade::get()->getTps(), 1));
}

void TemporalControlWindow::processTotalTimestepsInfo()
{
    figure("Total time steps", StringHelper::formatInteger(SimulationFacade::get()->getCurrentTimestep(), ','));
}

void TemporalControlWindow::processRealTimeInfo()
{
    figure("Real-time", StringHelper::formatDurationWithMilliseconds(SimulationFacade::get()->getRealTime().count()));
}

void TemporalControlWindow::processTpsRestriction()
{
    auto facade = SimulationFacade::get();

    auto restriction = facade->getTpsRestriction();
    auto slowDown = restriction.has_value();
    // While a limit is in force the member follows it; without one it keeps the last value.
    // Switching "Slow down" off at 250 and on again therefore brings back 250.
    if (restriction) {
        _tpsRestriction = *restriction;
    }
    if (KivoGui::ToggleButton({.name = "Slow down"}, slowDown)) {
        // At this point slowDown holds the state after the click, and an empty optional lifts the
        // limit.
        facade->setTpsRestriction(slowDown ? std::optional(_tpsRestriction) : std::nullopt);
    }
    sameLineAtSliderColumn();
    ImGui::BeginDisabled(!slowDown);
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x);
    // The slider comes first in the condition because it must be drawn even when "Slow down" is
    // off; with the operands swapped it would vanish then. On the logarithmic scale each factor of
    // ten takes about a third of the width: 10 lies near one third and 100 near two thirds.
    if (SliderField::editInteger("##TPSRestriction", _tpsRestriction, 1, 1000, "%d TPS", ImGuiSliderFlags_Logarithmic) && slowDown) {
        facade->setTpsRestriction(_tpsRestriction);
    }
    ImGui::PopItemWidth();
    ImGui::EndDisabled();

    auto sync = facade->isSyncSimulationWithRendering();
    if (KivoGui::ToggleButton({.name = "Sync with rendering"}, sync)) {
        facade->setSyncSimulationWithRendering(sync);
    }
    sameLineAtSliderColumn();
    ImGui::BeginDisabled(!sync);
    // The ratio needs no member of its own: the facade is asked for it even while synchronisation
    // is off, whereas a lifted speed limit leaves no number to read.
    auto ratio = facade->getSyncSimulationWithRenderingRatio();
    KivoGui::SliderIntParameters ratioParameters;
    ratioParameters.min = 1;
    ratioParameters.max = 40;
    ratioParameters.logarithmic = true;
    if (KivoGui::SliderInt(ratioParameters, &ratio)) {
        facade->setSyncSimulationWithRenderingRatio(ratio);
    }
    ImGui::EndDisabled();
}
