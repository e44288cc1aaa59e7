/*
 * Builds, hit-tests, draws and then reacts to the gene graph anew in each frame. process opens a
 * scrollable child window, and processGraph fills a FrameState with the layout, the arrow curves
 * in screen coordinates and the hovered element. The drawing, click and tooltip steps then read
 * that state, so they agree on what lies under the mouse. An arrow has the same index in
 * layout.edges and in paths, and hoveredEdge is such an index. Only processClick writes to the
 * tab's edit data, and it runs after drawing, so a new selection becomes visible in the next
 * frame.
 */
#include "GeneGraphView.h"

#include <algorithm>
#include <cmath>

#include "Base/StringHelper.h"
#include "Gui/Widgets/KivoGui.h"

#include "Gui/Areas/GenomeEditorServices.h"
#include "ViewScale.h"

namespace
{
    ImVec2 toImVec2(RealVector2D const& value)
    {
        return {value.x, value.y};
    }

    bool contains(std::vector<int> const& values, int value)
    {
        return std::find(values.begin(), values.end(), value) != values.end();
    }

    // Projects the point onto the line through start and end and clamps the result to the segment.
    // For the segment (0,0) to (10,0), the point (5,3) gives t = 50/100 = 0.5 and the distance 3;
    // the point (13,4) gives t = 1.3, clamped to 1, and the distance 5 to the end point.
    float distanceToSegment(RealVector2D const& point, RealVector2D const& start, RealVector2D const& end)
    {
        auto dx = end.x - start.x;
        auto dy = end.y - start.y;
        auto lengthSquared = dx * dx + dy * dy;
        // A segment of zero length would divide by zero; t = 0 makes it count as its start point.
        auto t = lengthSquared > 0 ? std::clamp(((point.x - start.x) * dx + (point.y - start.y) * dy) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        auto nearestX = start.x + t * dx - point.x;
        auto nearestY = start.y + t * dy - point.y;
        return std::sqrt(nearestX * nearestX + nearestY * nearestY);
    }

    // Returns where the UTF-8 character that ends before end begins, by stepping back over
    // continuation bytes (binary 10xxxxxx). For the bytes 61 c3 a9 and end = 3 it skips a9 and
    // returns 1, the position of c3. end must be at least 1, because end - 1 is unsigned and would
    // wrap around.
    size_t previousCharacterStart(std::string const& text, size_t end)
    {
        auto position = end - 1;
        while (position > 0 && (static_cast<unsigned char>(text[position]) & 0xc0) == 0x80) {
            --position;
        }
        return position;
    }
}

void GeneGraphView::process(GenomeTabEditData const& editData)
{
    if (ImGui::BeginChild("GeneGraph", {0, 0}, false, ImGuiWindowFlags_HorizontalScrollbar) && !editData->genome._genes.empty()) {
        processGraph(editData);
    }
    // ImGui requires EndChild after BeginChild whatever that returned, so this stays outside the
    // condition.
    ImGui::EndChild();
}

// Drops one character at a time from the end and measures each candidate together with its dots.
// If every byte were 1 wide, "abcdef" with maxWidth 5 would go through "abcde...", "abcd..." and
// "abc..." and end at "ab...".
std::string GeneGraphView::shortenName(std::string const& name, float maxWidth, std::function<float(std::string const&)> const& measure)
{
    if (measure(name) <= maxWidth) {
        return name;
    }
    auto length = name.size();
    while (length > 0) {
        length = previousCharacterStart(name, length);
        auto candidate = name.substr(0, length) + "...";
        // With length 0 the candidate is only the dots; the loop then ends and they are returned
        // even if they are wider than maxWidth.
        if (length > 0 && measure(candidate) <= maxWidth) {
            return candidate;
        }
    }
    return "...";
}

// A path with fewer than two points has no segment and gives the largest float, which calcHover
// treats as out of reach.
float GeneGraphView::calcDistanceToPath(RealVector2D const& point, std::vector<RealVector2D> const& path)
{
    auto result = std::numeric_limits<float>::max();
    for (size_t index = 0; index + 1 < path.size(); ++index) {
        result = std::min(result, distanceToSegment(point, path[index], path[index + 1]));
    }
    return result;
}

// The order matters: the layout gives the canvas size, the canvas gives the origin, the origin
// gives the paths, and the hover test needs the paths.
void GeneGraphView::processGraph(GenomeTabEditData const& editData)
{
    auto contentScale = scaled(1.0f);
    FrameState state;
    state.layout = GeneGraphLayoutService::calcLayout(editData->genome, editData->genomeIssues, contentScale, ImGui::GetFontSize());
    auto const& layout = state.layout;

    auto available = ImGui::GetContentRegionAvail();
    // Centres the content rather than the canvas, but shifts no further than the canvas still
    // fits. With 1000 available, a content width of 600 and a canvas width of 900, centring asks
    // for 200 and the limit allows 100. A canvas wider than the region gets offset 0 and is
    // scrolled.
    auto offsetX = std::min(std::max((available.x - layout.contentWidth) / 2, 0.0f), std::max(available.x - layout.canvasWidth, 0.0f));
    auto offsetY = std::max((available.y - layout.canvasHeight) / 2, 0.0f);
    auto cursor = ImGui::GetCursorPos();
    ImGui::SetCursorPos({cursor.x + offsetX, cursor.y + offsetY});
    // Read before the button is submitted, since that moves the cursor on. Screen coordinates
    // already include the scroll position, so everything drawn relative to the origin scrolls
    // along.
    state.origin = ImGui::GetCursorScreenPos();
    // The one item that covers the whole canvas: it gives the child window its scrollable extent
    // and receives the mouse for all boxes and arrows. The two queries below refer to the last
    // submitted item and must follow it directly.
    ImGui::InvisibleButton("##canvas", {layout.canvasWidth, layout.canvasHeight});
    auto canvasHovered = ImGui::IsItemHovered();
    auto canvasClicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);

