#pragma once

#include <cstdint>
#include <vector>

#include "../DeviceTestWorld.h"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"

// An object that a test puts into the world.
struct TestObject
{
    uint32_t type = ObjectType_Solid;
    float2 pos{0, 0};
    float2 vel{0, 0};
    float energy = 0;  // of a cell: its usable energy
    uint8_t color = 0;
    uint8_t flags = 0;
    float rawEnergy = 0;           // cells only
    uint32_t age = 0;              // cells and free cells
    Creature* creature = nullptr;  // cells only
};

// A small world on the device built directly by test kernels, for the kernels of a time step.
class TimestepTestWorld : public DeviceTestWorld
{
protected:
    static constexpr int WorldWidth = 64;
    static constexpr int WorldHeight = 48;

    void SetUp() override;
    void TearDown() override;

    // Returns the index of the first new object.
    int addObjects(std::vector<TestObject> const& objects);

    std::vector<Object*> readObjectPointers() const;
    std::vector<Object> readObjects() const;   // non-null entries
    std::vector<Energy> readEnergies() const;  // non-null entries
    double readExternalEnergy() const { return readDeviceValue(_data.externalEnergy); }
};
