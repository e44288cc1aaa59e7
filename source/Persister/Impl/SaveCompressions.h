#pragma once

#include <string>
#include <vector>

#include "ZstdStreams.h"

// The compressions a save tries in turn, from the one that compresses best and fastest to the one that needs least:
// worker threads halved down to none, then a smaller window at a lower level, at last the smallest tables. Where
// the system refuses one its threads or its memory, the save is written with the next; every one writes the
// stream that the reader takes, so the file holds the same world.
namespace SaveCompressions
{
    std::vector<zstd::CompressionSettings> get(int level, int maxWorkers);

    // "level 13 on 4 worker threads", for the log of a save that was written with less.
    std::string describe(zstd::CompressionSettings const& settings);
}
