#include "Engine/Impl/TOProvider.h"

#include <cstdlib>

#include "Base/KivoException.h"

namespace
{
    template <typename T>
    T* allocateHostArray(uint64_t count, char const* kind)
    {
        if (count == 0) {
            return nullptr;
        }
        auto result = static_cast<T*>(std::malloc(count * sizeof(T)));
        if (!result) {
            throw KivoException("Could not allocate host memory for " + std::to_string(count) + " transfer objects of kind " + kind);
        }
        return result;
    }

    uint64_t* allocateCount()
    {
        auto result = allocateHostArray<uint64_t>(1, "count");
        *result = 0;
        return result;
    }

    template <typename T>
    void growArray(uint64_t wanted, uint64_t& capacity, uint64_t* count, T*& array, char const* kind)
    {
        if (wanted <= capacity) {
            return;
        }
        std::free(array);
        array = allocateHostArray<T>(wanted, kind);
        capacity = wanted;
        *count = 0;
    }
}

_TOProvider::~_TOProvider()
{
    if (_dataTO) {
        destroyDataTO(*_dataTO);
    }
}

DataTO _TOProvider::provideDataTO(ArraySizesForTOs const& sizes)
{
    if (!_dataTO) {
        _dataTO = createDataTO(sizes);
        return *_dataTO;
    }
    auto& to = *_dataTO;
    auto& capacities = to.capacities;
    growArray(sizes.objects, capacities.objects, to.numObjects, to.objects, "object");
    growArray(sizes.energies, capacities.energies, to.numEnergies, to.energies, "energy particle");
    growArray(sizes.creatures, capacities.creatures, to.numCreatures, to.creatures, "creature");
    growArray(sizes.genomes, capacities.genomes, to.numGenomes, to.genomes, "genome");
    growArray(sizes.genes, capacities.genes, to.numGenes, to.genes, "gene");
    growArray(sizes.nodes, capacities.nodes, to.numNodes, to.nodes, "node");
    growArray(sizes.heap, capacities.heap, to.heapSize, to.heap, "heap byte");
    growArray(sizes.spawningPoints, capacities.spawningPoints, to.numSpawningPoints, to.spawningPoints, "spawning point");
    return to;
}

DataTO _TOProvider::createDataTO(ArraySizesForTOs const& sizes)
{
    DataTO result{};
    result.capacities = sizes;
    result.numObjects = allocateCount();
    result.numEnergies = allocateCount();
    result.numSpawningPoints = allocateCount();
    result.numCreatures = allocateCount();
    result.numGenomes = allocateCount();
    result.numGenes = allocateCount();
    result.numNodes = allocateCount();
    result.heapSize = allocateCount();
    result.objects = allocateHostArray<ObjectTO>(sizes.objects, "object");
    result.energies = allocateHostArray<EnergyTO>(sizes.energies, "energy particle");
    result.spawningPoints = allocateHostArray<SpawningPointTO>(sizes.spawningPoints, "spawning point");
    result.creatures = allocateHostArray<CreatureTO>(sizes.creatures, "creature");
    result.genomes = allocateHostArray<GenomeTO>(sizes.genomes, "genome");
    result.genes = allocateHostArray<GeneTO>(sizes.genes, "gene");
    result.nodes = allocateHostArray<NodeTO>(sizes.nodes, "node");
    result.heap = allocateHostArray<uint8_t>(sizes.heap, "heap byte");
    return result;
}

void destroyDataTO(DataTO& dataTO)
{
    for (auto count :
         {dataTO.numObjects,
          dataTO.numEnergies,
          dataTO.numSpawningPoints,
          dataTO.numCreatures,
          dataTO.numGenomes,
          dataTO.numGenes,
          dataTO.numNodes,
          dataTO.heapSize}) {
        std::free(count);
    }
    std::free(dataTO.objects);
    std::free(dataTO.energies);
    std::free(dataTO.spawningPoints);
    std::free(dataTO.creatures);
    std::free(dataTO.genomes);
    std::free(dataTO.genes);
    std::free(dataTO.nodes);
    std::free(dataTO.heap);
    dataTO = DataTO{};
}
