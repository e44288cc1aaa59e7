/*
 * Lays out the genes of a genome as boxes in rows and computes the curves that connect them.
 * References between genes become edges carrying the issues that concern them, and gene depths
 * become row numbers. Rows are then filled from top to bottom, each ordered by the positions
 * already given to the rows above. calcEdgePath works on a finished layout and must get the
 * content scale that layout was made with, since box sizes and loop room are scaled separately.
 */
#include "GeneGraphLayout.h"

#include <algorithm>
#include <limits>

#include "Data/Description/GenomeDescInfoService.h"

namespace
{
    // These lengths are unscaled; calcLayout and calcEdgePath multiply them by the content scale.
    float const BoxWidth = 96;
    float const BoxMargin = 4;
    float const BoxSpacingX = 16;
    float const RowSpacing = 32;
    float const CanvasMargin = 10;
    float const LoopRoom = 14;  // beside and below the boxes for self-loops, upward edges and same-row edges

    bool contains(std::vector<int> const& values, int value)
    {
        return std::find(values.begin(), values.end(), value) != values.end();
    }

    // Issues of three kinds name the one constructor they are about; the others list their nodes.
    bool concernsEdge(GenomeIssue const& issue, GeneGraphEdge const& edge)
    {
        if (issue._geneIndex != edge.geneIndex) {
            return false;
        }
        if (issue._type == GenomeIssueType_CycleAvoidingRootGene || issue._type == GenomeIssueType_TooManyGenesWithSeparation
            || issue._type == GenomeIssueType_ConstructsRemovedGene) {
            return issue._nodeIndex.has_value() && contains(edge.nodeIndices, *issue._nodeIndex);
        }
        // One node in common is enough, so an issue that lists several nodes can appear on more
        // than one edge.
        return std::any_of(issue._nodeIndices.begin(), issue._nodeIndices.end(), [&](int nodeIndex) { return contains(edge.nodeIndices, nodeIndex); });
    }

    // A gene's row is its depth. Genes without a depth share one extra row below the deepest:
    // depths 0, 1, none give rows 0, 1, 2.
    std::vector<int> calcLevels(GenomeDesc const& genome)
    {
        auto depths = GenomeDescInfoService::get().getGeneDepths(genome);
        int deepest = 0;
        for (auto const& depth : depths) {
            if (depth) {
                deepest = std::max(deepest, *depth);
            }
        }
        std::vector<int> result;
        result.reserve(depths.size());
        for (auto const& depth : depths) {
            result.emplace_back(depth ? *depth : deepest + 1);
        }
        return result;
    }

    // Point on a cubic Bézier curve. The four weights add up to 1; t = 0 gives p0, t = 1 gives p3,
    // and t = 0.5 weighs the points 1/8, 3/8, 3/8, 1/8.
    RealVector2D pointOnCubic(RealVector2D const& p0, RealVector2D const& p1, RealVector2D const& p2, RealVector2D const& p3, float t)
    {
        auto u = 1 - t;
        auto a = u * u * u;
        auto b = 3 * u * u * t;
        auto c = 3 * u * t * t;
        auto d = t * t * t;
        return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
    }
}

std::vector<GeneGraphEdge> GeneGraphLayoutService::calcEdges(GenomeDesc const& genome, std::vector<GenomeIssue> const& issues)
{
    std::vector<GeneGraphEdge> result;
    for (auto const& reference : GenomeDescInfoService::get().getGeneReferences(genome)) {
        GeneGraphEdge edge{
            .geneIndex = reference._fromGeneIndex,
            .referencedGeneIndex = reference._toGeneIndex,
            .nodeIndices = {reference._nodeIndices.begin(), reference._nodeIndices.end()},
            .separation = reference._separation};
        for (auto const& issue : issues) {
            if (concernsEdge(issue, edge)) {
                edge.issues.emplace_back(issue);
            }
        }
        result.emplace_back(std::move(edge));
    }
    return result;
}

