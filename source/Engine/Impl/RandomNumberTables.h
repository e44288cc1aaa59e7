#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Process-wide cache of random tables by size: the first request for a size fills a table with that many
// successive rand() values in 0 ... 32767 (values of a generator seeded by KIVO_RANDOM_SEED when that is set,
// see NumberGenerator::getSeedOverride); later requests get the same table until the cache is given back.
// Thread-safe: the table is handed to `use` under the cache's lock.
void useRandomNumberTable(uint32_t size, std::function<void(std::vector<int32_t> const&)> const& use);

// Gives back the cached tables, which only the creation of a world reads; returns their bytes. A seeded table is
// made again alike.
uint64_t releaseRandomNumberTables();
