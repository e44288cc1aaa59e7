#pragma once

#include <cstdint>

// Shape into which the chain of cells of a gene is folded (stored as the gene's signed 32-bit _shape).
using GeneShape = int32_t;
enum GeneShape_ : int32_t
{
    GeneShape_Segment,
    GeneShape_Triangle,
    GeneShape_Rectangle,
    GeneShape_Hexagon,
    GeneShape_Tube,
    GeneShape_LargeLolli,
    GeneShape_SmallLolli,
    GeneShape_Zigzag
};
