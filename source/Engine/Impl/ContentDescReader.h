#pragma once

#include <unordered_map>
#include <unordered_set>

#include "Data/Description/ContentDesc.h"
#include "Engine/Impl/Kernels/Transfer/TOs.cuh"

// Reads a host transfer-object block back into descriptions; one instance per conversion.
class ContentDescReader
{
public:
    explicit ContentDescReader(DataTO const& to)
        : _to(to)
    {}

    ContentDesc read();

private:
    GenomeDesc readGenome(uint64_t genomeIndex) const;
    NodeDesc readNode(NodeTO const& nodeTO) const;
    ObjectDesc readObject(ObjectTO const& objectTO) const;
    // What a cell's description needs beyond its field list: the creature's id, the network and the signal
    // entries from the heap.
    void readCellLinks(CellDesc& cell, CellTO const& cellTO) const;
    template <typename Entry, typename MemoryTO>
    std::vector<Entry> readSignalEntries(MemoryTO const& memoryTO) const;
    SpawningPointDesc readSpawningPoint(SpawningPointTO const& pointTO) const;

    DataTO const& _to;
    std::unordered_set<uint64_t> _spawningPointGenomeIndices;
    std::unordered_map<uint64_t, uint64_t> _creatureIdByIndex;
};
