#include "Engine/Impl/RandomNumberTables.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace
{
    // The device scales draws by 1 / 32767; rand() of this C library reaches far beyond that.
    constexpr int MaxRandomNumber = 32767;
}

std::vector<int32_t> const& getRandomNumberTable(uint32_t size)
{
    static std::mutex mutex;
    static std::map<uint32_t, std::vector<int32_t>> tables;

    std::lock_guard lock(mutex);
    auto [it, inserted] = tables.try_emplace(size);
    if (inserted) {
        it->second.reserve(size);
        for (uint32_t i = 0; i < size; ++i) {
            it->second.push_back(std::rand() % (MaxRandomNumber + 1));
        }
    }
    return it->second;
}
