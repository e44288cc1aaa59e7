/*
 * Draws the card that edits the selected connection, and the row of buttons below the graph.
 * processInspectorCard sizes and places the card; processCardContent paints its background and
 * header, then hands fixed screen positions to the slider and activation rows. The widgets write
 * straight into the NeuralNetArrays they are given, which are the caller's values in the inline
 * editor and a working copy in the dialog. For the floating card, _bottomRowY must already be set
 * in the same frame.
 */
#include <algorithm>
#include <cmath>

#include "Data/Description/DescriptionConstants.h"
#include "Data/Description/DisplayNames.h"
#include "Gui/Widgets/KivoGui.h"

#include "GenomeViewIcons.h"
#include "NeuralNetEditorWidget.h"
#include "NeuralNetLabels.h"
#include "ViewScale.h"

namespace
{
    int const PlotSegments = 48;

    KivoGui::SliderFloatParameters cardSliderParameters(float width)
    {
        return {.name = "", .min = -2.0f, .max = 2.0f, .format = "%.2f", .width = width, .textWidth = 0};
    }

    // Has to follow its slider directly, because SameLine continues the line of the last item.
    // processCardSliders adds the shift of 7 to the slider width.
    bool removeButton()
    {
        ImGui::SameLine();
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() - scaled(7.0f));
        ImGui::PushFont(GuiStyleService::get().getSmallFont());
        auto result = ImGui::Button(GenomeViewIcons::Close);
        ImGui::PopFont();
        return result;
    }
}