    RealVector2D origin{state.origin.x, state.origin.y};
    for (auto const& edge : layout.edges) {
        state.paths.emplace_back(GeneGraphLayoutService::calcEdgePath(layout, edge, origin, contentScale));
    }
    state.removedGenes = getRemovedGenes(editData->genomeIssues);
    // While a gene is selected, selectedNode stays empty, so that a node remembered for that gene
    // does not highlight an arrow.
    if (editData->selectionKind == SelectionKind::Node) {
        state.selectedNode = editData->getSelectedNodeIndex();
    }
    calcHover(state, canvasHovered);

    // Arrows go first so that the boxes cover them where they overlap.
    drawEdges(state, *editData);
    drawBoxes(state, *editData);
    if (canvasClicked) {
        processClick(state, *editData);
    }
    processTooltip(state, *editData);
}

// Sets at most one of hoveredGene and hoveredEdge. Boxes are tested first and win over arrows that
// pass near or behind them.
void GeneGraphView::calcHover(FrameState& state, bool canvasHovered) const
{
    if (!canvasHovered) {
        return;
    }
    auto const& layout = state.layout;
    auto mouse = ImGui::GetIO().MousePos;
    for (size_t gene = 0; gene < layout.positions.size(); ++gene) {
        auto left = state.origin.x + layout.positions[gene].x;
        auto top = state.origin.y + layout.positions[gene].y;
        if (mouse.x >= left && mouse.x < left + layout.boxWidth && mouse.y >= top && mouse.y < top + layout.boxHeight) {
            state.hoveredGene = static_cast<int>(gene);
            return;
        }
    }
    auto nearest = std::numeric_limits<float>::max();
    for (size_t edge = 0; edge < state.paths.size(); ++edge) {
        auto distance = calcDistanceToPath({mouse.x, mouse.y}, state.paths[edge]);
        if (distance < nearest) {
            nearest = distance;
            state.hoveredEdge = static_cast<int>(edge);
        }
    }
    // An arrow counts as hovered only within 5 scaled pixels. Without arrows, nearest is still the
    // largest float and the reset does no harm.
    if (nearest >= scaled(5.0f)) {
        state.hoveredEdge.reset();
    }
}

