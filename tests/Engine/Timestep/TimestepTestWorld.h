#pragma once

#include <cstdint>
#include <vector>

#include "../KernelTestSupport.h"
#include "Engine/Impl/Kernels/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/EntityFactory.cuh"
#include "Engine/Impl/Kernels/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/Kernels/SimulationData.cuh"

// An object that a test puts into the world.
struct TestObject
{
    uint32_t type = ObjectType_Solid;
    float2 pos{0, 0};
    float2 vel{0, 0};
    float energy = 0;  // of a cell: its usable energy
    uint8_t color = 0;
    uint8_t flags = 0;
    float rawEnergy = 0;  // cells only
    uint32_t age = 0;  // cells and free cells
    Creature* creature = nullptr;  // cells only
};

struct TestConnection
{
    int index1;
    int index2;
};

// A small world on the device built directly by test kernels, for the kernels of a time step.
class TimestepTestWorld : public EngineTest
{
protected:
    static constexpr int WorldWidth = 64;
    static constexpr int WorldHeight = 48;

    void SetUp() override;
    void TearDown() override;

    void uploadParameters() { uploadSimulationParameters(_parameters); }

    // Returns the index of the first new object.
    int addObjects(std::vector<TestObject> const& objects);
    void addEnergy(float2 pos, float2 vel, float energy, uint8_t color);
    void connect(std::vector<TestConnection> const& connections);

    std::vector<Object*> readObjectPointers() const;
    std::vector<Object> readObjects() const;  // non-null entries
    std::vector<Energy> readEnergies() const;  // non-null entries
    double readExternalEnergy() const { return readDeviceValue(_data.externalEnergy); }

    SimulationParameters _parameters;
    SimulationData _data;
};
