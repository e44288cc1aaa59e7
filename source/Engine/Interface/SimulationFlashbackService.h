#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Description/ContentDesc.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Data/Statistics/LineageKeyTotals.h"

struct SimulationSnapshot
{
    IntVector2D worldSize;
    uint64_t timestep = 0;
    std::chrono::milliseconds realTime{0};
    SimulationParameters parameters;
    ContentDesc content;
    // What the statistics count beside the content, which a later run would otherwise leave in the restored world.
    std::vector<LineageKeyTotals> lineageTotals;
};

// Copies of the world in host memory: one flashback that can be restored at any later time, and a
// step-back history of the worlds before the last single forward steps (at most 20, oldest first). The
// history belongs to one facade session and is emptied when another simulation was created or loaded.
// Time is controlled from one thread; a save on another thread may give the copies up for memory, so one lock
// guards them, held while a copy is restored.
class SimulationFlashbackService
{
public:
    static constexpr int MaxHistorySize = 20;

    static SimulationFlashbackService& get();

    void createFlashback();
    // By value: a loaded world's content moves in, without another copy of its objects.
    void createFlashbackFromContent(ContentDesc content);
    bool flashbackExists() const;
    void loadFlashback();

    void stepForward();
    bool canStepBackward();
    int getHistorySize();
    void stepBackward();
    void clearHistory();
    // Neither a flashback nor a history, as at the start of the run.
    void clear();

    // For a save that found no memory: gives up the steps back, or where there are none the flashback, and says which
    // ("the 3 steps back", "the flashback"); nothing where no copy is left.
    std::optional<std::string> giveUpCopiesForMemory();

private:
    SimulationFlashbackService() = default;

    void clearHistoryIfSessionChanged(std::lock_guard<std::mutex> const&);
    SimulationSnapshot takeSnapshot() const;
    SimulationSnapshot makeSnapshot(ContentDesc content) const;
    void restoreSnapshot(SimulationSnapshot const& snapshot) const;

    mutable std::mutex _mutex;
    std::optional<SimulationSnapshot> _flashback;
    std::deque<SimulationSnapshot> _history;
    std::optional<uint32_t> _lastSessionId;
};
