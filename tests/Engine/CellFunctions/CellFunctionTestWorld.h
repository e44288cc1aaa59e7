#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "../Timestep/TimestepTestWorld.h"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"

struct TestCreature
{
    uint32_t numCells = 1;
    uint32_t lineageId = 1;
    uint64_t ancestorId = VALUE_NOT_SET_UINT64;
    uint32_t generation = 0;
    bool resistanceToInjection = false;
};

// A small world for the cell-function kernels: cells are added as plain objects and then given their
// type and properties on the host side; a cycle runs the grid build and the cell-type kernels in the order
// of the cell-function block.
class CellFunctionTestWorld : public TimestepTestWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    Creature* addCreature(TestCreature const& creature = {});

    // A ready cell of the given type with a valid front angle (0) and the given usable energy.
    int addCell(CellType cellType, float2 pos, Creature* creature, float usableEnergy = 100, uint8_t color = 0);

    void modifyObject(int index, std::function<void(Object&)> const& change);
    void modifyCreature(Creature* creature, std::function<void(Creature&)> const& change);
    Object readObject(int index) const;
    Creature readCreature(Creature* creature) const { return readDeviceValue(creature); }
    std::vector<StructuralOperation> readStructuralOperations() const;

    void setChannel(int index, int channel, float value);
    float getChannel(int index, int channel) const { return readObject(index).getCell().neuralActivity[channel]; }

    // One run of the cell-function block's cell-type kernels on a freshly prepared step.
    void runCycle();
    void runCycles(int count);

    // The connection changes that a time step carries out at its end.
    void applyConnectionOperations();

    SimulationStatistics _statistics;
};
