/*
 * Measures, lays out and draws the graph of the network and turns clicks on its nodes into a
 * selection. processGraph asks for the least width, lets calcGraphLayout fix the screen positions
 * and then draws from back to front: bands, module cards, weight curves, nodes. The width
 * calculations and the drawing methods rely on the same paddings and must stay in step. The arrays
 * are only read; of the caller's data just the selection changes. processEditor must have set
 * _font before the graph is processed.
 */
#include <algorithm>
#include <cmath>

#include "Base/StringHelper.h"
#include "Data/Description/DescriptionConstants.h"

#include "NeuralNetEditorWidget.h"
#include "NeuralNetLabels.h"
#include "ViewScale.h"

namespace
{
    // Weights and biases up to this magnitude count as zero and are drawn grey instead of blue or
    // red.
    float const ZeroThreshold = 0.0001f;
    float const SmallLabelFactor = 0.85f;

    // A run of node indices, both ends included. The groups have to agree with the gaps before
    // nodes 8 and 12 in the offset functions below.
    struct ChannelGroup
    {
        char const* text;
        int first;
        int last;
    };
    ChannelGroup const InputGroups[] = {{"INCOMING", 0, 7}, {"MEMORY", 8, 11}, {"TELEMETRY", 12, 15}};
    ChannelGroup const OutputGroups[] = {{"OUTGOING", 0, 7}, {"MEMORY", 8, 11}};

    // Rows of the graph in unscaled pixels: margins of 14 above and below, gaps of 18 between groups.
    float inputNodeOffsetY(int input, float pitch)
    {
        // Centre of the row. With pitch 20, input 0 lies at 24, input 8 at 202 and input 15 at
        // 360. Half a row and the margin remain below, which makes 384, the 16 * pitch + 64 of
        // processGraph.
        return (static_cast<float>(input) + 0.5f) * pitch + 14 + (input >= 8 ? 18.0f : 0.0f) + (input >= 12 ? 18.0f : 0.0f);
    }

    float outputNodeOffsetY(int output, float pitch)
    {
        // The same formula without the second gap, so output 8 lies level with input 8 and the two
        // memory groups align.
        return (static_cast<float>(output) + 0.5f) * pitch + 14 + (output >= 8 ? 18.0f : 0.0f);
    }

    // Moves each component towards 1 by the given share, alpha included, so a translucent colour
    // also becomes more opaque: 0.2 with amount 0.35 becomes 0.48.
    ImColor brighten(ImColor color, float amount)
    {
        auto& value = color.Value;
        value = {value.x + (1 - value.x) * amount, value.y + (1 - value.y) * amount, value.z + (1 - value.z) * amount, value.w + (1 - value.w) * amount};
        return color;
    }

    // Returns an empty text for inputs without a live value, for which the caller draws nothing.
    // This also covers a memory vector that is shorter than the number of memory inputs.
    std::string getLiveValueText(int input, _NeuralNetEditorWidget::LiveData const& liveData)
    {
        if (input >= STANDARD_NEURONS_PER_CELL && input < STANDARD_NEURONS_PER_CELL + MEMORY_NEURONS_PER_CELL) {
            auto memoryIndex = static_cast<size_t>(input - STANDARD_NEURONS_PER_CELL);
            return memoryIndex < liveData.memoryValues.size() ? StringHelper::formatFloat(liveData.memoryValues[memoryIndex], 2) : std::string();
        }
        switch (input) {
        case 12:
            return StringHelper::formatFloat(liveData.energy, 1);
        case 13:
            return liveData.attacked ? "yes" : "no";
        case 14:
            return std::to_string(liveData.age);
        case 15:
            return StringHelper::formatFloat(liveData.velocity, 2);
        default:
            return {};
        }
    }
}

float _NeuralNetEditorWidget::calcInputColumnWidth() const
{
    float widest = 0;
    for (int input = 0; input < NEURAL_NET_INPUTS; ++input) {
        widest = std::max(widest, textWidth(getInputLabel(input)));
    }
    // Besides the label, this holds the 17 wide strip with the group name, 4 pixels behind it and
    // 10 between label and node centre.
    return widest + scaled(31.0f);
}

