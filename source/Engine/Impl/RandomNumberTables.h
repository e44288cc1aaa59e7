#pragma once

#include <cstdint>
#include <vector>

// Process-wide cache of random tables by size: the first request for a size fills a table with that many
// successive rand() values in 0 ... 32767 (values of a generator seeded by KIVO_RANDOM_SEED when that is set,
// see NumberGenerator::getSeedOverride); later requests get the same table. Thread-safe.
std::vector<int32_t> const& getRandomNumberTable(uint32_t size);
