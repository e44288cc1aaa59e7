/*
 * Grows the creatures of a tab's genome as sandboxes in one preview world and shows them. A frame
 * advances that world, reads it back, splits it by creature id, lets the sandboxes draw and edit
 * their parts, caches the result and uploads it again if something was edited. Tabs of a window
 * take turns in the world, so the owner tab id and the session id tell whether it still holds this
 * tab's sandboxes. Work on the world runs through runCatchingFailures, which makes the next frame
 * plant anew after an exception.
 */
#include "PreviewWidget.h"

#include <algorithm>
#include <chrono>

#include "Base/LoggingService.h"
#include "Base/StringHelper.h"
#include "Data/Description/GenomeDescInfoService.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Widgets/KivoGui.h"

#include "ViewScale.h"

namespace
{
    int const StepForwardTimesteps = 6;
    // The toolbar on one line, with its separator above.
    float const MinToolbarHeight = 47.0f;
}

std::shared_ptr<_PreviewWidget>
_PreviewWidget::create(GenomeWindowEditData const& windowEditData, GenomeTabEditData const& tabEditData, SteadyClockFunction const& clock)
{
    return std::shared_ptr<_PreviewWidget>(new _PreviewWidget(windowEditData, tabEditData, clock));
}

_PreviewWidget::_PreviewWidget(GenomeWindowEditData const& windowEditData, GenomeTabEditData const& tabEditData, SteadyClockFunction const& clock)
    : _windowEditData(windowEditData)
    , _tabEditData(tabEditData)
    , _clock(clock)
{}

void _PreviewWidget::process()
{
    // Declared outside the guarded work because drawing goes on after a failure: the list is then
    // empty, no sandbox is drawn, but the toolbar still is.
    std::vector<ContentDesc> contents;
    auto succeeded = runCatchingFailures([&] {
        processSimulation();
        contents = getSandboxContents();
    });
    auto changed = processSandboxes(contents);
    // The edited contents, just cached, return to the preview world.
    succeeded &= runCatchingFailures([&] {
        cacheSandboxContents(contents);
        if (changed) {
            uploadSandboxes(true);
        }
    });
    // The toolbar returns its action instead of running it, so that a failure in it is caught like
    // the others.
    if (auto action = processToolbar()) {
        succeeded &= runCatchingFailures(action);
    }
    // Forgetting the failure takes a frame in which each guarded step succeeded; otherwise a step
    // that fails in frame after frame would be logged each time.
    if (succeeded) {
        _lastFailure.reset();
    }
}

// Does the same as process() without drawing: growth goes on, and the preview descriptions and the
// cache stay current.
void _PreviewWidget::processInBackground()
{
    auto succeeded = runCatchingFailures([&] {
        processSimulation();
        auto contents = getSandboxContents();
        auto numSandboxes = std::min(_sandboxes.size(), contents.size());
        for (size_t index = 0; index < numSandboxes; ++index) {
            _sandboxes[index]->updatePreviewDesc(contents[index], _tabEditData->genome);
        }
        cacheSandboxContents(contents);
    });
    if (succeeded) {
        _lastFailure.reset();
    }
}

std::vector<PreviewDesc> _PreviewWidget::getPreviewDescs() const
{
    std::vector<PreviewDesc> result;
    result.reserve(_sandboxes.size());
    for (auto const& sandbox : _sandboxes) {
        result.emplace_back(sandbox->getPreviewDesc());
    }
    return result;
}

void _PreviewWidget::processSimulation()
{
    auto sessionId = SimulationFacade::get()->getSessionId();
    auto rebuildDue = _tabEditData->previewRebuildPending || _lastGenomeRevision != _tabEditData->genomeRevision;
    if (rebuildDue) {
        // A paused tab just notes that a rebuild is due. If the revision goes from 5 to 6 while
        // paused, _lastGenomeRevision becomes 6 at the end of this frame, and from then on the
        // flag alone remembers the edit until the preview runs.
        if (_tabEditData->previewRunning) {
            rebuildSandboxes();
            uploadSandboxes(true);
            _history.clear();
            _tabEditData->previewRebuildPending = false;
        } else {
            _tabEditData->previewRebuildPending = true;
        }
    }
    // A new world comes with a new, empty preview world, paused or not: the sandboxes are planted in it again, and the
    // states that the steps back hold belong to the one that is gone.
    if (_plantedInSessionId != sessionId) {
        _history.clear();
        uploadSandboxes(true);
    } else if (_windowEditData->previewOwnerTabId != _tabEditData->id) {
        uploadSandboxes(true);
    }
    calcTimesteps();
    // Read after the calculation because uploadSandboxes writes this value back to the world, for
    // example after an edit later in the frame; an older value would turn the preview's clock
    // back.
    _currentTimestep = SimulationFacade::get()->getPreviewTimestep();
    // Not reached when something above throws, so a rebuild that failed stays due.
    _lastGenomeRevision = _tabEditData->genomeRevision;
}

