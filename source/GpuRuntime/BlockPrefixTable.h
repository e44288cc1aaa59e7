#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "GpuRuntime/BlockOrderPrefix.h"

// What the blocks of a launch publish for exclusiveBlockPrefix: per block nothing yet, its own value, or
// the sum up to and including it. Entries are cleared after every launch that used them, so a launch
// starts from an empty table.
class BlockPrefixTable
{
public:
    uint64_t
    calcExclusivePrefix(unsigned int block, unsigned int numBlocks, uint64_t ownValue, GpuRuntimeDevice::BlockValueFunction valueOfBlock, void* context);

    // Called by the launcher before a launch of numBlocks blocks, so that its blocks find the entries; false when
    // the memory for them is not there.
    bool tryProvideEntries(unsigned int numBlocks);

    // Called by the launcher once every block of the launch has run.
    void clearAfterLaunch();

private:
    static constexpr uint64_t KindShift = 62;
    static constexpr uint64_t ValueMask = (uint64_t{1} << KindShift) - 1;
    enum Kind : uint64_t
    {
        Empty = 0,
        OwnValue = 1,
        InclusiveSum = 2,
    };
    static uint64_t makeEntry(Kind kind, uint64_t value) { return (static_cast<uint64_t>(kind) << KindShift) | (value & ValueMask); }
    static Kind getKind(uint64_t entry) { return static_cast<Kind>(entry >> KindShift); }
    static uint64_t getValue(uint64_t entry) { return entry & ValueMask; }

    void markUsed(unsigned int numBlocks);
    void publishOwnValue(unsigned int block, uint64_t value);

    std::unique_ptr<std::atomic<uint64_t>[]> _entries;
    unsigned int _size = 0;                  // changed only between launches
    std::atomic<unsigned int> _numUsed = 0;  // the grid size of the launch that used the table
};
