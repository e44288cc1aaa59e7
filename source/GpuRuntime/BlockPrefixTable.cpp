#include "BlockPrefixTable.h"

#include <algorithm>
#include <new>

uint64_t BlockPrefixTable::calcExclusivePrefix(
    unsigned int block,
    unsigned int numBlocks,
    uint64_t ownValue,
    GpuRuntimeDevice::BlockValueFunction valueOfBlock,
    void* context)
{
    markUsed(numBlocks);
    if (block == 0) {
        _entries[0].store(makeEntry(InclusiveSum, ownValue), std::memory_order_release);
        return 0;
    }
    publishOwnValue(block, ownValue);

    // Back to the nearest block whose inclusive sum is known, or to block 0, whose own value is one,
    // publishing on the way the values that were missing.
    auto first = block;
    uint64_t base = 0;
    for (;;) {
        --first;
        auto published = _entries[first].load(std::memory_order_acquire);
        if (getKind(published) == Empty) {
            published = makeEntry(OwnValue, valueOfBlock(context, first));
            publishOwnValue(first, getValue(published));
        }
        if (getKind(published) == InclusiveSum || first == 0) {
            base = getValue(published);
            break;
        }
    }

    // Then forwards, publishing the inclusive sums of the blocks passed, so that the blocks after this one
    // need not look back as far. An inclusive sum that another block published meanwhile is taken as it is.
    auto sum = base;
    for (auto passed = first + 1; passed < block; ++passed) {
        auto const published = _entries[passed].load(std::memory_order_acquire);
        if (getKind(published) == InclusiveSum) {
            sum = getValue(published);
            continue;
        }
        sum += getValue(published);
        _entries[passed].store(makeEntry(InclusiveSum, sum), std::memory_order_release);
    }
    _entries[block].store(makeEntry(InclusiveSum, sum + ownValue), std::memory_order_release);
    return sum;
}

// Only over an empty entry: what is there already is this value or an inclusive sum, which says more.
void BlockPrefixTable::publishOwnValue(unsigned int block, uint64_t value)
{
    auto expected = makeEntry(Empty, 0);
    _entries[block].compare_exchange_strong(expected, makeEntry(OwnValue, value), std::memory_order_acq_rel);
}

void BlockPrefixTable::clearAfterLaunch()
{
    if (auto const numUsed = _numUsed.exchange(0, std::memory_order_relaxed)) {
        std::fill_n(_entries.get(), numUsed, 0);
    }
}

bool BlockPrefixTable::tryProvideEntries(unsigned int numBlocks)
{
    if (_size >= numBlocks) {
        return true;
    }
    auto entries = std::unique_ptr<std::atomic<uint64_t>[]>(new (std::nothrow) std::atomic<uint64_t>[numBlocks]());
    if (!entries) {
        return false;
    }
    _entries = std::move(entries);
    _size = numBlocks;
    return true;
}

// Every block of the launch passes here: read first, so that the line is written once per launch.
void BlockPrefixTable::markUsed(unsigned int numBlocks)
{
    if (_numUsed.load(std::memory_order_relaxed) != numBlocks) {
        _numUsed.store(numBlocks, std::memory_order_relaxed);
    }
}