float _NeuralNetEditorWidget::calcOutputColumnWidth() const
{
    float widestLabel = 0;
    for (int output = 0; output < NEURAL_NET_OUTPUTS; ++output) {
        widestLabel = std::max(widestLabel, textWidth(getOutputLabel(output)));
    }
    float widestName = 0;
    for (auto name : ActivationFunctionShortNames) {
        widestName = std::max(widestName, textWidth(name));
    }
    // Of the 37, 10 lie between node and label, 6 between label and function name, 4 before the
    // strip, and 17 are the strip. The widest label and the widest name may belong to different
    // rows; their sum fits each row.
    return widestLabel + widestName + scaled(37.0f);
}

float _NeuralNetEditorWidget::calcModuleCardWidth(CellFunctionModule const& module) const
{
    float widest = 0;
    for (auto const& label : module.labels) {
        if (!label.inputLabel.empty() && !label.outputLabel.empty()) {
            widest = std::max({widest, textWidth(label.inputLabel, SmallLabelFactor), textWidth(label.outputLabel, SmallLabelFactor)});
        } else {
            widest = std::max(widest, textWidth(label.outputLabel.empty() ? label.inputLabel : label.outputLabel));
        }
    }
    // The text starts 19 pixels from the left edge, behind the arrow marker; 4 more and the 17
    // wide name strip follow it.
    return scaled(40.0f) + widest;
}

float _NeuralNetEditorWidget::calcModuleCardsWidth(std::vector<CellFunctionModule> const& modules) const
{
    // Without this return, size() - 1 would wrap around to a huge unsigned number.
    if (modules.empty()) {
        return 0;
    }
    // The cards stand 6 pixels off the output band and 3 apart: widths of 80, 100 and 60 give 6 +
    // 6 + 240 = 252.
    float result = scaled(6.0f) + scaled(3.0f) * static_cast<float>(modules.size() - 1);
    for (auto const& module : modules) {
        result += calcModuleCardWidth(module);
    }
    return result;
}

float _NeuralNetEditorWidget::calcGraphWidth(std::vector<CellFunctionModule> const& modules) const
{
    return 2 * scaled(6.0f) + calcInputColumnWidth() + calcOutputColumnWidth() + calcModuleCardsWidth(modules) + scaled(30.0f);
}

// Inputs are placed from the left edge, outputs and cards from the right, so surplus width widens
// the space between the node columns. At scale 1, with origin 0, width 900, columns of 120 and 150
// and no modules, the inputs lie at x 126 and the outputs at 744.
NeuralNetGraphLayout
_NeuralNetEditorWidget::calcGraphLayout(ImVec2 const& origin, float width, std::vector<CellFunctionModule> const& modules, float pitch) const
{
    NeuralNetGraphLayout result;
    auto cardsWidth = calcModuleCardsWidth(modules);
    auto inputX = origin.x + scaled(6.0f) + calcInputColumnWidth();
    auto outputX = origin.x + width - scaled(6.0f) - cardsWidth - calcOutputColumnWidth();
    for (int input = 0; input < NEURAL_NET_INPUTS; ++input) {
        result.inputNodes[input] = {inputX, origin.y + scaled(inputNodeOffsetY(input, pitch))};
    }
    for (int output = 0; output < NEURAL_NET_OUTPUTS; ++output) {
        result.outputNodes[output] = {outputX, origin.y + scaled(outputNodeOffsetY(output, pitch))};
    }
    result.inputBandLeft = origin.x + scaled(6.0f);
    result.inputBandRight = inputX + scaled(14.0f);
    // Wider than the 14 on the input side, because the bias bar reaches 14 pixels to the left of
    // an output node.
    result.outputBandLeft = outputX - scaled(18.0f);
    result.outputBandRight = origin.x + width - scaled(6.0f) - cardsWidth;

    auto left = result.outputBandRight + scaled(6.0f);
    // Steps with the same gaps as calcModuleCardsWidth, so the last card ends 6 pixels before the
    // right edge. A module without labels gets an entry too, because drawModuleCards looks the
    // cards up by module index.
    for (auto const& module : modules) {
        auto cardWidth = calcModuleCardWidth(module);
        result.moduleCards.emplace_back(left, left + cardWidth);
        left += cardWidth + scaled(3.0f);
    }
    return result;
}

