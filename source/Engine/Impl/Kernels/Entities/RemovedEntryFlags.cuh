#pragma once

#include <cstdint>

// 1 for a pointer array in which the time step cleared an entry, i.e. which the compaction after the step
// has to copy; set by cudaFindRemovedEntries, used and reset by the compaction.
struct RemovedEntryFlags
{
    uint32_t objects;
    uint32_t energies;
};
