#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "Engine/Impl/Kernels/Transfer/TOs.cuh"
#include "Engine/Impl/TOProvider.h"

// The working state of one conversion of descriptions into transfer objects: growable record lists, the
// heap bytes and the maps from ids to record indices (each keeps the first index stored for an id).
// Nothing touches a provider before writeTo, so a failing conversion leaves the provider's block unchanged.
class TOBuilder
{
public:
    using IndexById = std::unordered_map<uint64_t, uint64_t>;

    void addGenome(GenomeDesc const& genome, IndexById& genomeIndexById);
    void addGenome(GenomeDesc const& genome) { addGenome(genome, _genomeIndexById); }
    void addCreature(CreatureDesc const& creature);
    void addSpawningPointIndex(uint64_t id, uint64_t index) { _spawningPointIndexById.try_emplace(id, index); }
    void addObject(ObjectDesc const& object);
    // Second pass over the objects already added, in the same order.
    void addConnections(std::vector<ObjectDesc> const& objects);
    void addEnergy(EnergyDesc const& energy);
    void addSpawningPoint(SpawningPointDesc const& spawningPoint);

    // Copies the lists into the provider's block, grown to exactly what was built.
    DataTO writeTo(_TOProvider& provider) const;

private:
    // What a cell's record needs beyond its field list: the creature's index, the network and signal entries
    // on the heap and the index of the spawning point that its constructor seeds.
    void addCellLinks(CellDesc const& cell, CellTO& cellTO);
    void addNeuralNetwork(NeuralNetDesc const& neuralNetworkDesc, CellTO& cellTO);
    template <typename Entry, typename MemoryTO>
    void addSignalEntries(std::vector<Entry> const& entries, MemoryTO& memoryTO);
    uint64_t appendHeapBytes(uint64_t size);

    std::vector<GenomeTO> _genomes;
    std::vector<GeneTO> _genes;
    std::vector<NodeTO> _nodes;
    std::vector<CreatureTO> _creatures;
    std::vector<ObjectTO> _objects;
    std::vector<EnergyTO> _energies;
    std::vector<SpawningPointTO> _spawningPoints;
    std::vector<uint8_t> _heap;

    IndexById _genomeIndexById;
    IndexById _creatureIndexById;
    IndexById _spawningPointIndexById;
    IndexById _objectIndexById;
};
