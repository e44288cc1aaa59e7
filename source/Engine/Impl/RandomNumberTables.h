#pragma once

#include <cstdint>
#include <vector>

// Process-wide cache of rand() tables by size: the first request for a size fills a table with that many
// successive rand() values in 0 ... 32767; later requests get the same table. Thread-safe.
std::vector<int32_t> const& getRandomNumberTable(uint32_t size);
