#include "Engine/Impl/RandomNumberTables.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <random>

#include "Base/NumberGenerator.h"

namespace
{
    // The device scales draws by 1 / 32767; rand() of this C library reaches far beyond that.
    constexpr int MaxRandomNumber = 32767;

    std::mutex tablesMutex;
    std::map<uint32_t, std::vector<int32_t>> tables;
}

void useRandomNumberTable(uint32_t size, std::function<void(std::vector<int32_t> const&)> const& use)
{
    std::lock_guard lock(tablesMutex);
    auto [it, inserted] = tables.try_emplace(size);
    if (inserted) {
        try {
            // With a seed the table must not depend on how often anything else in the process called rand().
            auto seed = NumberGenerator::getSeedOverride();
            std::mt19937 seededEngine(seed.value_or(0));
            it->second.reserve(size);
            for (uint32_t i = 0; i < size; ++i) {
                auto value = seed ? static_cast<int32_t>(seededEngine() >> 1) : std::rand();
                it->second.push_back(value % (MaxRandomNumber + 1));
            }
        } catch (...) {
            tables.erase(it);
            throw;
        }
    }
    use(it->second);
}

uint64_t releaseRandomNumberTables()
{
    std::lock_guard lock(tablesMutex);
    uint64_t result = 0;
    for (auto const& [size, table] : tables) {
        result += table.capacity() * sizeof(int32_t);
    }
    tables.clear();
    return result;
}