// Creature ids are not set here; both callers upload right afterwards, which assigns them. Genomes
// and groups are paired by index, and there may be fewer genomes than groups.
void _PreviewWidget::rebuildSandboxes()
{
    auto const& genome = _tabEditData->genome;
    auto groups = GenomeDescInfoService::get().getCreatureGeneGroups(genome);
    auto previewGenomes = GenomeDescEditService::get().createPreviewGenomes(genome, groups, _tabEditData->detailSimulation);
    _numGeneGroups = groups.size();
    // With an unchanged count the widgets are kept and just get new groups, genomes and
    // orientation; other state in them survives.
    if (_sandboxes.size() == previewGenomes.size()) {
        for (size_t index = 0; index < _sandboxes.size(); ++index) {
            _sandboxes[index]->setGeneIndices(groups[index]);
            _sandboxes[index]->setPreviewGenome(previewGenomes[index]);
            _sandboxes[index]->resetOrientation();
        }
        return;
    }
    _sandboxes.clear();
    for (size_t index = 0; index < previewGenomes.size(); ++index) {
        _sandboxes.emplace_back(_CreaturePreviewWidget::create(_tabEditData, groups[index], previewGenomes[index]));
    }
}

// Replaces the whole preview world with this tab's sandboxes and takes ownership of it. With the
// cache, sandboxes can continue from their stored states; without it, they start over. The new
// creature ids must reach the sandboxes, since getSandboxContents splits the world by them.
void _PreviewWidget::uploadSandboxes(bool withCache)
{
    std::vector<PreviewGenome> keys;
    keys.reserve(_sandboxes.size());
    for (auto const& sandbox : _sandboxes) {
        keys.emplace_back(sandbox->getPreviewGenome());
    }
    auto previewContent = GenomeDescEditService::get().createPreviewContent(keys, withCache ? &_windowEditData->phenotypeCache.getEntries() : nullptr);
    auto simulationFacade = SimulationFacade::get();
    simulationFacade->setPreviewData(previewContent._content);
    simulationFacade->setPreviewTimestep(_currentTimestep);
    _windowEditData->previewOwnerTabId = _tabEditData->id;
    _plantedInSessionId = simulationFacade->getSessionId();
    for (size_t index = 0; index < _sandboxes.size(); ++index) {
        _sandboxes[index]->setCreatureId(previewContent._seedCreatureIds.at(index));
    }
}

void _PreviewWidget::calcTimesteps()
{
    if (!_tabEditData->previewRunning) {
        return;
    }
    // Integer arithmetic, with the speed as a percentage of the frame time: at 60 fps and speed
    // 50, 1000 / 60 = 16, 16 * 50 = 800, 800 / 100 = 8 ms.
    auto durationMs = 1000 / WindowController::get().getFps() * _tabEditData->previewSpeed / 100;
    auto simulationFacade = SimulationFacade::get();
    simulationFacade->calcPreviewTimestepsForDuration(std::chrono::milliseconds(durationMs), _tabEditData->detailSimulation);
}

std::vector<ContentDesc> _PreviewWidget::getSandboxContents() const
{
    auto previewWorld = SimulationFacade::get()->getPreviewData();
    std::vector<uint64_t> creatureIds;
    creatureIds.reserve(_sandboxes.size());
    for (auto const& sandbox : _sandboxes) {
        creatureIds.emplace_back(sandbox->getCreatureId());
    }
    return GenomeDescEditService::get().splitPreviewContent(previewWorld, creatureIds);
}

void _PreviewWidget::cacheSandboxContents(std::vector<ContentDesc> const& contents)
{
    auto numSandboxes = std::min(_sandboxes.size(), contents.size());
    for (size_t index = 0; index < numSandboxes; ++index) {
        _windowEditData->phenotypeCache.insert(_sandboxes[index]->getPreviewGenome(), contents[index]);
    }
}

// Edits go into contents in place, and the return value tells process() to upload them.
bool _PreviewWidget::processSandboxes(std::vector<ContentDesc>& contents)
{
    auto changed = false;
    auto toolbarHeight = std::max(_toolbarHeight, scaled(MinToolbarHeight));
    if (ImGui::BeginChild("Sandboxes", {0, ImGui::GetContentRegionAvail().y - toolbarHeight}, false, 0) && !_sandboxes.empty()) {
        processLeftOutGroups();
        // Two sandboxes in 1000 pixels at scale 1 get 1000 / 2 - 7 = 493 each; four would get 243
        // and are raised to 400, so the child window scrolls.
        auto height = std::max(ImGui::GetContentRegionAvail().y / static_cast<float>(_sandboxes.size()) - scaled(7.0f), scaled(400.0f));
        auto numSandboxes = std::min(_sandboxes.size(), contents.size());
        for (size_t index = 0; index < numSandboxes; ++index) {
            ImGui::PushID(static_cast<int>(index));
            _sandboxes[index]->process(changed, contents[index], _tabEditData->genome, height);
            ImGui::PopID();
        }
    }
    // ImGui requires EndChild even when BeginChild returned false.
    ImGui::EndChild();
    return changed;
}

