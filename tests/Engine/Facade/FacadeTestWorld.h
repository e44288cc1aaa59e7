#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Engine/Interface/SimulationFacade.h"

// A running engine behind the process-wide facade with a 100 x 80 world, closed after each test.
class FacadeTestWorld : public ::testing::Test
{
protected:
    static constexpr IntVector2D WorldSize{100, 80};

    void SetUp() override;
    void TearDown() override;

    EngineWorker& worker() { return _facade->testOnly_getWorker(); }

    // Polls the condition every millisecond until it holds or the timeout passes; returns whether it holds.
    static bool waitFor(std::function<bool()> const& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    std::shared_ptr<_SimulationFacadeImpl> _facade;
};

ObjectDesc createSolid(uint64_t id, RealVector2D pos, float energy = 1.0f);
ObjectDesc createFluid(uint64_t id, RealVector2D pos, float energy = 1.0f);
EnergyDesc createEnergyParticle(uint64_t id, RealVector2D pos, float energy = 2.0f);

// Solids in a row along y = 40, fluids in a row along y = 60 and one energy particle.
ContentDesc createSmallWorld();