void GeneGraphView::drawEdges(FrameState const& state, _GenomeTabEditData const& editData) const
{
    auto const& colors = GuiStyleService::get().colors();
    auto drawList = ImGui::GetWindowDrawList();
    auto const& edges = state.layout.edges;
    for (size_t index = 0; index < edges.size(); ++index) {
        auto const& edge = edges[index];
        auto mostSevere = GenomeEditorServices::get().getMostSevereIssue(edge.issues);
        // Node indices count within one gene, so the gene has to match as well as the node.
        auto selected = editData.selectionKind == SelectionKind::Node && editData.selectedGeneIndex == edge.geneIndex && state.selectedNode
            && contains(edge.nodeIndices, *state.selectedNode);

        // An issue colour takes precedence over the selection, and the selection over the muted
        // colour of removed genes. A selected arrow with an issue is still recognisable by its
        // thickness.
        ImColor color = colors.geneGraphEdgeColor;
        if (mostSevere) {
            color = GenomeEditorServices::get().getIssueColor(*mostSevere);
        } else if (selected) {
            color = colors.accentColor;
        } else if (state.removedGenes.contains(edge.geneIndex) || state.removedGenes.contains(edge.referencedGeneIndex)) {
            color = colors.mutedTextColor;
        }
        auto thickness = scaled(1.3f);
        if (selected || (state.hoveredEdge && *state.hoveredEdge == static_cast<int>(index))) {
            thickness = scaled(2.4f);
        }

        auto const& path = state.paths[index];
        auto tip = path.back();
        auto headLength = scaled(10.0f);
        std::optional<size_t> headStart;
        // Walks back from the tip to the first sample that is at least a head length away in a
        // straight line. The curve is cut there and continued straight to the base of the head, so
        // that the line does not show beside the point of the arrow. The decrement inside the
        // condition lets the unsigned index reach 0 without wrapping.
        for (size_t point = path.size(); point-- > 0;) {
            auto dx = tip.x - path[point].x;
            auto dy = tip.y - path[point].y;
            if (std::sqrt(dx * dx + dy * dy) >= headLength) {
                headStart = point;
                break;
            }
        }
        std::vector<ImVec2> points;
        // The whole curve is shorter than the head, so it is drawn as a plain line without one.
        if (!headStart) {
            for (auto const& point : path) {
                points.emplace_back(toImVec2(point));
            }
            drawPath(drawList, points, color, thickness, edge.separation);
            continue;
        }
        auto const& p = path[*headStart];
        auto length = std::sqrt((tip.x - p.x) * (tip.x - p.x) + (tip.y - p.y) * (tip.y - p.y));
        // Unit direction of the head; length is at least headLength here. With p = (0,0), tip =
        // (0,20) and a head length of 10, u is (0,1) and base is (0,10). The triangle's other
        // corners lie half a head width to either side of base, perpendicular to u.
        ImVec2 u{(tip.x - p.x) / length, (tip.y - p.y) / length};
        ImVec2 base{tip.x - u.x * headLength, tip.y - u.y * headLength};
        for (size_t point = 0; point <= *headStart; ++point) {
            points.emplace_back(toImVec2(path[point]));
        }
        points.emplace_back(base);
        drawPath(drawList, points, color, thickness, edge.separation);
        auto halfWidth = scaled(9.0f) / 2;
        drawList->AddTriangleFilled(
            toImVec2(tip), {base.x - u.y * halfWidth, base.y + u.x * halfWidth}, {base.x + u.y * halfWidth, base.y - u.x * halfWidth}, color);
    }
}

void GeneGraphView::drawBoxes(FrameState const& state, _GenomeTabEditData const& editData) const
{
    auto const& colors = GuiStyleService::get().colors();
    auto drawList = ImGui::GetWindowDrawList();
    auto const& layout = state.layout;
    auto rounding = scaled(3.0f);
    auto margin = scaled(4.0f);
    auto fontSize = ImGui::GetFontSize();

    for (size_t index = 0; index < layout.positions.size(); ++index) {
        auto gene = static_cast<int>(index);
        ImVec2 min{state.origin.x + layout.positions[index].x, state.origin.y + layout.positions[index].y};
        ImVec2 max{min.x + layout.boxWidth, min.y + layout.boxHeight};
        // A genome of tens of thousands of genes has most boxes out of view, and each looks its issues up.
        if (!ImGui::IsRectVisible(min, max)) {
            continue;
        }
        auto hovered = state.hoveredGene == gene;
        ImColor fill = gene == 0 ? (hovered ? colors.rootGeneBoxFillHoveredColor : colors.rootGeneBoxFillColor)
                                 : (hovered ? colors.geneBoxFillHoveredColor : colors.geneBoxFillColor);
        drawList->AddRectFilled(min, max, fill, rounding);

        ImColor border = colors.geneBoxBorderColor;
        ImColor label = colors.geneBoxLabelColor;
        auto borderThickness = scaled(1.0f);
        // A removed gene gets the warning colour whatever its issues are; they are looked up only
        // for the other genes.
        if (state.removedGenes.contains(gene)) {
            border = label = colors.warningTextColor;
            borderThickness = scaled(1.5f);
        } else if (auto mostSevere = GenomeEditorServices::get().getMostSevereIssue(getGenomeIssuesOfGene(editData.genomeIssues, gene))) {
            border = label = GenomeEditorServices::get().getIssueColor(*mostSevere);
            borderThickness = scaled(1.5f);
        }
        drawList->AddRect(min, max, border, rounding, 0, borderThickness);

        // The selection frame lies outside the box, so the border colour for issues or removal
        // remains visible. The rounding grows by the same amount to keep the corners parallel.
        if (editData.selectedGeneIndex == gene) {
            auto grow = scaled(2.5f);
            drawList->AddRect({min.x - grow, min.y - grow}, {max.x + grow, max.y + grow}, colors.accentColor, rounding + grow, 0, scaled(1.5f));
        }

        auto title = "Gene " + std::to_string(gene);
        drawList->AddText({min.x + margin, min.y + margin}, label, title.c_str());
        auto const& name = editData.genome._genes[index]._name;
        if (!name.empty()) {
            // The name may use the box width less a margin on both sides, measured in the current
            // font.
            auto shown = shortenName(name, layout.boxWidth - 2 * margin, [](std::string const& text) { return ImGui::CalcTextSize(text.c_str()).x; });
            drawList->AddText({min.x + margin, min.y + margin + fontSize}, colors.mutedTextColor, shown.c_str());
        }
    }
}

