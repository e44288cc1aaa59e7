/*
 * Draws creature previews into a draw list: draw shows one creature through the caller's viewport,
 * and drawList places several in slots, builds a viewport for each and passes it to draw. The
 * layers of a creature are painted from back to front, so the order of the calls in draw decides
 * what covers what. Two factors run through the helpers: zoom decides which details appear, and
 * scale, the zoom times the style's scale, turns world units into pixels. The radius of the front
 * circle is kept between calls to hold the circle steady.
 */
#include "PreviewDescView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Base/Math.h"
#include "Data/Description/DisplayNames.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

#include "PreviewDescLayout.h"

namespace
{
    // Details that would only clutter a zoomed-out preview appear above these zooms.
    constexpr float DetailZoom = 8.0f;
    constexpr float NumberZoom = 16.0f;
    constexpr float LabelZoom = 32.0f;

    struct Hsv
    {
        float h = 0;
        float s = 0;
        float v = 0;
    };
    // Without saturation the hue has no effect, so dimmed cells are the same dark grey whatever
    // their palette colour.
    Hsv const DimmedColor{0, 0, 0.15f};

    using Palette = ColorVector<FloatColorRGB>;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    float contentScale()
    {
        return GuiStyleService::get().scale(1.0f);
    }

    ImU32 toU32(Hsv const& color, float alpha = 1.0f)
    {
        return static_cast<ImU32>(ImColor::HSV(color.h, color.s, color.v, alpha));
    }

    // Read once per drawing step.
    Palette readPalette()
    {
        // Returned by value, so all layers of one draw call use the same colours.
        return SimulationFacade::get()->getSimulationParameters().customizationColors.baseValue;
    }

    Hsv getPaletteColor(Palette const& palette, int32_t colorIndex)
    {
        // An index out of range takes the first or last palette entry instead of reading outside
        // the array.
        auto index = std::clamp(colorIndex, 0, MAX_COLORS - 1);
        Hsv result;
        KivoGui::ConvertRGBtoHSV(Math::toIntColor(palette.values[index]), result.h, result.s, result.v);
        return result;
    }

    Hsv getBaseColor(Palette const& palette, CellPreviewDesc const& cell)
    {
        return cell.isDimmed ? DimmedColor : getPaletteColor(palette, cell.color);
    }

    ImVec2 map(PreviewViewport const& viewport, RealVector2D const& pos)
    {
        return viewport.mapWorldToViewPosition({pos.x, pos.y});
    }

    ImVec2 add(ImVec2 const& a, ImVec2 const& b)
    {
        return {a.x + b.x, a.y + b.y};
    }

    ImVec2 mul(ImVec2 const& a, float factor)
    {
        return {a.x * factor, a.y * factor};
    }

    // Paints discs behind the cells: large ones for the selected gene, then smaller ones for the
    // selected node. These are separate passes, because in a single loop the large disc of a later
    // cell could cover the small disc of its neighbour. A selected node has an effect only
    // together with a selected gene.
    void drawGeneHighlights(
        ImDrawList* drawList,
        PreviewDesc const& desc,
        PreviewViewport const& viewport,
        PreviewDescViewParameters const& parameters,
        Palette const& palette,
        float scale)
    {
        if (!parameters.selectedGene) {
            return;
        }
        for (auto const& cell : desc.cells) {
            if (cell.geneIndex == *parameters.selectedGene) {
                drawList->AddCircleFilled(map(viewport, cell.pos), 0.6f * scale, toU32({0.66f, 0.5f, 0.1f}));
            }
        }
        if (!parameters.selectedNode) {
            return;
        }
        for (auto const& cell : desc.cells) {
            if (cell.geneIndex != *parameters.selectedGene || cell.nodeIndex != *parameters.selectedNode) {
                continue;
            }
            // Only the hue comes from the palette; the fixed saturation and value give the discs
            // of all colours the same strength. A dimmed cell gets a grey of 0.15 * 0.7 = 0.105.
            auto color = cell.isDimmed ? Hsv{DimmedColor.h, DimmedColor.s, DimmedColor.v * 0.7f} : Hsv{getPaletteColor(palette, cell.color).h, 0.5f, 0.4f};
            drawList->AddCircleFilled(map(viewport, cell.pos), 0.4f * scale, toU32(color));
        }
    }

