#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <imgui.h>

#include "Base/Vector2D.h"

#include "GeneGraphLayout.h"
#include "GenomeTabEditData.h"

// The "Gene network" view of a genome tab: one box per gene and one arrow per pair of genes joined by
// constructors, with issues, removed genes and the selection marked. A click selects a gene, or the
// constructor node behind an arrow, in the tab's edit data. Keeps nothing between frames.
class GeneGraphView
{
public:
    void process(GenomeTabEditData const& editData);

    // Longest prefix of whole UTF-8 characters that fits into maxWidth with "..." appended; the whole name
    // when it fits.
    static std::string shortenName(std::string const& name, float maxWidth, std::function<float(std::string const&)> const& measure);
    // Distance from a point to the nearest of the path's segments.
    static float calcDistanceToPath(RealVector2D const& point, std::vector<RealVector2D> const& path);

private:
    struct FrameState
    {
        GeneGraphLayout layout;
        ImVec2 origin;
        std::vector<std::vector<RealVector2D>> paths;
        std::optional<int> hoveredGene;
        std::optional<int> hoveredEdge;
        std::set<int32_t> removedGenes;
        std::optional<int> selectedNode;
    };

    void processGraph(GenomeTabEditData const& editData);
    void calcHover(FrameState& state, bool canvasHovered) const;
    void drawEdges(FrameState const& state, _GenomeTabEditData const& editData) const;
    void drawBoxes(FrameState const& state, _GenomeTabEditData const& editData) const;
    void processClick(FrameState const& state, _GenomeTabEditData& editData) const;
    void processTooltip(FrameState const& state, _GenomeTabEditData const& editData) const;
    std::string getGeneTooltip(int gene, _GenomeTabEditData const& editData) const;
    std::string getEdgeTooltip(GeneGraphEdge const& edge, _GenomeTabEditData const& editData) const;

    void drawPath(ImDrawList* drawList, std::vector<ImVec2> const& points, ImColor const& color, float thickness, bool dashed) const;
};
