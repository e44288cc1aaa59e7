#pragma once

#include <cstdint>
#include <vector>

#include "../DeviceTestWorld.h"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"

// An object that a test puts into the world; connections are given separately by object index.
struct PhysicsTestObject
{
    uint32_t type = ObjectType_Solid;
    float2 pos{0, 0};
    float2 vel{0, 0};
    float energy = 0;  // of a cell: its usable energy
    float stiffness = 1.0f;
    uint8_t color = 0;
    uint8_t flags = 0;
    float rawEnergy = 0;                   // cells only
    uint32_t cellType = CellType_Base;     // cells only
    uint32_t cellState = CellState_Ready;  // cells only
    float digestorConductivity = 0;        // digestor cells only
    int creatureIndex = 0;                 // cells only: index of the test creature
    uint16_t constructionId = 0;           // cells only
    bool withNeuralNetwork = false;        // cells only: gets the network given by setNeuralNetwork
    float neuralActivity[12] = {};
};

// A small world on the device, built by test kernels and stepped through the real time-step service.
class PhysicsTestWorld : public DeviceTestWorld
{
protected:
    static constexpr int WorldWidth = 100;
    static constexpr int WorldHeight = 80;
    static constexpr int NumBlocks = 64;

    void SetUp() override;
    void TearDown() override;

    int addObjects(std::vector<PhysicsTestObject> const& objects);  // returns the index of the first
    // A line of numSolids static solids from start on, step apart, each connected to the next.
    int addStaticWall(float2 start, float2 step, int numSolids);  // returns the index of the first
    void setNeuralNetwork(NeuralNet const& network) { _neuralNetwork = network; }
    void moveObject(int index, float2 pos);  // leaves its connections as they are

    // Through the time-step service, each step followed by its garbage collection.
    void runTimesteps(int count);
    uint64_t readTimestep() const { return readDeviceValue(_data.timestep); }

    // Entities ordered by id, so that garbage collection between steps does not reorder them.
    std::vector<Object> readObjects() const;
    std::vector<Energy> readEnergies() const;

    // The object (by id order index) of the object's connection i.
    int getConnectedIndex(std::vector<Object> const& objects, Object const& object, int connection) const;

    SimulationStatistics _statistics;
    NeuralNet _neuralNetwork{};
};

constexpr int NumTestCreatures = 2;