GeneGraphLayout GeneGraphLayoutService::calcLayout(GenomeDesc const& genome, std::vector<GenomeIssue> const& issues, float contentScale, float fontSize)
{
    GeneGraphLayout result;
    result.edges = calcEdges(genome, issues);
    result.levels = calcLevels(genome);
    auto numGenes = static_cast<int>(genome._genes.size());
    // Levels count from 0, hence the + 1. Without genes there is no maximum to dereference, so the
    // row count is set to 0 directly.
    auto numRows = numGenes > 0 ? *std::max_element(result.levels.begin(), result.levels.end()) + 1 : 0;
    result.rows.resize(numRows);
    for (int gene = 0; gene < numGenes; ++gene) {
        result.rows[result.levels[gene]].emplace_back(gene);
    }

    auto s = [contentScale](float value) { return value * contentScale; };
    result.boxWidth = s(BoxWidth);
    // Room for two lines of text with a margin above and below. The font size is not multiplied by
    // the content scale here.
    result.boxHeight = 2 * fontSize + 2 * s(BoxMargin);
    auto rowWidth = [&](size_t numBoxes) {
        // The zero case is separate because numBoxes - 1 is unsigned and would wrap around. Three
        // boxes at scale 1 take 3 * 96 + 2 * 16 = 320.
        return numBoxes == 0 ? 0.0f : static_cast<float>(numBoxes) * result.boxWidth + static_cast<float>(numBoxes - 1) * s(BoxSpacingX);
    };
    float widestRow = 0;
    for (auto const& row : result.rows) {
        widestRow = std::max(widestRow, rowWidth(row.size()));
    }

    // Predecessors in upper rows, one per edge; self-loops and edges from the same or lower rows do not count.
    std::vector<std::vector<int>> upperPredecessors(numGenes);
    for (auto const& edge : result.edges) {
        // Strictly upper rows only, so the centre of each predecessor is known by the time its
        // successor's row is placed.
        if (result.levels[edge.geneIndex] < result.levels[edge.referencedGeneIndex]) {
            upperPredecessors[edge.referencedGeneIndex].emplace_back(edge.geneIndex);
        }
    }

    result.positions.resize(numGenes);
    std::vector<float> centerX(numGenes, 0.0f);
    // The order from top to bottom matters: sorting a row reads centerX of the rows above it.
    for (int level = 0; level < numRows; ++level) {
        auto& row = result.rows[level];
        std::vector<std::pair<float, int>> keys;
        keys.reserve(row.size());
        for (auto gene : row) {
            auto const& predecessors = upperPredecessors[gene];
            // A gene without upper predecessors goes to the right end of its row. Equal keys are
            // ordered by gene index, the second part of the pair.
            auto key = std::numeric_limits<float>::max();
            if (!predecessors.empty()) {
                float sum = 0;
                for (auto predecessor : predecessors) {
                    sum += centerX[predecessor];
                }
                // The mean centre of the predecessors: with centres at 100 and 300 the gene is
                // sorted in at 200. This decides the order in the row, not the final position.
                key = sum / static_cast<float>(predecessors.size());
            }
            keys.emplace_back(key, gene);
        }
        std::sort(keys.begin(), keys.end());

        // Centres the row below the widest one. With a widest row of 320, a single box of 96
        // starts at 10 + (320 - 96) / 2 = 122.
        auto x0 = s(CanvasMargin) + (widestRow - rowWidth(row.size())) / 2;
        for (size_t k = 0; k < keys.size(); ++k) {
            auto gene = keys[k].second;
            // The row takes on the sorted order, so result.rows lists the genes from left to
            // right.
            row[k] = gene;
            RealVector2D position{
                x0 + static_cast<float>(k) * (result.boxWidth + s(BoxSpacingX)),
                s(CanvasMargin) + static_cast<float>(level) * (result.boxHeight + s(RowSpacing))};
            result.positions[gene] = position;
            centerX[gene] = position.x + result.boxWidth / 2;
        }
    }

    result.contentWidth = widestRow + 2 * s(CanvasMargin);
    // The additional width is on the right, where self-loops and upward edges bulge out.
    result.canvasWidth = result.contentWidth + 3 * s(LoopRoom);
    // There is one gap fewer than rows, so one spacing is taken off. Two rows with boxes 34 high
    // at scale 1 need 2 * 66 - 32 + 20 + 28 = 148.
    result.canvasHeight = static_cast<float>(numRows) * (result.boxHeight + s(RowSpacing)) - s(RowSpacing) + 2 * s(CanvasMargin) + 2 * s(LoopRoom);
    return result;
}

