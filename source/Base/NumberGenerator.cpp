/*
 * Fills a table with random values once and then serves every draw by moving a shared index one
 * place on, so threads share one sequence that repeats after TableSize draws. The range methods
 * reduce a drawn value by modulo to the span they need. Separately, two atomic counters hand out
 * ids and can be raised past ids that came from elsewhere.
 */
#include "NumberGenerator.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

NumberGenerator& NumberGenerator::get()
{
    static NumberGenerator instance;
    return instance;
}

std::optional<uint32_t> NumberGenerator::getSeedOverride()
{
    auto const text = std::getenv("KIVO_RANDOM_SEED");
    if (!text || *text == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an older ERANGE would
    // reject a valid seed.
    errno = 0;
    auto const value = std::strtoull(text, &end, 10);
    if (*end != '\0' || *text == '-' || errno == ERANGE || value > UINT32_MAX) {
        std::fprintf(stderr, "KIVO_RANDOM_SEED must be a number from 0 to 4294967295, got '%s'; the seed is drawn at random\n", text);
        return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

NumberGenerator::NumberGenerator()
{
    _table.reserve(TableSize);
    auto seed = getSeedOverride();
    std::mt19937 engine(seed ? *seed : std::random_device()());
    for (int32_t i = 0; i < TableSize; ++i) {
        // The shift leaves 31 bits, 0 to 2147483647, which is the divisor in getRandomUnitReal;
        // that is how 1.0 can be reached.
        _table.emplace_back(engine() >> 1);
    }
}

uint32_t NumberGenerator::drawValue()
{
    auto index = _index.load(std::memory_order_relaxed);
    int32_t next;
    do {
        // A failed exchange reloads index, so next is computed anew and each position is claimed
        // by one draw per round. The first draw takes entry 1; entry 0 follows entry 1323780.
        next = static_cast<int32_t>((static_cast<int64_t>(index) + 1) % TableSize);
    } while (!_index.compare_exchange_weak(index, next, std::memory_order_relaxed));
    return _table[next];
}

uint32_t NumberGenerator::getRandomInt(uint32_t max)
{
    auto value = drawValue();
    return max == 0 ? 0 : value % max;
}

int32_t NumberGenerator::getRandomIntInRange(int32_t min, int32_t max)
{
    auto value = drawValue();
    // Unsigned, because the span may exceed int32_t. For -5 to 5 it is 11, the offset is 0 to 10,
    // and adding it to -5 wraps back to the right signed value.
    auto span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    // A span of 0 means the full 32-bit range: every value is in it.
    auto offset = span == 0 ? value : value % span;
    return static_cast<int32_t>(static_cast<uint32_t>(min) + offset);
}

double NumberGenerator::getRandomReal(double min, double max)
{
    auto value = drawValue();
    // The 1 makes max reachable: 0.5 to 2.0 gives 1501 steps, hence offsets of 0 to 1.5.
    auto steps = static_cast<uint32_t>(static_cast<int32_t>((max - min) * 1000)) + 1u;
    if (steps == 0) {
        return min;
    }
    return min + static_cast<double>(value % steps) / 1000.0;
}

float NumberGenerator::getRandomFloat(float min, float max)
{
    auto value = drawValue();
    auto steps = static_cast<uint32_t>(static_cast<int32_t>((static_cast<double>(max) - static_cast<double>(min)) * 1000)) + 1u;
    if (steps == 0) {
        return min;
    }
    return static_cast<float>(static_cast<double>(value % steps) / 1000.0 + static_cast<double>(min));
}

double NumberGenerator::getRandomUnitReal()
{
    return drawValue() / 2147483647.0;
}

uint64_t NumberGenerator::createObjectId()
{
    return _objectId.fetch_add(1);
}

uint32_t NumberGenerator::createSequenceNumber()
{
    return _sequenceNumber.fetch_add(1);
}

void NumberGenerator::adaptMaxObjectId(uint64_t id)
{
    auto current = _objectId.load();
    // The failed exchange refreshes current, so the loop also ends when another thread has raised
    // the counter far enough. After id 41 the next id is at least 42.
    while (current < id + 1 && !_objectId.compare_exchange_weak(current, id + 1)) {
    }
}

void NumberGenerator::adaptMaxSequenceNumber(uint32_t number)
{
    auto current = _sequenceNumber.load();
    while (current < number + 1 && !_sequenceNumber.compare_exchange_weak(current, number + 1)) {
    }
}

void NumberGenerator::adaptMaxIds(NumberGeneratorIds const& ids)
{
    adaptMaxObjectId(ids.objectId);
    adaptMaxSequenceNumber(ids.sequenceNumber);
}

void NumberGenerator::setIds(NumberGeneratorIds const& ids)
{
    _objectId = ids.objectId;
    _sequenceNumber = ids.sequenceNumber;
}
