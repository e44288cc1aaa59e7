/*
 * Feeds recorded statistics through the lineage table into the timelines and draws both, divided
 * by a movable separator. processBackground adds to the live history and opens a requested genome,
 * while processIntern updates the derived data, draws the controls and table, then updates again
 * before the plots. The table has to be updated before the timelines, because they take its rows
 * and its record of all lineages as input. Filter, sorting and layout are loaded in initIntern and
 * written back in shutdownIntern.
 */
#include "StatisticsWindow.h"

#include <algorithm>
#include <utility>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/Math.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    // Loading and saving share these keys; a renamed key no longer finds its stored value, and the
    // default is used.
    auto const TimelinesHeightKey = "windows.statistics.timelines height";
    auto const TimelineModeKey = "windows.statistics.timeline mode";
    auto const LastStepsKey = "windows.statistics.last steps";
    auto const PlotHeightKey = "windows.statistics.plot height";
    auto const ColorFilterKey = "windows.statistics.color filter";
    auto const SortColumnKey = "windows.statistics.sort column";
    auto const SortAscendingKey = "windows.statistics.sort ascending";

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }
}

StatisticsWindow& StatisticsWindow::get()
{
    static StatisticsWindow instance;
    return instance;
}

StatisticsWindow::StatisticsWindow()
    : KivoWindow("Statistics", "windows.statistics", false, true, {60, 60}, {700, 910}, {700, 500})
{}

void StatisticsWindow::initIntern()
{
    auto& settings = GlobalSettings::get();
    _timelinesHeight = settings.getFloat(TimelinesHeightKey, scaled(380)) * WindowController::get().getContentScaleChange();
    _timelineMode = settings.getIntInRange(TimelineModeKey, _timelineMode, LineageTimelines::LastTimesteps, LineageTimelines::EntireHistory);
    _lastSteps = settings.getIntInRange(LastStepsKey, _lastSteps, MinLastSteps, MaxLastSteps);
    _plotHeight = settings.getFloatInRange(PlotHeightKey, _plotHeight, MinPlotHeight, MaxPlotHeight);
    _colorFilter = static_cast<uint32_t>(settings.getInt(ColorFilterKey, static_cast<int>(_colorFilter)));
    _sortColumn = settings.getIntInRange(SortColumnKey, _sortColumn, 0, LineageTableData::NumColumns - 1);
    _sortAscending = settings.getBool(SortAscendingKey, _sortAscending);
    if (_colorFilter == 0) {
        _colorFilter = AllCustomizationColors;
    }
    correctSettings();
}

// Writes what initIntern reads. The selected lineages are not among the saved values.
void StatisticsWindow::shutdownIntern()
{
    auto& settings = GlobalSettings::get();
    settings.setFloat(TimelinesHeightKey, _timelinesHeight);
    settings.setInt(TimelineModeKey, _timelineMode);
    settings.setInt(LastStepsKey, _lastSteps);
    settings.setFloat(PlotHeightKey, _plotHeight);
    settings.setInt(ColorFilterKey, static_cast<int>(_colorFilter));
    settings.setInt(SortColumnKey, _sortColumn);
    settings.setBool(SortAscendingKey, _sortAscending);
}