    void drawCells(
        ImDrawList* drawList,
        PreviewDesc const& desc,
        PreviewViewport const& viewport,
        PreviewDescViewParameters const& parameters,
        Palette const& palette,
        float zoom,
        float scale)
    {
        auto zoomedIn = zoom > DetailZoom;
        // Above DetailZoom the cells shrink to make room for the connections, which appear at the
        // same threshold. With a cellSize of 1 the radius falls from 0.5 to 0.15 world units.
        auto radiusFactor = zoomedIn ? 0.15f : 0.5f;
        for (auto const& cell : desc.cells) {
            auto base = getBaseColor(palette, cell);
            // A highlight of 255 becomes 1: the saturation factor drops from 1.2 to 0.96, the
            // value moves a fifth of the way to 1 and the radius grows by half. Zoomed out, the
            // highlight is ignored.
            auto highlight = zoomedIn ? static_cast<float>(cell.highlight) / 255.0f : 0.0f;
            // The saturation may exceed 1; the colour conversion clamps each channel.
            Hsv color{base.h, base.s * 1.2f * (1 - 0.2f * highlight), base.v * (1 - 0.2f * highlight) + 0.2f * highlight};
            // The lower bound does not depend on the zoom and keeps cells visible when zoomed far
            // out. At zoom 1 with a cellSize and style scale of 1, the computed radius is 0.5
            // pixels and the bound raises it to 1.
            auto radius = std::max((1 + 0.5f * highlight) * radiusFactor * parameters.cellSize * scale, scaled(parameters.cellSize));
            auto center = map(viewport, cell.pos);
            drawList->AddCircleFilled(center, radius, toU32(color));
            // The ring has the radius of a zoomed-in cell with a cellSize of 1 and no highlight,
            // so it traces the rim of such a cell.
            if (parameters.selectedCellId == cell.id && zoom > NumberZoom) {
                drawList->AddCircle(center, 0.15f * scale, toU32({0, 0, 1}, 0.7f), 0, 2.0f);
            }
        }
    }

    void drawLabels(
        ImDrawList* drawList,
        PreviewDesc const& desc,
        PreviewViewport const& viewport,
        PreviewDescViewParameters const& parameters,
        float zoom,
        float scale)
    {
        // Mode 0 draws no labels, mode 1 the node index, and any other mode the name of the cell
        // type.
        if (parameters.labelMode == 0 || zoom <= LabelZoom) {
            return;
        }
        auto font = GuiStyleService::get().getMediumFont();
        // The text grows with the cells up to 16 pixels: a scale of 50 gives 9, and from about 89
        // on the size stays fixed.
        auto fontSize = std::min(16.0f, 0.18f * scale);
        for (auto const& cell : desc.cells) {
            auto text = parameters.labelMode == 1 ? std::to_string(cell.nodeIndex) : std::string(CellTypeNames.at(cell.cellType));
            auto textSize = font->CalcTextSizeA(fontSize, FLT_MAX, 0, text.c_str());
            auto center = map(viewport, cell.pos);
            ImVec2 topLeft{center.x - textSize.x / 2, center.y - textSize.y / 2};
            // The dark copy, shifted by one pixel, is a shadow that keeps the label readable on
            // bright cells. It has to be drawn before the white text.
            KivoGui::DrawGlyphText(drawList, font, fontSize, add(topLeft, {1, 1}), toU32({0, 0, 0}, 0.7f), text.c_str());
            KivoGui::DrawGlyphText(drawList, font, fontSize, topLeft, toU32({0, 0, 1}, 0.7f), text.c_str());
        }
    }

    void drawConnections(
        ImDrawList* drawList,
        PreviewDesc const& desc,
        PreviewViewport const& viewport,
        PreviewDescViewParameters const& parameters,
        float zoom,
        float scale)
    {
        if (zoom <= DetailZoom) {
            return;
        }
        auto thickness = scaled(parameters.lineWidth);
        // Equals the radius of a zoomed-in cell without highlight, so a line begins at the rim of
        // the cell. Connections are painted after the cells and would otherwise run across them.
        auto gap = 0.15f * scale * parameters.cellSize;
        auto arrowLength = scale / 8;
        for (auto const& connection : desc.connections) {
            auto color = toU32(connection.isDimmed ? DimmedColor : Hsv{0, 0, 0.5f});
            auto end1 = map(viewport, connection.pos1);
            auto end2 = map(viewport, connection.pos2);
            // Points from end2 to end1, so moving inwards means subtracting it at end1 and adding
            // it at end2.
            RealVector2D direction{end1.x - end2.x, end1.y - end2.y};
            Math::normalize(direction);
            auto dx = direction.x;
            auto dy = direction.y;
            ImVec2 start1{end1.x - dx * gap, end1.y - dy * gap};
            ImVec2 start2{end2.x + dx * gap, end2.y + dy * gap};
            drawList->AddLine(start1, start2, color, thickness);
            if (connection.arrowAtPos1 != 0) {
                // The sign is ignored and anything beyond 1 counts as 1: 0.5 and -0.5 both give
                // half the full arrow.
                auto size = std::min(1.0f, std::abs(connection.arrowAtPos1)) * arrowLength;
                // The two strokes are the inward direction turned by 45 degrees to either side.
                // For a direction of (1, 0) they go towards (-1, -1) and (-1, 1).
                drawList->AddLine(start1, add(start1, mul({-dx + dy, -dx - dy}, size)), color, thickness);
                drawList->AddLine(start1, add(start1, mul({-dx - dy, dx - dy}, size)), color, thickness);
            }
            if (connection.arrowAtPos2 != 0) {
                auto size = std::min(1.0f, std::abs(connection.arrowAtPos2)) * arrowLength;
                // Inwards is the opposite way at this end: a direction of (1, 0) gives strokes
                // towards (1, 1) and (1, -1).
                drawList->AddLine(start2, add(start2, mul({dx - dy, dx + dy}, size)), color, thickness);
                drawList->AddLine(start2, add(start2, mul({dx + dy, dy - dx}, size)), color, thickness);
            }
        }
    }

