#include "Engine/Interface/SimulationFlashbackService.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "Engine/Impl/StatisticsService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationSessionService.h"

namespace
{
    // A restore holds the service's lock while it replaces the world, whose bring-back may ask for the copies.
    thread_local bool restoringOnThisThread = false;

    bool isMoving(RealVector2D const& velocity)
    {
        return std::abs(velocity.x) > 1e-4f || std::abs(velocity.y) > 1e-4f;
    }

    // Moving layers and sources return to where they were; resting ones keep their current place.
    template <typename PositionArray, typename VelocityArray>
    void restoreMovingPositions(
        int count,
        PositionArray& currentPositions,
        VelocityArray const& currentVelocities,
        PositionArray const& snapshotPositions,
        VelocityArray const& snapshotVelocities)
    {
        for (int i = 0; i < count; ++i) {
            if (isMoving(currentVelocities[i]) || isMoving(snapshotVelocities[i])) {
                currentPositions[i] = snapshotPositions[i];
            }
        }
    }
}

SimulationFlashbackService& SimulationFlashbackService::get()
{
    static std::mutex creationMutex;
    std::lock_guard lock(creationMutex);
    static SimulationFlashbackService instance;
    return instance;
}

void SimulationFlashbackService::createFlashback()
{
    auto snapshot = takeSnapshot();
    std::lock_guard lock(_mutex);
    _flashback = std::move(snapshot);
}

void SimulationFlashbackService::createFlashbackFromContent(ContentDesc content)
{
    auto snapshot = makeSnapshot(std::move(content));
    std::lock_guard lock(_mutex);
    _flashback = std::move(snapshot);
}

bool SimulationFlashbackService::flashbackExists() const
{
    std::lock_guard lock(_mutex);
    return _flashback.has_value();
}

void SimulationFlashbackService::loadFlashback()
{
    std::lock_guard lock(_mutex);
    if (!_flashback) {
        return;
    }
    restoreSnapshot(*_flashback);
    SimulationFacade::get()->removeSelection();
    _history.clear();
}

void SimulationFlashbackService::stepForward()
{
    {
        std::lock_guard lock(_mutex);
        clearHistoryIfSessionChanged(lock);
    }
    // Kept only once the step is made: a step that finds no memory leaves nothing to step back to, while one whose
    // arrays found no room to grow after it is made and can be undone.
    auto snapshot = takeSnapshot();
    auto const keepForStepBack = [&] {
        std::lock_guard lock(_mutex);
        _history.push_back(std::move(snapshot));
        if (_history.size() > MaxHistorySize) {
            _history.pop_front();
        }
    };
    auto const timestepBefore = snapshot.timestep;
    try {
        SimulationFacade::get()->calcTimesteps(1);
    } catch (...) {
        if (SimulationFacade::get()->getCurrentTimestep() != timestepBefore) {
            keepForStepBack();
        }
        throw;
    }
    keepForStepBack();
}

bool SimulationFlashbackService::canStepBackward()
{
    std::lock_guard lock(_mutex);
    clearHistoryIfSessionChanged(lock);
    return !_history.empty();
}

int SimulationFlashbackService::getHistorySize()
{
    std::lock_guard lock(_mutex);
    clearHistoryIfSessionChanged(lock);
    return static_cast<int>(_history.size());
}

void SimulationFlashbackService::stepBackward()
{
    std::lock_guard lock(_mutex);
    clearHistoryIfSessionChanged(lock);
    if (_history.empty()) {
        return;
    }
    restoreSnapshot(_history.back());
    _history.pop_back();
}

void SimulationFlashbackService::clearHistory()
{
    std::lock_guard lock(_mutex);
    _history.clear();
}

void SimulationFlashbackService::clear()
{
    std::lock_guard lock(_mutex);
    _flashback.reset();
    _history.clear();
}

