#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <imgui.h>

#include "Gui/Widgets/PreviewViewport.h"

#include "PreviewDesc.h"

struct PreviewDescViewParameters
{
    float lineWidth = 1.0f;  // before the content scale
    float cellSize = 1.0f;   // factor of the cell radius, also its minimum in unscaled pixels
    bool showFront = false;
    bool showNumbers = false;
    int32_t labelMode = 0;  // 0 no labels, 1 node index, any other value the cell-type name
    std::optional<int32_t> selectedGene{};
    std::optional<int32_t> selectedNode{};  // within the selected gene
    std::optional<uint64_t> selectedCellId{};
};

class _PreviewDescView;
using PreviewDescView = std::shared_ptr<_PreviewDescView>;

// Draws creatures into a Dear ImGui draw list: cells as circles in their colours, connections with optional
// arrowheads, and on demand the front marker, highlights of the selected gene, node and cell, labels and
// number tags. Details appear only when zoomed in far enough. Main thread only.
class _PreviewDescView
{
public:
    static PreviewDescView create();

    void draw(ImDrawList* drawList, PreviewDesc const& desc, PreviewViewport const& viewport, PreviewDescViewParameters const& parameters);

    // All creatures side by side in the area at one common zoom, the largest first.
    void drawList(ImDrawList* drawList, std::vector<PreviewDesc> const& descs, ImVec2 const& areaPos, ImVec2 const& areaSize);

private:
    _PreviewDescView() = default;

    void drawFront(ImDrawList* drawList, PreviewDesc const& desc, PreviewViewport const& viewport, float scale);

    // World units; kept while the creature's size stays within a quarter of it, so that the front circle
    // does not jump while a creature in a running sandbox moves a little.
    float _frontRadius = 0;
    bool _hasFrontRadius = false;
};
