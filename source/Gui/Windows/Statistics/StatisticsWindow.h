#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "Gui/Controllers/LineageTableData.h"
#include "Gui/Controllers/LineageTimelines.h"
#include "Gui/Controllers/LiveStatisticsRecorder.h"
#include "Gui/Windows/KivoWindow.h"

// What the running simulation consists of and how its lineages develop: summary cards, a colour filter,
// the lineage table and one plot per lineage metric over a shared time axis. It records the live
// statistics history in every frame, also while it is closed.
class StatisticsWindow : public KivoWindow
{
public:
    using LineageDisplayData = ::LineageDisplayData;

    static StatisticsWindow& get();

    StatisticsWindow();

    // Read by tests and the benchmark.
    LiveStatisticsHistory const& getLiveHistory() const { return _recorder.getHistory(); }
    uint32_t getColorFilter() const { return _colorFilter; }
    int getSortColumn() const { return _sortColumn; }
    bool getSortAscending() const { return _sortAscending; }

private:
    void initIntern() override;
    void shutdownIntern() override;
    void processIntern() override;
    void processBackground() override;

    void correctSettings();
    void updateColorPalette();
    void updateLineageDisplayData();
    void updateTimelineData();

    // StatisticsWindowSummary.cpp
    void processSummary();
    void processColorFilter();

    // StatisticsWindowLineageTable.cpp
    void processLineageTable();
    void processLineageTableHeader();
    void processAllLineagesRow(float countWidth, float suffixWidth);
    void processLineageRow(LineageDisplayData const& row, float countWidth, float suffixWidth);
    void processGenomeButton(LineageDisplayData const& row);
    void openRepresentativeGenome(uint64_t cellId);
    void processCustomizationCell(LineageDisplayData const& data);
    void processMetricCells(LineageDisplayData const& data, bool withDetails, float countWidth, float suffixWidth);
    void processCreatureCountCell(LineageDisplayData const& data, bool withDetails, float countWidth, float suffixWidth);

    // StatisticsWindowTimelines.cpp
    void processTimelines();
    void processTimelineControls();
    void processPlots(std::vector<LineageDisplayData const*> const& records);
    void processPlot(std::vector<LineageDisplayData const*> const& records, int metricIndex);
    void processTimeAxis(std::vector<LineageDisplayData const*> const& records, float scrollbarWidth);
    std::pair<double, double> calcTimeRange(std::vector<LineageDisplayData const*> const& records) const;

    // The ranges the timeline controls offer; stored settings are held to them as well.
    static int constexpr MinLastSteps = 1000;
    static int constexpr MaxLastSteps = 100000;
    static float constexpr MinPlotHeight = 40.0f;
    static float constexpr MaxPlotHeight = 300.0f;

    LineageTableData _lineageTable;
    LineageTimelines _lineageTimelines;
    std::array<uint32_t, NumCustomizationColors> _colorPalette{};  // 0xRRGGBB, refreshed every frame
    std::set<int64_t> _selectedLineageIds;
    uint32_t _colorFilter = AllCustomizationColors;
    int _sortColumn = 1;
    bool _sortAscending = false;
    int _timelineMode = LineageTimelines::EntireHistory;
    int _lastSteps = 100000;
    float _timelinesHeight = 0;  // scaled pixels
    float _plotHeight = 60;      // unscaled pixels
    std::optional<float> _lastWindowHeight;
    LiveStatisticsRecorder _recorder;
    // Opened after the window is drawn, so that an engine error cannot escape a half-drawn window.
    std::optional<uint64_t> _representativeCellIdToOpen;
};