NeuralNetGraphPlacement _NeuralNetEditorWidget::processGraph(
    NeuralNetArrays const& arrays,
    std::vector<CellFunctionModule> const& modules,
    SelectionData& selection,
    std::optional<LiveData> const& liveData,
    bool narrow,
    float pitch)
{
    auto height = scaled(16 * pitch + 64);
    auto minimalWidth = calcGraphWidth(modules);
    // A narrow editor need not scroll: narrow only says that the floating card has no room, and
    // the graph alone may still fit.
    auto scrolling = narrow && minimalWidth > ImGui::GetContentRegionAvail().x;
    ImGuiWindowFlags flags = 0;
    if (scrolling) {
        flags |= ImGuiWindowFlags_HorizontalScrollbar;
        height += ImGui::GetStyle().ScrollbarSize;
    }

    if (!ImGui::BeginChild("NeuralNetGraph", {0, height}, false, flags)) {
        ImGui::EndChild();
        return {};
    }
    auto origin = ImGui::GetCursorScreenPos();
    auto width = std::max(minimalWidth, ImGui::GetContentRegionAvail().x);
    auto layout = calcGraphLayout(origin, width, modules, pitch);
    auto drawList = ImGui::GetWindowDrawList();

    // The call order is the stacking order. Clicks are handled with the nodes, after the curves
    // were drawn, so the curves follow a new selection one frame later.
    drawChannelGroups(drawList, layout, pitch);
    drawModuleCards(drawList, layout, modules, selection, pitch);
    drawWeightEdges(drawList, layout, arrays, selection);
    processInputNodes(drawList, layout, selection, liveData);
    processOutputNodes(drawList, layout, arrays, selection);

    // The node buttons claim room only around themselves. The dummy tells the child its full
    // width, so that scrolling reaches the rightmost card.
    if (scrolling) {
        ImGui::SetCursorScreenPos(origin);
        ImGui::Dummy({width, 0});
    }
    NeuralNetGraphPlacement result{
        .origin = origin, .width = width, .spanLeft = layout.inputBandRight, .spanWidth = layout.outputBandLeft - layout.inputBandRight};
    ImGui::EndChild();
    return result;
}

void _NeuralNetEditorWidget::drawChannelGroups(ImDrawList* drawList, NeuralNetGraphLayout const& layout, float pitch)
{
    // The band reaches 4 pixels beyond its outer rows, which leaves 10 of the 18 between two
    // groups free.
    auto h = scaled(pitch / 2 + 4);
    for (auto const& group : InputGroups) {
        drawLabeledBand(
            drawList,
            group.text,
            NeuralNetColors::inputGroupColor(group.first),
            {layout.inputBandLeft, layout.inputNodes[group.first].y - h},
            {layout.inputBandRight, layout.inputNodes[group.last].y + h},
            true);
    }
    for (auto const& group : OutputGroups) {
        drawLabeledBand(
            drawList,
            group.text,
            NeuralNetColors::outputGroupColor(group.first),
            {layout.outputBandLeft, layout.outputNodes[group.first].y - h},
            {layout.outputBandRight, layout.outputNodes[group.last].y + h},
            false);
    }
}

