#pragma once

#include <cstdint>
#include <vector>

#include "../KernelTestSupport.h"
#include "Data/Description/ContentDesc.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"

// A node of a test genome; everything not listed is zero (base cell, default network).
struct TestNode
{
    uint32_t cellType = CellType_Base;
    uint32_t color = 0;
    bool restartConstruction = false;
    float referenceAngle = 0;
    bool hasConstructor = false;
    ConstructorGenome constructor{};
    uint16_t injectorGeneIndex = 0;
};

struct TestGene
{
    uint32_t shape = 0;
    std::vector<TestNode> nodes;
    bool homogeneousCellType = false;
};

struct TestGenome
{
    std::vector<TestGene> genes;
    MutationRates mutationRates{};
    bool applyMetaMutations = false;
};

// The constructor cell that a test places into the world, with a creature of its own.
struct TestConstructorCell
{
    float2 pos{50, 50};
    uint32_t autoTriggerInterval = 6;
    uint8_t provideEnergy = ProvideEnergy_Free;
    bool separation = false;
    uint8_t numBranches = 1;
    int32_t numConcatenations = 1;
    uint16_t geneIndex = 0;
    float usableEnergy = 100;
    float reservedEnergy = 0;
    uint32_t mutationState = MutationState_NotMutated;
    uint32_t lineageId = 1;
    uint8_t color = 0;
    bool isStatic = true;
};

struct TestSpawningPoint
{
    float2 pos{50, 50};
    uint32_t mode = SpawningPointMode_Fixed;
    bool separation = true;
    uint32_t interval = 1;
    uint32_t autoTriggerInterval = 6;
    uint32_t color = 0;
    uint16_t restrictToColors = 0x3ff;
    uint32_t maxNumGenomes = 4;
};

// Host copies of a device genome for checks.
struct ReadGene
{
    Gene gene;
    std::vector<Node> nodes;
};

struct ReadGenome
{
    Genome genome;
    std::vector<ReadGene> genes;
};

// A small world on the device, built by test kernels and stepped through the real time-step service.
class ConstructionTestWorld : public EngineTest
{
protected:
    static constexpr int WorldWidth = 100;
    static constexpr int WorldHeight = 100;

    void SetUp() override;
    void TearDown() override;

    void uploadParameters() { uploadSimulationParameters(_parameters); }

    Genome* createGenome(TestGenome const& genome);
    // Returns the id of the cell; cells are found by id because compaction may reorder the object array.
    uint64_t createConstructorCell(Genome* genome, TestConstructorCell const& cell);
    void addSpawningPoint(TestSpawningPoint const& point, std::vector<Genome*> const& genomes, uint32_t lineageId = 7);

    // One mutation of the genome by the block of 16 threads, as before a creature's first offspring.
    void applyMutations(Creature* creature, Genome* genome);
    // The five gene-graph kernels on this genome alone.
    void repairGeneGraph(Genome* genome);
    void takeUpGenomes();

    // Real time steps; the external energy pool carries over between them as in the simulation.
    void runTimesteps(int numTimesteps);
    uint64_t readTimestep() const { return readDeviceValue(_data.timestep); }

    // The whole world read back as descriptions through the data-access kernels.
    ContentDesc readContent();
    std::vector<Object*> readObjectPointers() const;
    std::vector<Object> readObjects() const;  // non-null entries, in array order
    Object readObject(uint64_t id) const;
    Object* findObjectPointer(uint64_t id) const;
    Creature readCreature(Creature* creature) const { return readDeviceValue(creature); }
    ReadGenome readGenome(Genome* genome) const;
    std::vector<SpawningPoint> readSpawningPoints() const;
    double readExternalEnergy() const { return readDeviceValue(_data.externalEnergy); }

    SimulationParameters _parameters;
    SimulationData _data;
    SimulationStatistics _statistics;
};
