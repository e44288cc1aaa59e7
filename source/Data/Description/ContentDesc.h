#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ContentDescCache.h"
#include "CreatureDesc.h"
#include "EnergyDesc.h"
#include "GenomeDesc.h"
#include "ObjectDesc.h"
#include "SpawningPointDesc.h"

using ContentDescCache = std::shared_ptr<_ContentDescCache>;

// The world's content (or a part of it) as descriptions. The operations keep these invariants: ids are
// unique within each vector; connections are stored on both objects and name objects of the content; every
// cell's _creatureId names a creature and every creature's _genomeId a genome of the content.
struct ContentDesc
{
    std::vector<ObjectDesc> _objects;
    std::vector<EnergyDesc> _energies;
    std::vector<CreatureDesc> _creatures;
    std::vector<GenomeDesc> _genomes;
    std::vector<SpawningPointDesc> _spawningPoints;

    void clear();
    // Creatures and genomes are not looked at.
    bool isEmpty() const;

    // Appends all entities of other; with renewIds other is renumbered first so that it cannot collide.
    ContentDesc& add(ContentDesc other, bool renewIds);

    // Gives every entity a fresh id and rewrites the references inside the content. Works in place: when it
    // fails, the content is left partly renumbered.
    void makeIdsUnique();

    bool hasUniqueIds() const;

    // Adds the genome (unless one with its id is present), the creature and its cells.
    ContentDesc& addCreature(std::vector<ObjectDesc> const& cells, CreatureDesc const& creature, GenomeDesc const& genome);

    ContentDescCache createCache() const;

    // The number of cells that name each creature id; an id that no cell names is absent.
    std::unordered_map<uint64_t, uint64_t> countCellsByCreatureId() const;

    // Lookups by id: with an empty cache the first match from the start, else the cached position.
    ObjectDesc& getObjectRef(uint64_t id, ContentDescCache const& cache = nullptr);
    ObjectDesc const& getObjectRef(uint64_t id, ContentDescCache const& cache = nullptr) const;
    CreatureDesc& getCreatureRef(uint64_t id, ContentDescCache const& cache = nullptr);
    CreatureDesc const& getCreatureRef(uint64_t id, ContentDescCache const& cache = nullptr) const;
    GenomeDesc& getGenomeRef(uint64_t id, ContentDescCache const& cache = nullptr);
    GenomeDesc const& getGenomeRef(uint64_t id, ContentDescCache const& cache = nullptr) const;

    // Connects both objects in both directions, inserting each entry into the owner's list in angular order.
    ContentDesc& addConnection(uint64_t id1, uint64_t id2, ContentDescCache const& cache = nullptr);

    bool operator==(ContentDesc const&) const = default;
};