// Paints a translucent band, a denser strip along one side and the label turned by 90 degrees
// within that strip. The label is centred and not cut to the band, so the caller has to provide
// enough height, as drawModuleCards does.
void _NeuralNetEditorWidget::drawLabeledBand(
    ImDrawList* drawList,
    std::string const& label,
    ImColor const& color,
    ImVec2 const& min,
    ImVec2 const& max,
    bool labelOnLeft)
{
    auto rounding = scaled(4.0f);
    auto corners = labelOnLeft ? ImDrawFlags_RoundCornersRight : ImDrawFlags_RoundCornersLeft;
    drawList->AddRectFilled(min, max, NeuralNetColors::withAlpha(color, 0.1f), rounding, corners);

    auto stripWidth = scaled(17.0f);
    ImVec2 stripMin = labelOnLeft ? min : ImVec2{max.x - stripWidth, min.y};
    ImVec2 stripMax = labelOnLeft ? ImVec2{min.x + stripWidth, max.y} : max;
    drawList->AddRectFilled(stripMin, stripMax, NeuralNetColors::withAlpha(color, 0.18f), rounding, corners);

    // The text is laid out where the clip rectangle keeps every glyph (Dear ImGui drops glyphs outside it
    // while laying out), then turned about its centre and moved to the centre of the strip.
    auto fontSize = _font->FontSize;
    auto size = _font->CalcTextSizeA(fontSize, FLT_MAX, 0, label.c_str());
    auto layoutPosition = drawList->GetClipRectMin();
    ImVec2 textCenter{layoutPosition.x + size.x / 2, layoutPosition.y + size.y / 2};
    ImVec2 stripCenter{(stripMin.x + stripMax.x) / 2, (stripMin.y + stripMax.y) / 2};

    // AddText appends its vertices from this index on, so the loop turns just this label and
    // leaves everything drawn earlier alone.
    auto firstVertex = drawList->VtxBuffer.Size;
    drawList->AddText(_font, fontSize, layoutPosition, NeuralNetColors::withAlpha(color, 0.9f), label.c_str());
    for (int index = firstVertex; index < drawList->VtxBuffer.Size; ++index) {
        auto& position = drawList->VtxBuffer[index].pos;
        // An offset of (10, 0), towards the end of the text, becomes (0, -10) on a left strip and
        // (0, 10) on a right one, thus up or down on the screen.
        ImVec2 offset{position.x - textCenter.x, position.y - textCenter.y};
        // -90 degrees reads from bottom to top, +90 degrees from top to bottom.
        position = labelOnLeft ? ImVec2{stripCenter.x + offset.y, stripCenter.y - offset.x} : ImVec2{stripCenter.x - offset.y, stripCenter.y + offset.x};
    }
}

void _NeuralNetEditorWidget::drawModuleCards(
    ImDrawList* drawList,
    NeuralNetGraphLayout const& layout,
    std::vector<CellFunctionModule> const& modules,
    SelectionData const& selection,
    float pitch)
{
    auto h = scaled(pitch / 2 + 4);
    auto fontSize = _font->FontSize;
    auto outputY = [&](int channel) { return layout.outputNodes[std::clamp(channel, 0, NEURAL_NET_OUTPUTS - 1)].y; };
    auto firstWithLabels = true;

    for (size_t index = 0; index < modules.size() && index < layout.moduleCards.size(); ++index) {
        auto const& module = modules[index];
        if (module.labels.empty()) {
            continue;
        }
        auto [left, right] = layout.moduleCards[index];
        // Takes the first and last label as the outer rows, which requires the labels to be sorted
        // by channel.
        auto top = outputY(module.labels.front().channel) - h;
        auto bottom = outputY(module.labels.back().channel) + h;
        // The name is drawn vertically, so its text width is the height it needs. A card from 100
        // to 128 with a name of 60 is stretched about its middle, 114, and then reaches from 84 to
        // 144.
        auto nameHeight = textWidth(module.name) + scaled(8.0f);
        if (nameHeight > bottom - top) {
            auto middle = (top + bottom) / 2;
            top = middle - nameHeight / 2;
            bottom = top + nameHeight;
        }
        drawLabeledBand(drawList, module.name, NeuralNetColors::Orange, {left, top}, {right, bottom}, false);

        // Lines of later cards run across the cards to their left; only the first card with labels
        // gets the stronger tone.
        auto lineColor = NeuralNetColors::withAlpha(NeuralNetColors::Orange, firstWithLabels ? 0.45f : 0.28f);
        firstWithLabels = false;
        for (auto const& label : module.labels) {
            auto y = outputY(label.channel);
            drawList->AddLine({left + scaled(3.0f), y}, {layout.outputBandRight, y}, lineColor, scaled(1.0f));

            auto markerColor = NeuralNetColors::withAlpha(
                label.channel == selection.outputIndex ? NeuralNetColors::LightOrange : NeuralNetColors::Orange, 0.95f);
            auto cx = left + scaled(9.0f);
            auto triangle = [&](float flatX, float tipX) {
                drawList->AddTriangleFilled({flatX, y - scaled(4.0f)}, {tipX, y}, {flatX, y + scaled(4.0f)}, markerColor);
            };
            auto reads = !label.inputLabel.empty();
            auto writes = !label.outputLabel.empty();
            // A tip to the right means that the module reads the channel, one to the left that it
            // writes to it. With both, two triangles stand back to back, 1 pixel apart.
            if (reads && writes) {
                triangle(cx - scaled(0.5f), cx - scaled(5.0f));
                triangle(cx + scaled(0.5f), cx + scaled(5.0f));
            } else if (reads) {
                triangle(cx - scaled(4.5f), cx + scaled(4.5f));
            } else {
                triangle(cx + scaled(4.5f), cx - scaled(4.5f));
            }

            auto textX = left + scaled(19.0f);
            if (reads && writes) {
                auto smallSize = fontSize * SmallLabelFactor;
                drawList->AddText(_font, smallSize, {textX, y - smallSize}, markerColor, label.outputLabel.c_str());
                drawList->AddText(_font, smallSize, {textX, y}, markerColor, label.inputLabel.c_str());
            } else {
                auto const& text = writes ? label.outputLabel : label.inputLabel;
                drawList->AddText(_font, fontSize, {textX, y - fontSize / 2}, markerColor, text.c_str());
            }
        }
    }
}