    void drawNumbers(
        ImDrawList* drawList,
        PreviewDesc const& desc,
        PreviewViewport const& viewport,
        PreviewDescViewParameters const& parameters,
        float zoom,
        float scale)
    {
        if (!parameters.showNumbers || zoom <= NumberZoom) {
            return;
        }
        auto font = GuiStyleService::get().getMediumFont();
        // All measures of the number tag are multiples of this unit. The cap stops the tag from
        // growing once the scale passes 30 scaled pixels.
        auto unit = std::min(scale, scaled(30));
        for (auto const& cell : desc.cells) {
            if (!cell.number) {
                continue;
            }
            auto text = std::to_string(*cell.number);
            auto length = static_cast<float>(text.size());
            auto pos = map(viewport, cell.pos);
            ImVec2 boxMin = add(pos, {0.2f * unit, 0.1f * unit});
            // The width follows the character count, a minus sign included: one character ends the
            // box at 0.72 units, two at 1.04.
            ImVec2 boxMax = add(pos, {0.4f * unit + 0.32f * unit * length, 0.8f * unit});
            drawList->AddRectFilled(boxMin, boxMax, toU32({0, 0, 1}));
            drawList->AddRect(boxMin, boxMax, toU32({0, 0, 0.6f}), 0, 0, 1.0f);
            KivoGui::DrawGlyphText(drawList, font, unit / 1.5f, add(pos, {0.3f * unit, 0.1f * unit}), toU32({0, 0, 0}), text.c_str());
        }
    }

    void drawSlotSeparators(ImDrawList* drawList, PreviewSlotLayout const& layout, ImVec2 const& areaPos, ImVec2 const& areaSize)
    {
        auto color = toU32({0, 0, 0.25f});
        auto thickness = scaled(1);
        auto const& slots = layout.slotPositions;
        // Each pair of successive slots gets one line: a vertical one inside a row, a horizontal
        // one across the whole area where the row changes. Five slots in 3 columns give three
        // vertical lines and one horizontal line.
        for (size_t index = 0; index + 1 < slots.size(); ++index) {
            auto const& slot = slots[index];
            auto sameRow = static_cast<int>(index) / layout.columns == static_cast<int>(index + 1) / layout.columns;
            if (sameRow) {
                auto x = slot.x + layout.slotSize.x;
                drawList->AddLine({x, slot.y}, {x, slot.y + layout.slotSize.y}, color, thickness);
            } else {
                auto y = slot.y + layout.slotSize.y;
                drawList->AddLine({areaPos.x, y}, {areaPos.x + areaSize.x, y}, color, thickness);
            }
        }
    }
}

PreviewDescView _PreviewDescView::create()
{
    return PreviewDescView(new _PreviewDescView());
}

void _PreviewDescView::draw(ImDrawList* drawList, PreviewDesc const& desc, PreviewViewport const& viewport, PreviewDescViewParameters const& parameters)
{
    auto zoom = viewport.getZoom();
    // The detail thresholds are compared with zoom, not with this product, so details appear at
    // the same zoom for every style scale.
    auto scale = zoom * contentScale();
    if (parameters.showFront) {
        drawFront(drawList, desc, viewport, scale);
    }
    auto palette = readPalette();
    drawGeneHighlights(drawList, desc, viewport, parameters, palette, scale);
    drawCells(drawList, desc, viewport, parameters, palette, zoom, scale);
    drawLabels(drawList, desc, viewport, parameters, zoom, scale);
    drawConnections(drawList, desc, viewport, parameters, zoom, scale);
    drawNumbers(drawList, desc, viewport, parameters, zoom, scale);
}

