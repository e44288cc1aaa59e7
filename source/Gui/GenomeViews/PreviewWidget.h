#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "Gui/Core/SteadyClock.h"
#include "Gui/Preview/PreviewDesc.h"

#include "CreaturePreviewWidget.h"
#include "GenomeTabEditData.h"
#include "GenomeWindowEditData.h"

// The "Phenotype" view of a genome tab: the tab's genome grows in one sandbox per gene group in the
// simulation's single preview world, shown as stacked creature cell graphs above a toolbar (run, pause,
// step back and forth, restart, speed, detailed simulation, neural activity editor, settings, TPS). Every
// tab loads its own sandboxes into the preview world when it is shown and keeps their last states in the
// window's phenotype cache, so switching tabs continues each where it stopped.
// Facade failures are not caught here: they propagate to the caller.
class _PreviewWidget
{
public:
    static std::shared_ptr<_PreviewWidget>
    create(GenomeWindowEditData const& windowEditData, GenomeTabEditData const& tabEditData, SteadyClockFunction const& clock = readSteadyClockNs);

    void process();
    // While the gene network is shown: the sandboxes keep growing, nothing is drawn.
    void processInBackground();

    std::vector<PreviewDesc> getPreviewDescs() const;

private:
    struct HistoryEntry
    {
        uint64_t timestep = 0;
        ContentDesc content;
        std::vector<uint64_t> creatureIds = {};
    };

    _PreviewWidget(GenomeWindowEditData const& windowEditData, GenomeTabEditData const& tabEditData, SteadyClockFunction const& clock);

    void processSimulation();
    void rebuildSandboxes();
    void uploadSandboxes(bool withCache);
    void calcTimesteps();
    std::vector<ContentDesc> getSandboxContents() const;
    void cacheSandboxContents(std::vector<ContentDesc> const& contents);
    void processSandboxes();
    void processLeftOutGroups();
    void processToolbar();
    void restart();
    void stepForward();
    void stepBack();
    int measureTps();

    std::vector<CreaturePreviewWidget> _sandboxes;
    size_t _numGeneGroups = 0;  // of the genome; the preview may have room for fewer sandboxes
    GenomeWindowEditData _windowEditData;
    GenomeTabEditData _tabEditData;
    std::vector<HistoryEntry> _history;  // newest last
    float _toolbarHeight = 0;            // of the last frame; the toolbar wraps when the view area is narrow
    std::optional<GenomeDesc> _lastGenome;
    std::optional<uint32_t> _lastSessionId;
    std::optional<uint64_t> _tpsTimestep;
    std::optional<int64_t> _tpsTime;  // steady clock, nanoseconds
    uint64_t _currentTimestep = 0;
    std::optional<int> _lastTps;
    SteadyClockFunction _clock;
};
using PreviewWidget = std::shared_ptr<_PreviewWidget>;
