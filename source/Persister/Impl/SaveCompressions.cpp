/*
 * Builds the zstd settings that a save can fall back through, given its wanted level and thread
 * count, and puts one of them into words; neither function keeps state.
 */
#include "SaveCompressions.h"

namespace
{
    // Level 3 with a window of 1 MiB takes a few MiB; level 1 with the smallest window and tables some hundred KiB.
    constexpr zstd::CompressionSettings SmallWindow{.level = 3, .workers = 0, .windowLog = 20};
    constexpr zstd::CompressionSettings Smallest{.level = 1, .workers = 0, .windowLog = 10, .smallestTables = true};
}

std::vector<zstd::CompressionSettings> SaveCompressions::get(int level, int maxWorkers)
{
    std::vector<zstd::CompressionSettings> result;
    // Halving gives 6, 3, 1 for maxWorkers of 6; zero or a negative count skips the loop, so the
    // list starts with the entry without workers.
    for (int workers = maxWorkers; workers > 0; workers /= 2) {
        result.push_back({.level = level, .workers = workers});
    }
    result.push_back({.level = level, .workers = 0});
    // At level 3 or below, this entry would not lower the level, so Smallest follows directly.
    if (level > SmallWindow.level) {
        result.push_back(SmallWindow);
    }
    result.push_back(Smallest);
    return result;
}

std::string SaveCompressions::describe(zstd::CompressionSettings const& settings)
{
    auto result = "level " + std::to_string(settings.level);
    if (settings.windowLog > 0) {
        // The window is a power of two in bytes: windowLog 20 gives 1024 KiB, 10 gives 1 KiB.
        result += " with a window of " + std::to_string((1 << settings.windowLog) / 1024) + " KiB";
    }
    if (settings.smallestTables) {
        result += " and the smallest tables";
    }
    if (settings.workers > 0) {
        result += " on " + std::to_string(settings.workers) + " worker thread" + (settings.workers == 1 ? "" : "s");
    } else {
        result += " on the saving thread";
    }
    return result;
}
