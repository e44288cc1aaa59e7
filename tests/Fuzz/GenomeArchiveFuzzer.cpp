#include "ArchiveCompression.h"
#include "Persister/Interface/SerializerService.h"

// Decompressed genome archive bytes.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    GenomeDesc genome;
    SerializerService::get().deserializeGenomeFromString(genome, compressArchive(data, size));
    return 0;
}
