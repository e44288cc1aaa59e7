#include "AllocatorBounds.h"

#include <malloc.h>

namespace
{
    // Blocks from this size are mapped on their own and unmapped when freed; an arena keeps at most this much
    // free at its top. The sizes of the allocator's defaults before they grow would cost a mapping for many
    // blocks of the engine's host side; a megabyte keeps those in the arenas.
    int constexpr MappedBlockBytes = 1024 * 1024;
    int constexpr KeptTopBytes = 1024 * 1024;
}

void AllocatorBounds::boundArenas()
{
    ::mallopt(M_ARENA_MAX, static_cast<int>(MaxArenas));
}

void AllocatorBounds::keepFreedMemoryShort()
{
    ::mallopt(M_MMAP_THRESHOLD, MappedBlockBytes);
    ::mallopt(M_TRIM_THRESHOLD, KeptTopBytes);
    boundArenas();
}