std::optional<std::string> SimulationFlashbackService::giveUpCopiesForMemory()
{
    if (restoringOnThisThread) {
        return std::nullopt;
    }
    std::lock_guard lock(_mutex);
    if (!_history.empty()) {
        auto const count = _history.size();
        _history.clear();
        return count == 1 ? std::string("the step back") : "the " + std::to_string(count) + " steps back";
    }
    if (_flashback) {
        _flashback.reset();
        return "the flashback";
    }
    return std::nullopt;
}

void SimulationFlashbackService::clearHistoryIfSessionChanged(std::lock_guard<std::mutex> const&)
{
    auto const sessionId = SimulationFacade::get()->getSessionId();
    if (!_lastSessionId || *_lastSessionId != sessionId) {
        _history.clear();
    }
    _lastSessionId = sessionId;
}

SimulationSnapshot SimulationFlashbackService::takeSnapshot() const
{
    return makeSnapshot(SimulationFacade::get()->getSimulationData());
}

// By value: the world taken from the engine moves in whole, without a second copy of its objects.
SimulationSnapshot SimulationFlashbackService::makeSnapshot(ContentDesc content) const
{
    auto facade = SimulationFacade::get();
    return SimulationSnapshot{
        .worldSize = facade->getWorldSize(),
        .timestep = facade->getCurrentTimestep(),
        .realTime = facade->getRealTime(),
        .parameters = facade->getSimulationParameters(),
        .content = std::move(content),
        .lineageTotals = StatisticsService::collectLineageKeyTotals(facade->getStatisticsRawData()),
    };
}

void SimulationFlashbackService::restoreSnapshot(SimulationSnapshot const& snapshot) const
{
    struct Restoring
    {
        Restoring() { restoringOnThisThread = true; }
        ~Restoring() { restoringOnThisThread = false; }
    } const restoring;
    auto facade = SimulationFacade::get();
    auto parameters = facade->getSimulationParameters();
    auto const& saved = snapshot.parameters;
    if (saved.numLayers == parameters.numLayers && parameters.numLayers > 0) {
        restoreMovingPositions(
            parameters.numLayers,
            parameters.layerPosition.layerValues,
            parameters.layerVelocity.layerValues,
            saved.layerPosition.layerValues,
            saved.layerVelocity.layerValues);
    }
    if (saved.numSources == parameters.numSources && parameters.numSources > 0) {
        restoreMovingPositions(
            parameters.numSources,
            parameters.sourcePosition.sourceValues,
            parameters.sourceVelocity.sourceValues,
            saved.sourcePosition.sourceValues,
            saved.sourceVelocity.sourceValues);
    }
    parameters.externalEnergyAmount = saved.externalEnergyAmount;

    auto const running = facade->isSimulationRunning();
    if (running) {
        facade->pauseSimulation();
    }
    // A world resized since the snapshot was taken gets its old size back, its content with it, so that a refusal for
    // memory brings the world back as it was; the statistics' timeline stays. Otherwise the content takes the place of
    // the world's, which a refusal leaves as it was, before the time changes.
    if (facade->getWorldSize() != snapshot.worldSize) {
        auto const statistics = facade->getStatisticsHistory().getCopy();
        SimulationSessionService::get().replaceSimulation([&] {
            facade->newSimulation(snapshot.timestep, snapshot.worldSize, parameters);
            facade->setSimulationData(snapshot.content);
            facade->setStatisticsHistory(statistics);
        });
    } else {
        facade->setSimulationData(snapshot.content);
    }
    facade->setCurrentTimestep(snapshot.timestep);
    facade->setRealTime(snapshot.realTime);
    facade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    // The timeline keeps what lies before the snapshot's time; the counts are those of the snapshot.
    auto statistics = facade->getStatisticsHistory().getCopy();
    statistics.lineageKeyTotals = snapshot.lineageTotals;
    facade->setStatisticsHistory(statistics);
    if (running) {
        facade->runSimulation();
    }
}
