#include <cstdio>
#include <cstdlib>

#include "ArchiveCompression.h"
#include "WorldRoundTrip.h"

// Decompressed genome archive bytes; a genome the loader accepts must come out of a second write and read unchanged.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (auto const change = findGenomeRoundTripChange(compressArchive(data, size))) {
        std::fprintf(stderr, "%s\n", change->c_str());
        std::abort();
    }
    return 0;
}