void StatisticsWindow::processIntern()
{
    // The split between table and timelines keeps its proportion when the window is resized.
    auto windowHeight = ImGui::GetWindowSize().y;
    // The first frame has no earlier height to compare with, so the loaded split stands. When the
    // window shrinks from 1000 to 800, a timelines height of 400 becomes 320.
    if (_lastWindowHeight && *_lastWindowHeight > 0 && windowHeight != *_lastWindowHeight) {
        _timelinesHeight = _timelinesHeight * windowHeight / *_lastWindowHeight;
        correctSettings();
    }
    _lastWindowHeight = windowHeight;

    updateColorPalette();
    updateLineageDisplayData();
    updateTimelineData();
    processSummary();
    processColorFilter();

    auto minHeight = scaled(100);
    // At least 45 scaled pixels are kept for the table, unless the window is too low for that;
    // then the minimum of the timelines wins. At scale 1, 600 available pixels allow 555, while
    // 120 would allow only 75 and the limit is raised to 100.
    auto maxHeight = std::max(ImGui::GetContentRegionAvail().y - scaled(45), minHeight);
    _timelinesHeight = _timelinesHeight > maxHeight ? maxHeight : std::max(_timelinesHeight, minHeight);

    // A negative child height tells ImGui to leave that much room below, so the table takes what
    // the timelines do not need. EndChild has to be called even when BeginChild returns false.
    if (ImGui::BeginChild("##lineageTable", ImVec2(0, -_timelinesHeight))) {
        processLineageTable();
    }
    ImGui::EndChild();
    KivoGui::MovableHorizontalSeparator({.additive = false}, _timelinesHeight);

    // A filter, sort or selection change of this frame shows at once.
    updateLineageDisplayData();
    updateTimelineData();
    if (ImGui::BeginChild("##timelineSection", ImVec2(0, 0))) {
        processTimelines();
    }
    ImGui::EndChild();
}

void StatisticsWindow::processBackground()
{
    _recorder.update(*SimulationFacade::get(), LiveStatisticsRecorder::Clock::now());
    // The request is cleared before the genome is opened, so if opening throws, the same cell is
    // not tried again in the next frame.
    if (auto cellId = std::exchange(_representativeCellIdToOpen, std::nullopt)) {
        openRepresentativeGenome(*cellId);
    }
}

void StatisticsWindow::correctSettings()
{
    _timelinesHeight = std::max(_timelinesHeight, scaled(100));
    // Folds any number into one of the two modes: values above 0 mean the entire history, the rest
    // the last time steps.
    _timelineMode = _timelineMode > 0 ? LineageTimelines::EntireHistory : LineageTimelines::LastTimesteps;
    _lastSteps = std::clamp(_lastSteps, MinLastSteps, MaxLastSteps);
    _plotHeight = std::clamp(_plotHeight, MinPlotHeight, MaxPlotHeight);
    _sortColumn = std::clamp(_sortColumn, 0, LineageTableData::NumColumns - 1);
    // Drops bits that stand for no customization colour.
    _colorFilter &= AllCustomizationColors;
}

void StatisticsWindow::updateColorPalette()
{
    auto const& colors = SimulationFacade::get()->getSimulationParameters().customizationColors.baseValue;
    for (int color = 0; color < NumCustomizationColors; ++color) {
        _colorPalette[color] = Math::toIntColor(colors.values[color]);
    }
}

void StatisticsWindow::updateLineageDisplayData()
{
    _lineageTable.update(_recorder.getHistory().getPoints(), _colorFilter, _sortColumn, _sortAscending);
}

// Must follow updateLineageDisplayData, as the inputs hold a pointer to the table's rows and would
// otherwise describe an earlier filter or sorting.
void StatisticsWindow::updateTimelineData()
{
    LineageTimelines::Inputs inputs{
        .timelineMode = _timelineMode,
        .lastSteps = _lastSteps,
        .colorFilter = _colorFilter,
        .selectedLineageIds = _selectedLineageIds,
        .tableRows = &_lineageTable.getRows()};
    if (_timelineMode == LineageTimelines::EntireHistory) {
        auto& history = SimulationFacade::get()->getStatisticsHistory();
        // The lock is held for the whole update, since history.data is read in place. The live
        // branch needs no lock here: it reads the points of this window's own recorder, which
        // processBackground updates.
        std::lock_guard lock(history.mutex);
        _lineageTimelines.updateFromHistory(history.data, inputs, _lineageTable.getAllLineages());
    } else {
        _lineageTimelines.updateFromLiveHistory(_recorder.getHistory().getPoints(), inputs, _lineageTable.getAllLineages());
    }
}
