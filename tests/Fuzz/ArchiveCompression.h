#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <zstd.h>

// The fuzzers mutate the decompressed bytes of an archive: mutated compressed bytes would almost never pass
// zstd's checks and reach the readers. A valid frame with a checksum is made around them here.
inline std::string compressArchive(uint8_t const* data, size_t size)
{
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 1);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    std::string result(ZSTD_compressBound(size), '\0');
    auto const compressedSize = ZSTD_compress2(context, result.data(), result.size(), data, size);
    ZSTD_freeCCtx(context);
    result.resize(ZSTD_isError(compressedSize) ? 0 : compressedSize);
    return result;
}