void _PreviewWidget::processLeftOutGroups()
{
    if (_sandboxes.size() >= _numGeneGroups) {
        return;
    }
    auto const numGenes = _tabEditData->genome._genes.size();
    // One sandbox of five groups reads "Only the first of 5 creatures is previewed", three read
    // "Only the first 3 of 5 creatures are previewed".
    auto const previewed = _sandboxes.size() == 1 ? std::string("Only the first of ") : "Only the first " + std::to_string(_sandboxes.size()) + " of ";
    // A genome of more genes than the preview has room for still grows its first creature, beyond that room.
    auto const reason = numGenes > MaxPreviewGenes ? "each holds a copy of the whole genome, whose " + StringHelper::formatInteger(numGenes)
            + " genes alone are more than the " + StringHelper::formatInteger(MaxPreviewGenes) + " for which the preview has room."
                                                   : "each holds a copy of the whole genome, and the preview has room for "
            + StringHelper::formatInteger(MaxPreviewGenes) + " genes and " + std::to_string(MaxPreviewSandboxes) + " creatures.";
    ImGui::PushTextWrapPos(0.0f);
    KivoGui::Text(previewed + std::to_string(_numGeneGroups) + (_sandboxes.size() == 1 ? " creatures is previewed: " : " creatures are previewed: ") + reason);
    ImGui::PopTextWrapPos();
}

// Uploads without the cache, as the stored states would otherwise bring back the growth that is to
// be repeated.
void _PreviewWidget::restart()
{
    rebuildSandboxes();
    uploadSandboxes(false);
    _tabEditData->previewRunning = true;
    _history.clear();
}

// The snapshot must precede the calculation: stepping from timestep 100 to 106 stores 100, to
// which stepBack returns.
void _PreviewWidget::stepForward()
{
    auto simulationFacade = SimulationFacade::get();
    HistoryEntry entry{.timestep = simulationFacade->getPreviewTimestep(), .content = simulationFacade->getPreviewData()};
    for (auto const& sandbox : _sandboxes) {
        entry.creatureIds.emplace_back(sandbox->getCreatureId());
    }
    _history.emplace_back(std::move(entry));
    simulationFacade->calcPreviewTimesteps(StepForwardTimesteps, _tabEditData->detailSimulation);
}

void _PreviewWidget::stepBack()
{
    if (_history.empty()) {
        return;
    }
    auto entry = std::move(_history.back());
    _history.pop_back();
    auto simulationFacade = SimulationFacade::get();
    simulationFacade->setPreviewTimestep(entry.timestep);
    simulationFacade->setPreviewData(entry.content);
    auto numSandboxes = std::min(_sandboxes.size(), entry.creatureIds.size());
    for (size_t index = 0; index < numSandboxes; ++index) {
        // An upload since the snapshot may have given the sandboxes other ids, while the restored
        // world holds the creatures under the old ones.
        _sandboxes[index]->setCreatureId(entry.creatureIds[index]);
    }
}

// Averages over windows of at least 301 ms and repeats the last result in between, which keeps the
// display steady. From timestep 1000 to 1040 in 400 ms, it yields 40 / 0.4 = 100.
int _PreviewWidget::measureTps()
{
    auto now = _clock();
    if (!_tpsTimestep || !_tpsTime) {
        _tpsTimestep = _currentTimestep;
        _tpsTime = now;
        _lastTps = 0;
        return 0;
    }
    if (now - *_tpsTime < 301000000) {
        return _lastTps.value_or(0);
    }
    auto seconds = static_cast<double>((now - *_tpsTime) / 1000000) / 1000.0;
    // The timestep can fall below the reference after a step back; that counts as no progress.
    auto steps = _currentTimestep >= *_tpsTimestep ? _currentTimestep - *_tpsTimestep : 0;
    auto result = seconds == 0 ? 0 : static_cast<int>(static_cast<double>(steps) / seconds);
    _tpsTimestep = _currentTimestep;
    _tpsTime = now;
    _lastTps = result;
    return result;
}

// A failure of the preview world ends no frame: it is logged, once while it repeats frame after frame, and the next
// frame plants the sandboxes again.
bool _PreviewWidget::runCatchingFailures(std::function<void()> const& work)
{
    try {
        work();
        return true;
    } catch (std::exception const& exception) {
        std::string message = exception.what();
        if (_lastFailure != message) {
            LoggingService::get()->log(LogPriority::Important, "The genome preview failed and plants its sandboxes again: " + message);
            _lastFailure = message;
        }
        // Makes processSimulation see a foreign world in the next frame, so it clears the history
        // and uploads again.
        _plantedInSessionId.reset();
        return false;
    }
}
