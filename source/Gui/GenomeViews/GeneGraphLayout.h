#pragma once

#include <optional>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Description/GenomeDesc.h"
#include "Data/Description/GenomeIssue.h"

// One arrow of the gene network: the constructors of one gene that build another (or the same) gene, with
// the issues that concern those constructors, in the order of the genome's issues.
struct GeneGraphEdge
{
    int geneIndex = 0;
    int referencedGeneIndex = 0;
    std::vector<int> nodeIndices;
    bool separation = false;
    std::vector<GenomeIssue> issues = {};
};

// The layered layout of the gene network: rows by construction distance from the root gene, unreachable
// genes in one extra row, each row ordered by one top-down pass of averaged predecessor positions. All
// lengths are screen pixels, positions relative to the canvas origin. Computed anew in every frame.
struct GeneGraphLayout
{
    std::vector<GeneGraphEdge> edges;
    std::vector<int> levels;             // per gene
    std::vector<std::vector<int>> rows;  // gene indices per level, in drawing order
    float boxWidth = 0;
    float boxHeight = 0;
    std::vector<RealVector2D> positions;  // top-left corner of each gene's box
    float contentWidth = 0;
    float canvasWidth = 0;
    float canvasHeight = 0;
};

namespace GeneGraphLayoutService
{
    int const NumPathSegments = 32;

    std::vector<GeneGraphEdge> calcEdges(GenomeDesc const& genome, std::vector<GenomeIssue> const& issues);

    // contentScale: the interface's content scale; fontSize: the current font size in pixels.
    GeneGraphLayout calcLayout(GenomeDesc const& genome, std::vector<GenomeIssue> const& issues, float contentScale, float fontSize);

    // The sampled Bezier curve of an edge (NumPathSegments + 1 points) between the boxes placed at origin;
    // the last point is the arrow tip.
    std::vector<RealVector2D> calcEdgePath(GeneGraphLayout const& layout, GeneGraphEdge const& edge, RealVector2D const& origin, float contentScale);
}