// Draws a circle around the creature's origin with a mark and a caption at its top. The radius is
// kept in the view object, so creatures drawn through the same view influence each other's circle.
void _PreviewDescView::drawFront(ImDrawList* drawList, PreviewDesc const& desc, PreviewViewport const& viewport, float scale)
{
    auto farthest = 0.0f;
    for (auto const& cell : desc.cells) {
        farthest = std::max(farthest, std::sqrt(cell.pos.x * cell.pos.x + cell.pos.y * cell.pos.y));
    }
    // A farthest cell at distance 5 gives max(3, 6) * 1.25 = 7.5; without cells the radius is
    // 3.75.
    auto radius = std::max(3.0f, 1 + farthest) * 1.25f;
    // Small changes of the creature keep the old radius, so the circle does not jitter. A stored
    // radius of 7.5 stays while the new one lies between 5 and 9, because 7.5 / 6 = 1.25 and 7.5 /
    // 10 = 0.75 are the limits.
    auto keepsOldRadius = _hasFrontRadius && _frontRadius / (1 + radius) > 0.75f && _frontRadius / (1 + radius) < 1.25f;
    if (keepsOldRadius) {
        radius = _frontRadius;
    }
    _frontRadius = radius;
    _hasFrontRadius = true;

    auto center = map(viewport, {0, 0});
    auto radiusPixels = radius * scale;
    auto tickSize = scaled(12);
    drawList->AddCircle(center, radiusPixels, toU32({0, 0, 0.2f}), 64, 1.0f);
    auto markColor = toU32({0, 0, 0.4f});
    // Front is up.
    drawList->AddLine({center.x, center.y - (radiusPixels - tickSize / 2)}, {center.x, center.y - (radiusPixels + tickSize / 2)}, markColor, 1.0f);
    // The text is tickSize high and starts 1.5 times that above the circle, so its lower edge
    // meets the upper end of the mark.
    ImVec2 labelPos{center.x - tickSize, center.y - (radiusPixels + tickSize) - tickSize / 2};
    KivoGui::DrawGlyphText(drawList, ImGui::GetFont(), tickSize, labelPos, markColor, "Front");
}

void _PreviewDescView::drawList(ImDrawList* drawList, std::vector<PreviewDesc> const& descs, ImVec2 const& areaPos, ImVec2 const& areaSize)
{
    if (descs.empty()) {
        return;
    }
    auto layout = calcPreviewSlotLayout(static_cast<int>(descs.size()), areaPos, areaSize);
    drawSlotSeparators(drawList, layout, areaPos, areaSize);

    auto margin = scaled(5);
    ImVec2 targetSize{layout.slotSize.x - 2 * margin, layout.slotSize.y - 2 * margin};
    struct Placement
    {
        // Points into descs, which stays unchanged while the placements are in use; sorting moves
        // only the pointers and not the descriptions.
        PreviewDesc const* desc;
        PreviewExtent extent;
        float zoomToFit;
    };
    std::vector<Placement> placements;
    for (auto const& desc : descs) {
        auto extent = calcPreviewExtent(desc);
        placements.push_back({&desc, extent, PreviewViewport::calcZoomToFit(extent.getSize(), targetSize)});
    }
    // The largest creature needs the smallest zoom; showing all at that zoom keeps their sizes comparable.
    std::sort(placements.begin(), placements.end(), [](Placement const& a, Placement const& b) { return a.zoomToFit < b.zoomToFit; });
    // The early return for an empty list guarantees a first element. If the creatures fit at zooms
    // 12, 20 and 30, all are drawn at 12.
    auto commonZoom = placements.front().zoomToFit;

    PreviewDescViewParameters parameters;
    parameters.lineWidth = areaSize.y / 300 / contentScale();
    parameters.cellSize = 1.8f;
    for (size_t index = 0; index < placements.size(); ++index) {
        PreviewViewport viewport;
        viewport.setZoom(commonZoom);
        // Centring on the extent instead of the origin keeps a creature that grew to one side in
        // the middle of its slot.
        viewport.setCenter(placements[index].extent.getCenter());
        // Slots are filled in sorted order, so the creature with the smallest fitting zoom takes
        // the first slot, whatever its place in descs.
        viewport.setViewPos(layout.slotPositions[index]);
        viewport.setViewSize(layout.slotSize);
        draw(drawList, *placements[index].desc, viewport, parameters);
    }
}
