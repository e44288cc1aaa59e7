#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/CellTypes/NeuralNet.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "MutationRates.cuh"
#include "NodeProperties.cuh"

struct ConstructorGenome
{
    uint32_t autoTriggerInterval;  // 0: triggered by signal channel #0
    uint16_t geneIndex;
    float constructionAngle;
    uint8_t provideEnergy;
    bool separation;
    uint8_t numBranches;
    int32_t numConcatenations;
};

struct Node
{
    float referenceAngle;
    uint32_t color;
    bool restartConstruction;
    NeuralNet neuralNetwork;
    uint32_t cellType;
    NodeProperties cellTypeData;
    bool hasConstructor;
    ConstructorGenome constructor;
};

struct Gene
{
    char name[64];
    uint32_t shape;
    float stiffness;
    float connectionDistance;
    bool homogeneousCellType;
    int32_t numNodes;
    Node* nodes;  // null when numNodes is 0
    uint32_t transitiveNumCells;
};

struct Genome
{
    uint64_t id;
    char name[64];
    int32_t numGenes;
    Gene* genes;  // null when numGenes is 0
    float frontAngle;
    bool resistanceToInjection;
    bool applyMetaMutations;
    MutationRates mutationRates;
    uint64_t tag;  // scratch word of data access, statistics and head updates
};