void GeneGraphView::processClick(FrameState const& state, _GenomeTabEditData& editData) const
{
    if (state.hoveredGene) {
        editData.selectedGeneIndex = *state.hoveredGene;
        editData.selectionKind = SelectionKind::Gene;
        return;
    }
    if (!state.hoveredEdge) {
        return;
    }
    auto const& edge = state.layout.edges[*state.hoveredEdge];
    // Has to be set before setSelectedNodeIndex, which stores the node under the currently
    // selected gene.
    editData.selectedGeneIndex = edge.geneIndex;
    // Relies on an edge having at least one constructor node. The first is the default, replaced
    // by the node of the most severe issue if that node belongs to this edge. With nodes 2 and 5
    // and the worst issue at 5, the click selects 5; without issues it selects 2.
    auto node = edge.nodeIndices.front();
    if (auto mostSevere = GenomeEditorServices::get().getMostSevereIssue(edge.issues);
        mostSevere && mostSevere->_nodeIndex && contains(edge.nodeIndices, *mostSevere->_nodeIndex)) {
        node = *mostSevere->_nodeIndex;
    }
    editData.setSelectedNodeIndex(node);
    editData.selectionKind = SelectionKind::Node;
}

void GeneGraphView::processTooltip(FrameState const& state, _GenomeTabEditData const& editData) const
{
    std::string text;
    if (state.hoveredGene) {
        text = getGeneTooltip(*state.hoveredGene, editData);
    } else if (state.hoveredEdge) {
        text = getEdgeTooltip(state.layout.edges[*state.hoveredEdge], editData);
    } else {
        return;
    }
    KivoGui::Tooltip({.text = text, .delayed = true, .hoverFlags = ImGuiHoveredFlags_AllowWhenDisabled});
}

// Gives, for example, "Gene 0 (Head), root gene" for a root gene named Head, followed by a blank
// line and the issue texts if there are any.
std::string GeneGraphView::getGeneTooltip(int gene, _GenomeTabEditData const& editData) const
{
    auto result = "Gene " + std::to_string(gene);
    auto const& name = editData.genome._genes.at(gene)._name;
    if (!name.empty()) {
        result += " (" + name + ")";
    }
    if (gene == 0) {
        result += ", root gene";
    }
    auto issues = getGenomeIssuesOfGene(editData.genomeIssues, gene);
    if (!issues.empty()) {
        result += "\n\n" + GenomeEditorServices::get().getIssuesText(issues, editData.genome);
    }
    return result;
}

std::string GeneGraphView::getEdgeTooltip(GeneGraphEdge const& edge, _GenomeTabEditData const& editData) const
{
    auto result = "Gene " + std::to_string(edge.geneIndex) + " constructs gene " + std::to_string(edge.referencedGeneIndex);
    result += edge.nodeIndices.size() == 1 ? "\nConstructor in node " : "\nConstructors in nodes ";
    result += StringHelper::joinIntegers(edge.nodeIndices);
    if (edge.separation) {
        result += ", with separation";
    }
    if (!edge.issues.empty()) {
        result += "\n\n" + GenomeEditorServices::get().getIssuesText(edge.issues, editData.genome);
    }
    return result;
}

void GeneGraphView::drawPath(ImDrawList* drawList, std::vector<ImVec2> const& points, ImColor const& color, float thickness, bool dashed) const
{
    if (!dashed) {
        drawList->AddPolyline(points.data(), static_cast<int>(points.size()), color, 0, thickness);
        return;
    }
    // Dashes are made of whole segments.
    auto dashLength = scaled(4.0f);
    float lengthBefore = 0;
    for (size_t index = 0; index + 1 < points.size(); ++index) {
        auto const& start = points[index];
        auto const& end = points[index + 1];
        // A segment is drawn if it starts in the first half of a period of two dash lengths. With
        // dashes of 4 and segments of 3, the starts 0, 3, 6, 9 and 12 fall at 0, 3, 6, 1 and 4
        // within the period of 8, so the first, second and fourth are drawn.
        if (std::fmod(lengthBefore, 2 * dashLength) < dashLength) {
            drawList->AddLine(start, end, color, thickness);
        }
        // Skipped segments count too; otherwise the pattern would never leave a gap.
        lengthBefore += std::sqrt((end.x - start.x) * (end.x - start.x) + (end.y - start.y) * (end.y - start.y));
    }
}
