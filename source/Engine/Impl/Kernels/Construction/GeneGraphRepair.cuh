#pragma once

#include <cstdint>

struct Genome;

// A mutated genome that awaits its repairs, with their work memory: the mutation reserves it, so that a
// genome whose repairs would find no memory is never installed. Every repair starts again at the beginning
// of the memory.
struct GeneGraphRepair
{
    Genome* genome;
    int32_t* scratch;
};