void _NeuralNetEditorWidget::drawWeightEdges(
    ImDrawList* drawList,
    NeuralNetGraphLayout const& layout,
    NeuralNetArrays const& arrays,
    SelectionData const& selection)
{
    for (auto const& edge : NeuralNetEditing::collectWeightEdges(arrays.weights, selection.inputIndex, selection.outputIndex)) {
        auto a = layout.inputNodes[edge.input];
        auto b = layout.outputNodes[edge.output];
        // The control points lie 40 percent of the way inwards at the height of their node, so the
        // curve leaves and arrives horizontally. Nodes at x 100 and 400 give controls at 220 and
        // 280.
        auto t = 0.4f * (b.x - a.x);
        // Near-zero edges keep this grey whether selected or not. Otherwise the sign chooses the
        // colour and selection the strength: -0.5 unselected is red with alpha 0.12.
        ImColor color = NeuralNetColors::withAlpha(NeuralNetColors::Grey, 0.95f);
        if (std::abs(edge.weight) > ZeroThreshold) {
            color = NeuralNetColors::withAlpha(edge.weight > 0 ? NeuralNetColors::Blue : NeuralNetColors::Red, edge.selected ? 0.95f : 0.12f);
        }
        // The ends stop at the node's radius of 5, so the curve meets the rim of the circle.
        drawList->AddBezierCubic(
            {a.x + scaled(5.0f), a.y}, {a.x + t, a.y}, {b.x - t, b.y}, {b.x - scaled(5.0f), b.y}, color, scaled(NeuralNetEditing::calcEdgeThickness(edge)));
    }
}

void _NeuralNetEditorWidget::processInputNodes(
    ImDrawList* drawList,
    NeuralNetGraphLayout const& layout,
    SelectionData& selection,
    std::optional<LiveData> const& liveData)
{
    auto const& colors = GuiStyleService::get().colors();
    auto fontSize = _font->FontSize;
    ImGui::PushID("InputNodes");
    for (int input = 0; input < NEURAL_NET_INPUTS; ++input) {
        ImGui::PushID(input);
        auto center = layout.inputNodes[input];
        ImGui::SetCursorScreenPos({center.x - scaled(8.0f), center.y - scaled(8.0f)});
        if (ImGui::InvisibleButton("##inputNode", {scaled(16.0f), scaled(16.0f)})) {
            selection.inputIndex = input;
        }
        auto hovered = ImGui::IsItemHovered();
        // Compared after the button, so the yellow ring moves in the frame of the click.
        auto selected = input == selection.inputIndex;
        if (selected) {
            drawList->AddCircle(center, scaled(8.5f), NeuralNetColors::Yellow, 0, scaled(1.2f));
        }
        drawList->AddCircleFilled(center, scaled(5.0f), colors.neuralNetNodeFillColor);
        drawList->AddCircle(center, scaled(5.0f), hovered ? NeuralNetColors::Yellow : NeuralNetColors::inputGroupColor(input), 0, scaled(1.5f));

        auto label = getInputLabel(input);
        drawList->AddText(
            _font,
            fontSize,
            {center.x - scaled(10.0f) - textWidth(label), center.y - fontSize / 2},
            selected ? colors.strongTextColor : colors.neuralNetSecondaryTextColor,
            label.c_str());

        // The values stand 19 pixels to the right of the node, just outside the band, which ends
        // at 14.
        if (liveData && input >= STANDARD_NEURONS_PER_CELL) {
            auto value = getLiveValueText(input, *liveData);
            if (!value.empty()) {
                drawList->AddText(
                    _font,
                    fontSize,
                    {center.x + scaled(19.0f), center.y - fontSize / 2},
                    NeuralNetColors::withAlpha(colors.neuralNetSecondaryTextColor, 0.6f),
                    value.c_str());
            }
        }
        ImGui::PopID();
    }
    ImGui::PopID();
}