void _NeuralNetEditorWidget::processInspectorCard(NeuralNetArrays& arrays, SelectionData& selection, NeuralNetGraphPlacement const& placement, bool inlineCard)
{
    // The clamped indices are written back to the stored selection. An input index that is too
    // large would otherwise land among the weights of the next output.
    selection.inputIndex = std::clamp(selection.inputIndex, 0, NEURAL_NET_INPUTS - 1);
    selection.outputIndex = std::clamp(selection.outputIndex, 0, NEURAL_NET_OUTPUTS - 1);

    auto height = calcCardHeight();
    float width = 0;
    std::optional<ImVec2> savedCursor;
    if (inlineCard) {
        width = ImGui::GetContentRegionAvail().x;
        ImGui::Dummy({0, scaled(6.0f)});
    } else {
        width = scaled(260.0f);
        auto drawList = ImGui::GetWindowDrawList();
        auto top = std::max(drawList->GetClipRectMin().y, placement.origin.y) + scaled(6.0f);
        auto bottom = std::min(drawList->GetClipRectMax().y, _bottomRowY) - height - scaled(6.0f);
        // Both limits are positions of the card's upper edge, and the card sits three quarters of
        // the way down: top 100 and bottom 300 give 250. If there is too little room, say bottom
        // 60, the formula yields 70 and max holds the card at 100.
        auto y = std::max(top, top + 0.75f * (bottom - top));
        auto x = placement.spanLeft + (placement.spanWidth - width) / 2;
        // The floating card must not shift the normal layout, so the cursor is put back after the
        // child has ended.
        savedCursor = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos({x, y});
    }
    if (ImGui::BeginChild("InspectorCard", {width, height}, false, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        processCardContent(arrays, selection, width, height);
    }
    ImGui::EndChild();
    if (savedCursor) {
        ImGui::SetCursorScreenPos(*savedCursor);
    }
}

// Works with absolute positions from the child's upper left corner. The background goes into the
// draw list first, since later entries paint over earlier ones.
void _NeuralNetEditorWidget::processCardContent(NeuralNetArrays& arrays, SelectionData const& selection, float width, float height)
{
    auto const& colors = GuiStyleService::get().colors();
    auto drawList = ImGui::GetWindowDrawList();
    auto p = ImGui::GetCursorScreenPos();
    drawList->AddRectFilled(p, {p.x + width, p.y + height}, colors.cardBackgroundColor, scaled(4.0f));
    drawList->AddRect(p, {p.x + width, p.y + height}, colors.cardBorderColor, scaled(4.0f), 0, scaled(1.0f));

    auto x0 = p.x + scaled(9.0f);
    auto y0 = p.y + scaled(9.0f);
    auto fontSize = ImGui::GetFontSize();
    auto i = selection.outputIndex;
    auto j = selection.inputIndex;
    drawList->AddCircleFilled({x0 + scaled(3.0f), y0 + fontSize / 2}, scaled(3.5f), NeuralNetColors::inputGroupColor(j));
    auto header = getInputLabel(j) + "  " + GenomeViewIcons::ArrowRight + "  " + getOutputLabel(i);
    drawList->AddText({x0 + scaled(9.0f), y0}, colors.strongTextColor, header.c_str());
    auto headerEnd = x0 + scaled(9.0f) + ImGui::CalcTextSize(header.c_str()).x;
    drawList->AddCircleFilled({headerEnd + scaled(6.0f), y0 + fontSize / 2}, scaled(3.5f), NeuralNetColors::outputGroupColor(i));

    ImGui::PushID("InspectorCard");
    processCardSliders(arrays, selection, {x0, y0 + fontSize + scaled(5.0f)}, width);
    // Two slider rows follow the header, each a frame height plus 5. With the 18 high buttons and
    // 9 of padding this adds up to calcCardHeight, so a change to the rows must be made there too.
    auto activationRowY = y0 + fontSize + scaled(5.0f) + 2 * (ImGui::GetFrameHeight() + scaled(5.0f));
    processActivationButtons(arrays, i, {x0, activationRowY}, width);
    ImGui::PopID();
}

void _NeuralNetEditorWidget::processCardSliders(NeuralNetArrays& arrays, SelectionData const& selection, ImVec2 const& start, float width)
{
    auto const& style = ImGui::GetStyle();
    // Both rows subtract the width of "Weight", so the two sliders end at the same x although
    // "Bias" is shorter.
    auto sliderWidth = width - 2 * scaled(9.0f) - 2 * style.ItemSpacing.x + scaled(7.0f) - calcSliderRemoveButtonWidth() - ImGui::CalcTextSize("Weight").x;
    auto parameters = cardSliderParameters(GuiStyleService::get().scaleInverse(sliderWidth));
    auto i = selection.outputIndex;
    auto j = selection.inputIndex;

    ImGui::SetCursorScreenPos(start);
    ImGui::PushID("Weight");
    // Weights are stored output by output: with 16 inputs, output 2 and input 3 give index 35. If
    // the vector is too short for the index, the row stays empty.
    auto weightIndex = static_cast<size_t>(i * NEURAL_NET_INPUTS + j);
    if (weightIndex < arrays.weights.size()) {
        auto& weight = arrays.weights[weightIndex];
        // The slider edits a float copy that is converted back only after a change, so merely
        // showing the card does not rewrite the weight.
        auto value = weight.toFloat();
        if (KivoGui::SliderFloat(parameters, &value)) {
            weight = NeuralNetWeight::fromFloat(value);
        }
        if (removeButton()) {
            weight = NeuralNetWeight();
        }
        ImGui::SameLine();
        KivoGui::Text("Weight");
    }
    ImGui::PopID();

    // The position is set anew, so the bias row keeps its place even when the weight row was
    // skipped.
    ImGui::SetCursorScreenPos({start.x, start.y + ImGui::GetFrameHeight() + scaled(5.0f)});
    ImGui::PushID("Bias");
    if (static_cast<size_t>(i) < arrays.biases.size()) {
        auto& bias = arrays.biases[i];
        KivoGui::SliderFloat(parameters, &bias);
        if (removeButton()) {
            bias = 0;
        }
        ImGui::SameLine();
        KivoGui::Text("Bias");
    }
    ImGui::PopID();
}

void _NeuralNetEditorWidget::processActivationButtons(NeuralNetArrays& arrays, int outputIndex, ImVec2 const& start, float width)
{
    if (static_cast<size_t>(outputIndex) >= arrays.activationFunctions.size()) {
        return;
    }
    auto& activationFunction = arrays.activationFunctions[outputIndex];
    auto const& style = ImGui::GetStyle();
    // Divides the row into six buttons with five gaps. The loop runs over ActivationFunctionNames,
    // so both numbers must follow if that list changes its length.
    auto buttonWidth = (width - 2 * scaled(9.0f) - 5 * style.ItemSpacing.x) / 6;
    auto drawList = ImGui::GetWindowDrawList();

    for (int f = 0; f < static_cast<int>(ActivationFunctionNames.size()); ++f) {
        ImGui::PushID(f);
        // Kept in a variable because a click changes activationFunction between push and pop;
        // comparing again would unbalance the colour stack.
        auto current = f == activationFunction;
        if (current) {
            ImGui::PushStyleColor(ImGuiCol_Button, NeuralNetColors::withAlpha(NeuralNetColors::Yellow, 0.18f).Value);
        }
        ImGui::SetCursorScreenPos({start.x + f * (buttonWidth + style.ItemSpacing.x), start.y});
        if (ImGui::Button("##activationFunction", {buttonWidth, scaled(18.0f)})) {
            activationFunction = static_cast<ActivationFunction>(f);
        }
        if (current) {
            ImGui::PopStyleColor();
        }
        KivoGui::Tooltip({.text = ActivationFunctionNames[f]});

        // These return the rectangle of the last submitted item, so no further widget may come
        // between the button and them.
        auto min = ImGui::GetItemRectMin();
        auto max = ImGui::GetItemRectMax();
        if (current) {
            drawList->AddRect(min, max, NeuralNetColors::Yellow, style.FrameRounding, 0, scaled(1.0f));
        }
        auto plotColor = current ? NeuralNetColors::Yellow : GuiStyleService::get().colors().neuralNetSecondaryTextColor;
        drawActivationPlot({min.x + scaled(3.0f), min.y + scaled(3.0f)}, {max.x - scaled(3.0f), max.y - scaled(3.0f)}, f, plotColor);
        ImGui::PopID();
    }
}

void _NeuralNetEditorWidget::drawActivationPlot(ImVec2 const& min, ImVec2 const& max, int activationFunction, ImColor const& color)
{
    auto drawList = ImGui::GetWindowDrawList();
    auto innerWidth = max.x - min.x;
    auto innerHeight = max.y - min.y;
    auto middle = (min.y + max.y) / 2;
    auto axisColor = NeuralNetColors::withAlpha(GuiStyleService::get().colors().neuralNetSecondaryTextColor, 0.25f);
    drawList->AddLine({min.x, middle}, {max.x, middle}, axisColor, scaled(1.0f));

    float values[PlotSegments + 1];
    // Starting at 1 rules out a division by zero and gives functions within -1 to 1 the same
    // scale. If the largest magnitude is 2, a value of 1 reaches halfway from the axis to the
    // edge.
    float largest = 1.0f;
    for (int k = 0; k <= PlotSegments; ++k) {
        auto x = -2.0f + 4.0f * static_cast<float>(k) / PlotSegments;
        values[k] = NeuralNetEditing::evaluateActivationFunction(activationFunction, x);
        largest = std::max(largest, std::abs(values[k]));
    }

    // The jumps of the binary step and of mod are not joined.
    ImVec2 points[PlotSegments + 1];
    int numPoints = 0;
    auto flush = [&] {
        if (numPoints > 1) {
            drawList->AddPolyline(points, numPoints, color, 0, scaled(1.3f));
        }
        numPoints = 0;
    };
    for (int k = 0; k <= PlotSegments; ++k) {
        ImVec2 point{min.x + static_cast<float>(k) / PlotSegments * innerWidth, middle - values[k] / largest * innerHeight / 2};
        // Neighbouring samples more than half the height apart count as a jump. In a plot 12 high
        // at scale 1, going from 1 to -1 moves 12, which ends the current line.
        if (numPoints > 0 && std::abs(point.y - points[numPoints - 1].y) > innerHeight / 2) {
            flush();
        }
        points[numPoints++] = point;
    }
    // The last run has no jump behind it and would be lost without this call.
    flush();
}

void _NeuralNetEditorWidget::processBottomRow(NeuralNetArrays& arrays, bool inDialog)
{
    if (inDialog) {
        if (KivoGui::Button("Adopt")) {
            // Only sets a flag, because arrays is the working copy itself here. processDialog
            // passes the values on to the caller once the popup has been processed.
            _adoptRequested = true;
            _dialog.close();
        }
        ImGui::SetItemDefaultFocus();
        ImGui::SameLine();
        if (KivoGui::Button("Cancel")) {
            _dialog.close();
        }
        ImGui::SameLine();
        // Pushes the edit buttons to the right edge; if they do not fit, max keeps them from
        // sliding back over Cancel.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(ImGui::GetContentRegionAvail().x - calcEditButtonsWidth(), 0.0f));
    }
    processEditButtons(arrays);
}

// Must mirror processEditButtons: five labels with padding, the 10 wide divider and the five gaps
// between these six items.
float _NeuralNetEditorWidget::calcEditButtonsWidth() const
{
    auto const& style = ImGui::GetStyle();
    float result = 5 * style.ItemSpacing.x + 2 * scaled(5.0f);
    for (auto text : {"Clear", "Identity", "Randomize", "Copy", "Paste"}) {
        result += ImGui::CalcTextSize(text).x + 2 * style.FramePadding.x;
    }
    return result;
}

void _NeuralNetEditorWidget::processEditButtons(NeuralNetArrays& arrays)
{
    if (KivoGui::Button("Clear")) {
        NeuralNetEditing::clear(arrays);
    }
    ImGui::SameLine();
    if (KivoGui::Button("Identity")) {
        NeuralNetEditing::setIdentity(arrays);
    }
    ImGui::SameLine();
    if (KivoGui::Button("Randomize")) {
        NeuralNetEditing::randomize(arrays);
    }

    ImGui::SameLine();
    auto position = ImGui::GetCursorScreenPos();
    auto frameHeight = ImGui::GetFrameHeight();
    auto lineColor = NeuralNetColors::withAlpha(GuiStyleService::get().colors().neuralNetSecondaryTextColor, 0.25f);
    ImGui::GetWindowDrawList()->AddLine(
        {position.x + scaled(5.0f), position.y + scaled(3.0f)}, {position.x + scaled(5.0f), position.y + frameHeight - scaled(3.0f)}, lineColor, scaled(1.0f));
    ImGui::Dummy({scaled(10.0f), frameHeight});

    ImGui::SameLine();
    if (KivoGui::Button("Copy")) {
        // Takes weights, biases and activation functions, but not the connection weights. The
        // buffer belongs to the widget, so a network copied in one place can be pasted in another
        // or in the dialog.
        _copyBuffer = arrays;
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!_copyBuffer.has_value());
    if (KivoGui::Button("Paste") && _copyBuffer) {
        arrays = *_copyBuffer;
    }
    ImGui::EndDisabled();
}
