/*
 * Flattens a phenotype into the two lists that the preview draws, copying field by field and
 * keeping the order of cells and connections.
 */
#include "PreviewDescConversion.h"

PreviewDesc convertToPreviewDesc(Phenotype const& phenotype)
{
    PreviewDesc result;
    result.cells.reserve(phenotype._cells.size());
    for (auto const& cell : phenotype._cells) {
        result.cells.emplace_back(CellPreviewDesc{
            .id = cell._id,
            .pos = cell._pos,
            .color = cell._color,
            .isDimmed = cell._inactive,
            .geneIndex = cell._geneIndex,
            .nodeIndex = cell._nodeIndex,
            .cellType = cell._cellType,
            .signals = cell._signals,
            .highlight = cell._highlightIntensity,
            .memory = cell._memory,
            .number = cell._constructedGeneIndex});
    }
    result.connections.reserve(phenotype._connections.size());
    for (auto const& connection : phenotype._connections) {
        // Each connection brings its own end positions, so drawing it needs no cell lookup. The
        // weights stay paired with their ends: _weight1 belongs to the arrowhead at _pos1,
        // _weight2 to the one at _pos2.
        result.connections.emplace_back(ConnectionPreviewDesc{
            .pos1 = connection._pos1,
            .pos2 = connection._pos2,
            .isDimmed = connection._inactive,
            .arrowAtPos1 = connection._weight1,
            .arrowAtPos2 = connection._weight2});
    }
    return result;
}