void _NeuralNetEditorWidget::processOutputNodes(
    ImDrawList* drawList,
    NeuralNetGraphLayout const& layout,
    NeuralNetArrays const& arrays,
    SelectionData& selection)
{
    auto const& colors = GuiStyleService::get().colors();
    auto fontSize = _font->FontSize;
    ImGui::PushID("OutputNodes");
    for (int output = 0; output < NEURAL_NET_OUTPUTS; ++output) {
        ImGui::PushID(output);
        auto center = layout.outputNodes[output];
        ImGui::SetCursorScreenPos({center.x - scaled(8.0f), center.y - scaled(8.0f)});
        if (ImGui::InvisibleButton("##outputNode", {scaled(16.0f), scaled(16.0f)})) {
            selection.outputIndex = output;
        }
        auto hovered = ImGui::IsItemHovered();
        auto selected = output == selection.outputIndex;
        if (selected) {
            drawList->AddCircle(center, scaled(8.5f), NeuralNetColors::Yellow, 0, scaled(1.2f));
        }

        // A vector with too few entries is tolerated: a missing bias counts as 0 and is drawn like
        // one.
        auto bias = static_cast<size_t>(output) < arrays.biases.size() ? arrays.biases[output] : 0.0f;
        ImColor biasColor = NeuralNetColors::withAlpha(NeuralNetColors::Grey, 0.3f);
        if (std::abs(bias) > ZeroThreshold) {
            biasColor = NeuralNetColors::withAlpha(bias > 0 ? NeuralNetColors::Blue : NeuralNetColors::Red, NeuralNetEditing::calcBiasAlpha(bias));
        }
        if (selected) {
            biasColor = brighten(biasColor, 0.35f);
        }
        ImVec2 barMin{center.x - scaled(14.0f), center.y - scaled(4.5f)};
        ImVec2 barMax{center.x - scaled(10.0f), center.y + scaled(4.5f)};
        // The weight curves pass through this spot, so the fill colour is laid below the
        // translucent bias colour.
        drawList->AddRectFilled(barMin, barMax, colors.neuralNetNodeFillColor, scaled(1.0f));
        drawList->AddRectFilled(barMin, barMax, biasColor, scaled(1.0f));

        drawList->AddCircleFilled(center, scaled(5.0f), colors.neuralNetNodeFillColor);
        drawList->AddCircle(center, scaled(5.0f), hovered ? NeuralNetColors::Yellow : NeuralNetColors::outputGroupColor(output), 0, scaled(1.5f));

        auto label = getOutputLabel(output);
        auto labelX = center.x + scaled(10.0f);
        drawList->AddText(
            _font, fontSize, {labelX, center.y - fontSize / 2}, selected ? colors.strongTextColor : colors.neuralNetSecondaryTextColor, label.c_str());

        // Two bounds are checked, the output against the vector and the stored value against the
        // table of names; if either fails, the name is left out.
        if (static_cast<size_t>(output) < arrays.activationFunctions.size() && arrays.activationFunctions[output] < ActivationFunctionShortNames.size()) {
            auto name = ActivationFunctionShortNames[arrays.activationFunctions[output]];
            drawList->AddText(
                _font,
                fontSize,
                {labelX + textWidth(label) + scaled(6.0f), center.y - fontSize / 2},
                NeuralNetColors::withAlpha(colors.neuralNetSecondaryTextColor, 0.55f),
                name);
        }
        ImGui::PopID();
    }
    ImGui::PopID();
}
