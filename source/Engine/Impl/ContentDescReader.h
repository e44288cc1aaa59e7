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
    CellDesc readCell(CellTO const& cellTO) const;
    CellTypeDesc readCellType(CellTO const& cellTO) const;
    CellTypeGenomeDesc readNodeCellType(NodeTO const& nodeTO) const;
    template <typename Entry>
    std::vector<Entry> readSignalEntries(uint64_t offset, int numEntries) const;
    SpawningPointDesc readSpawningPoint(SpawningPointTO const& pointTO) const;

    DataTO const& _to;
    std::unordered_set<uint64_t> _spawningPointGenomeIndices;
    std::unordered_map<uint64_t, uint64_t> _creatureIdByIndex;
};
