#include <cstdio>
#include <cstdlib>

#include "ArchiveCompression.h"
#include "WorldRoundTrip.h"

// Decompressed simulation archive bytes: the loader must fail with a message, never crash, hang or allocate
// far beyond its limits, and a world it accepts must come out of a second write and read unchanged.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (auto const change = findSimulationRoundTripChange(compressArchive(data, size))) {
        std::fprintf(stderr, "%s\n", change->c_str());
        std::abort();
    }
    return 0;
}
