#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
// window's phenotype cache, so switching tabs continues each where it stopped. A new world brings a new, empty
// preview world, into which the sandboxes are planted again. A failure of the preview world is logged and ends no
// frame: the facade is called before and after drawing, never in the middle of it.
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
    // Draws the sandboxes; true when one was edited (the edit is in its content).
    bool processSandboxes(std::vector<ContentDesc>& contents);
    void processLeftOutGroups();
    // Draws the toolbar and returns what was clicked, to run after it.
    std::function<void()> processToolbar();
    void restart();
    void stepForward();
    void stepBack();
    int measureTps();
    // False after a failure.
    bool runCatchingFailures(std::function<void()> const& work);

    std::vector<CreaturePreviewWidget> _sandboxes;
    size_t _numGeneGroups = 0;  // of the genome; the preview may have room for fewer sandboxes
    GenomeWindowEditData _windowEditData;
    GenomeTabEditData _tabEditData;
    std::vector<HistoryEntry> _history;  // newest last
    float _toolbarHeight = 0;            // of the last frame; the toolbar wraps when the view area is narrow
    std::optional<uint64_t> _lastGenomeRevision;
    std::optional<uint32_t> _plantedInSessionId;  // the world whose preview world holds the sandboxes
    std::optional<std::string> _lastFailure;      // logged, not again until a frame succeeds or another follows
    std::optional<uint64_t> _tpsTimestep;
    std::optional<int64_t> _tpsTime;  // steady clock, nanoseconds
    uint64_t _currentTimestep = 0;
    std::optional<int> _lastTps;
    SteadyClockFunction _clock;
};
using PreviewWidget = std::shared_ptr<_PreviewWidget>;
