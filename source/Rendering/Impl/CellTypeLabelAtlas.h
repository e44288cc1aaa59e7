#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImFont;

// The label texts of the cell-type overlay rasterised into one RGBA picture: row k (20 pixels, from the top)
// holds label k, the 14 cell type names followed by "Solid", "Fluid" and "Free Cell". White text with a black
// shadow one pixel to the right and down, at a font height of 16 pixels; everything else is transparent.
namespace CellTypeLabelAtlas
{
    constexpr int Size = 512;
    constexpr int RowHeight = 20;

    std::vector<std::string> getLabels();

    // Throws KivoException "CHECK failed with expression: glyph" for a byte without glyph and without fallback.
    std::vector<uint8_t> rasterize(ImFont& font);
}
