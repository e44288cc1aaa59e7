#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

// Bounds on what one load may make the reader allocate, so that a small damaged file cannot take the
// machine's memory. Decompressed bytes are bounded by the zstd stream; records are charged here, because
// an empty record takes 16 bytes in a file but hundreds in memory. The memory allowed grows with the data
// read so far, by a factor above that of real records (a stored solid of about 100 bytes becomes 456), so
// the data limit sets the absolute memory budget of a load. Every container that reading allocates is charged,
// also the copies of blobs and the inner vectors of vectors. How small the file is plays no part: a world of
// many equal creatures compresses a thousandfold and more.
// The writer keeps to the same rule: it stores no more than the data limit (checkWrittenDataFits), and sound
// records take less memory per stored byte than the reader charges, so every file it writes opens again.
namespace cereal
{
    inline constexpr uint64_t MiB = uint64_t(1) << 20;
    inline constexpr uint64_t DescriptionBytesPerDataByte = 8;
    inline constexpr uint64_t DescriptionBytesWithoutData = 64 * MiB;

    struct LoadLimits
    {
        char const* subject;  // "a simulation", "a genome"
        uint64_t maxDataBytes;
        char const* file;  // "a kivo simulation file", for data that turns out to be none

        // The memory budget: what a load of the largest data may take at the reader's charge.
        constexpr uint64_t getMaxDescriptionBytes() const { return DescriptionBytesWithoutData + DescriptionBytesPerDataByte * maxDataBytes; }
    };

    // About 2.8 million connected solids (378 bytes each) fit into the data limit of a simulation; on a machine of
    // 24 GiB the engine runs out of memory before it holds three million.
    inline constexpr LoadLimits SimulationLoadLimits{"a simulation", 1024 * MiB, "a kivo simulation file"};
    inline constexpr LoadLimits GenomeLoadLimits{"a genome", 64 * MiB, "a kivo genome file"};

    // Throws, saying how much and why, when data of dataBytes is more than a reader takes: nothing is written then.
    void checkWrittenDataFits(LoadLimits const& limits, uint64_t dataBytes);
    // The rule of checkWrittenDataFits for those who check before a save: how much and why, where dataBytes is too much.
    std::optional<std::string> describeOversizedData(LoadLimits const& limits, uint64_t dataBytes);

    class LoadLimitExceeded : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // What the descriptions of a load may take of the memory that the machine has free when it starts. A reserve (a
    // fixed part and an eighth) stays for the program to go on. Of the rest, the descriptions get a third: the world
    // that the engine makes of them holds two more copies of the same size in host memory at once (the records built
    // from the descriptions and the transfer block they are copied to), before its device arrays, while the caller
    // still holds the descriptions. A world whose descriptions alone pass that cannot be made, and is refused before
    // the reader takes the memory.
    inline constexpr uint64_t MachineReserveBytes = 64 * MiB;
    inline constexpr uint64_t MachineReserveShare = 8;
    inline constexpr uint64_t HostCopiesOfALoadedWorld = 3;
    inline constexpr uint64_t getMachineAllowance(uint64_t availableBytes)
    {
        auto const reserve = MachineReserveBytes + availableBytes / MachineReserveShare;
        return availableBytes > reserve ? (availableBytes - reserve) / HostCopiesOfALoadedWorld : 0;
    }

    // A load whose descriptions would take more than the machine has free (less the reserve): refused as every other
    // lack of memory is, before the memory is taken.
    class LoadMemoryShortage : public std::bad_alloc
    {
    public:
        char const* what() const noexcept override { return "The descriptions would need more memory than the machine has free."; }
    };

    // The count of the calling thread's load while it exists; dataBytesRead counts the decompressed bytes
    // so far and must outlive it. Without one, the memory allowed is that for no data. The memory charged is bounded
    // by the data limit and by what the machine has free when the scope starts (readAvailableMemory, or the given
    // figure; none when it is not known).
    class LoadBudgetScope
    {
    public:
        LoadBudgetScope(LoadLimits const& limits, uint64_t const& dataBytesRead);
        LoadBudgetScope(LoadLimits const& limits, uint64_t const& dataBytesRead, std::optional<uint64_t> const& availableBytes);
        ~LoadBudgetScope();

        LoadBudgetScope(LoadBudgetScope const&) = delete;
        LoadBudgetScope& operator=(LoadBudgetScope const&) = delete;
    };

    // Counts memory that the descriptions of the current load will hold: count elements of bytesEach.
    // Throws LoadMemoryShortage when the total passes what the machine has free, else LoadLimitExceeded naming the
    // limit when it passes that.
    void chargeLoadMemory(uint64_t count, uint64_t bytesEach);

    // The memory charged so far on this thread. A value that is freed again once read (the stored form of a
    // plain field) is charged while it lives and given back after, so that the budget follows what stays.
    uint64_t getChargedLoadMemory();
    void releaseLoadMemory(uint64_t bytes);

    // How many more decompressed bytes the current load may read before its data limit ends it.
    uint64_t getUnreadDataAllowance();

    // Refuses at once a stored length of more bytes than the whole data limit, which could only end after the
    // reader took as much memory as the limit allows.
    void checkDataClaim(uint64_t bytes);

    // What the heap really takes for a block of the given size: a header word, rounded up to 16 bytes, at least
    // 32 (glibc's malloc). A million one-byte vectors take 32 MB, not 1 MB.
    inline constexpr uint64_t heapChunkBytes(uint64_t bytes)
    {
        if (bytes == 0) {
            return 0;
        }
        constexpr uint64_t MinChunkBytes = 32;
        constexpr uint64_t MaxRequestBytes = uint64_t(1) << 62;
        auto const request = bytes < MaxRequestBytes ? bytes : MaxRequestBytes;
        auto const chunk = (request + sizeof(void*) + 15) / 16 * 16;
        return chunk < MinChunkBytes ? MinChunkBytes : chunk;
    }

    // Counts one heap block of the given size that the descriptions of the current load will hold.
    inline void chargeHeapAllocation(uint64_t bytes)
    {
        chargeLoadMemory(1, heapChunkBytes(bytes));
    }

    // Next pointer and cached hash of an unordered_map node, beside the bucket pointer.
    inline constexpr uint64_t HashNodeOverheadBytes = 3 * sizeof(void*);

    std::string describeDataLimit(LoadLimits const& limits);
}
