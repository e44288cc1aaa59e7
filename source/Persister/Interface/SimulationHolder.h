#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "Data/Description/SimulationDesc.h"

// One simulation with the time it was set, behind a lock; the SaveDeserializedSimulation request writes it.
class SimulationHolder
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    SimulationDesc getSimulation() const
    {
        std::lock_guard lock(_mutex);
        return _simulation;
    }

    void setSimulation(SimulationDesc simulation)
    {
        std::lock_guard lock(_mutex);
        _simulation = std::move(simulation);
        _timestamp = std::chrono::system_clock::now();
    }

    void reset() { setSimulation(SimulationDesc()); }

    TimePoint getTimestamp() const
    {
        std::lock_guard lock(_mutex);
        return _timestamp;
    }

private:
    mutable std::mutex _mutex;  // guards _simulation and _timestamp
    SimulationDesc _simulation;
    TimePoint _timestamp = std::chrono::system_clock::now();
};
using SimulationHolderPtr = std::shared_ptr<SimulationHolder>;