// Returns points from the referencing gene's box to the referenced one, shifted by origin. The row
// relation of the two genes selects the shape of the curve. The at() calls throw if a gene index
// is not part of the layout.
std::vector<RealVector2D>
GeneGraphLayoutService::calcEdgePath(GeneGraphLayout const& layout, GeneGraphEdge const& edge, RealVector2D const& origin, float contentScale)
{
    auto s = LoopRoom * contentScale;
    auto h = layout.boxHeight;
    struct Box
    {
        float left, right, top, bottom, centerX;
    };
    auto boxOf = [&](int gene) {
        auto const& position = layout.positions.at(gene);
        auto left = origin.x + position.x;
        auto top = origin.y + position.y;
        return Box{left, left + layout.boxWidth, top, top + h, left + layout.boxWidth / 2};
    };
    auto from = boxOf(edge.geneIndex);
    auto to = boxOf(edge.referencedGeneIndex);
    auto fromLevel = layout.levels.at(edge.geneIndex);
    auto toLevel = layout.levels.at(edge.referencedGeneIndex);

    RealVector2D p0, p1, p2, p3;
    if (edge.geneIndex == edge.referencedGeneIndex) {
        // A self-loop leaves the right side at 30 % of the height and returns at 70 %. The control
        // points lie 2 * s outside, but the curve reaches just three quarters of that, 21 at scale
        // 1.
        p0 = {from.right, from.top + 0.3f * h};
        p1 = {from.right + 2 * s, from.top - 0.5f * s};
        p2 = {from.right + 2 * s, from.bottom + 0.5f * s};
        p3 = {from.right, from.top + 0.7f * h};
    } else if (toLevel > fromLevel) {
        // Control points halfway down the gap, straight below the start and above the end, make
        // the curve leave and arrive vertically.
        auto d = (to.top - from.bottom) / 2;
        p0 = {from.centerX, from.bottom};
        p3 = {to.centerX, to.top};
        p1 = {p0.x, p0.y + d};
        p2 = {p3.x, p3.y - d};
    } else if (toLevel == fromLevel) {
        // Edges within a row hang below the boxes. They dip by 1.5 * s, 21 at scale 1, which stays
        // within the row spacing of 32.
        p0 = {from.centerX, from.bottom};
        p3 = {to.centerX, to.bottom};
        p1 = {p0.x, p0.y + 2 * s};
        p2 = {p3.x, p3.y + 2 * s};
    } else {
        // An upward edge swings out to the right of both boxes, so it is kept apart from the
        // downward edges between top and bottom sides.
        auto m = std::max(from.right, to.right) + 2 * s;
        p0 = {from.right, from.top + h / 2};
        p3 = {to.right, to.top + h / 2};
        p1 = {m, p0.y};
        p2 = {m, p3.y};
    }

    std::vector<RealVector2D> result;
    result.reserve(NumPathSegments + 1);
    // Both ends are included, which makes one point more than segments. The cast comes before the
    // division, as an integer division would give 0 for each k below NumPathSegments.
    for (int k = 0; k <= NumPathSegments; ++k) {
        result.emplace_back(pointOnCubic(p0, p1, p2, p3, static_cast<float>(k) / NumPathSegments));
    }
    return result;
}
