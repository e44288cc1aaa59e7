#include "ArchiveCompression.h"
#include "Persister/Interface/SerializerService.h"

// Decompressed simulation archive bytes: the loader must fail with a message, never crash, hang or allocate
// far beyond its limits.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    SimulationDesc simulation;
    SerializerService::get().deserializeSimulationFromString(simulation, compressArchive(data, size));
    return 0;
}
