#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

// Both id counters, as exchanged with the GPU side.
struct NumberGeneratorIds
{
    uint64_t objectId = 0;
    uint32_t sequenceNumber = 0;

    bool operator==(NumberGeneratorIds const&) const = default;
};

// The process-wide source of entity ids, lineage numbers and pseudo-random numbers on the host.
// Used from every thread: counters and the table index are atomics, the table is read-only after
// construction, and no operation takes a lock.
class NumberGenerator
{
public:
    static NumberGenerator& get();

    // KIVO_RANDOM_SEED=N (0 ... 4294967295) seeds the random numbers of the host and of the GPU tables, so
    // that a run on one GPU thread repeats exactly; unset, every run draws a different seed.
    static std::optional<uint32_t> getSeedOverride();

    NumberGenerator(NumberGenerator const&) = delete;
    NumberGenerator& operator=(NumberGenerator const&) = delete;

    // 0 ... max - 1
    uint32_t getRandomInt(uint32_t max);
    // min ... max
    int32_t getRandomIntInRange(int32_t min, int32_t max);
    // min ... max in steps of 0.001
    double getRandomReal(double min, double max);
    float getRandomFloat(float min, float max);
    // 0 ... 1, both ends included
    double getRandomUnitReal();

    uint64_t createObjectId();
    uint32_t createSequenceNumber();

    // Raise the counters past the given values; they are never lowered.
    void adaptMaxObjectId(uint64_t id);
    void adaptMaxSequenceNumber(uint32_t number);
    void adaptMaxIds(NumberGeneratorIds const& ids);

    // The only operation that may lower the counters (a new simulation starts at 0).
    void setIds(NumberGeneratorIds const& ids);

private:
    NumberGenerator();

    uint32_t drawValue();

    // Not a power of two, so the period does not line up with the callers' moduli.
    static constexpr int32_t TableSize = 1323781;

    std::atomic<int32_t> _index = 0;
    std::vector<uint32_t> _table;
    std::atomic<uint64_t> _objectId = 0;
    std::atomic<uint32_t> _sequenceNumber = 0;
};
