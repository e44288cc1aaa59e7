/*
 * Lets the caller's network vectors be edited inline and in a dialog, with one call per frame.
 * process moves three of the vectors into one record and runs processEditor on it, then
 * processDialog, which runs the same processEditor on a working copy and writes that back only on
 * adoption. Within processEditor the order matters: the font is set before anything is measured,
 * and the bottom row's position before the floating card is placed. The calc methods repeat the
 * layout arithmetic of the drawing methods and must change together with them.
 */
#include "NeuralNetEditorWidget.h"

#include <algorithm>

#include "Data/Description/DescriptionConstants.h"

#include "Gui/Widgets/KivoGui.h"

#include "GenomeViewIcons.h"
#include "NeuralNetLabels.h"
#include "ViewScale.h"

namespace
{
    // The help text of the connection weights.
    auto const ConnectionWeightsHelp =
        "How strongly the cell receives the signals of each neighbor: 0 ignores it, 1 takes them over unchanged, negative values invert them. "
        "By default, the cell only receives signals over connection 1.";
    auto const ConnectionWeightsText = "Connection weights";
    auto const HelpMarkerIcon = "\xef\x81\x99";  // U+F059, as the widget layer draws it

    // Limits of the row height in unscaled pixels. The graph is 16 * pitch + 64 high, so 19 gives
    // 368, the value calcFixedHeight reckons with.
    float const MinPitch = 19.0f;
    float const MaxPitch = 34.2f;

    // The caller's three vectors are moved into one record for the frame and always moved back.
    class BorrowedArrays
    {
    public:
        BorrowedArrays(std::vector<NeuralNetWeight>& weights, std::vector<float>& biases, std::vector<ActivationFunction>& activationFunctions)
            : _weights(weights)
            , _biases(biases)
            , _activationFunctions(activationFunctions)
            , arrays{std::move(weights), std::move(biases), std::move(activationFunctions)}
        {}
        // Runs on every way out of process, also by an exception. Until then the caller's vectors
        // are in a moved-from state and must not be read.
        ~BorrowedArrays()
        {
            _weights = std::move(arrays.weights);
            _biases = std::move(arrays.biases);
            _activationFunctions = std::move(arrays.activationFunctions);
        }
        BorrowedArrays(BorrowedArrays const&) = delete;
        BorrowedArrays& operator=(BorrowedArrays const&) = delete;

    private:
        std::vector<NeuralNetWeight>& _weights;
        std::vector<float>& _biases;
        std::vector<ActivationFunction>& _activationFunctions;

    public:
        NeuralNetArrays arrays;
    };
}

std::shared_ptr<_NeuralNetEditorWidget> _NeuralNetEditorWidget::create()
{
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<_NeuralNetEditorWidget>(new _NeuralNetEditorWidget());
}

_NeuralNetEditorWidget::_NeuralNetEditorWidget()
    : _dialog("Neural network", {700.0f, 500.0f}, false, "")
{}

void _NeuralNetEditorWidget::process(
    std::vector<NeuralNetWeight>& weights,
    std::vector<float>& biases,
    std::vector<ActivationFunction>& activationFunctions,
    std::vector<float>& connectionWeights,
    std::vector<CellFunctionModule> const& modules,
    std::optional<LiveData> const& liveData,
    bool fixedHeight)
{
    // Looked up before a child window is opened, because the ID depends on the ID stack at this
    // point.
    auto& selection = getSelectionData();
    BorrowedArrays borrowed(weights, biases, activationFunctions);
    processEditor(borrowed.arrays, connectionWeights, modules, liveData, selection, false, fixedHeight);
    // Comes second, so a dialog opened in this frame copies the values including inline edits just
    // made.
    processDialog(borrowed.arrays, connectionWeights, modules, liveData, selection);
}

void _NeuralNetEditorWidget::openDialog()
{
    _dialogRequested = true;
}

_NeuralNetEditorWidget::SelectionData& _NeuralNetEditorWidget::getSelectionData()
{
    // The first call from a place inserts a selection of input 0 and output 0, later ones find it
    // again. References into an unordered_map stay valid when other entries are added.
    return _selections.try_emplace(ImGui::GetID(""), SelectionData()).first->second;
}

void _NeuralNetEditorWidget::processEditor(
    NeuralNetArrays& arrays,
    std::vector<float>& connectionWeights,
    std::vector<CellFunctionModule> const& modules,
    std::optional<LiveData> const& liveData,
    SelectionData& selection,
    bool inDialog,
    bool fixedHeight)
{
    auto& styleService = GuiStyleService::get();
    // Inline editor and dialog share this member, so each run sets it anew; isNarrow and the graph
    // measure their texts with it.
    _font = inDialog ? styleService.getDefaultFont() : styleService.getSmallFont();
    auto outerHeight = fixedHeight && !inDialog ? calcFixedHeight(modules) : 0.0f;

    if (!ImGui::BeginChild("NeuralNetEditor", {0, outerHeight}, false, 0)) {
        ImGui::EndChild();
        return;
    }
    auto narrow = isNarrow(modules);
    auto cardReserve = calcCardReserve(narrow);

    NeuralNetGraphPlacement placement;
    // The negative height leaves 50 scaled pixels below the child for the separator and the button
    // row.
    if (ImGui::BeginChild("NeuralNetEditorContent", {0, -scaled(50.0f)})) {
        processConnectionWeights(connectionWeights);
        ImGui::Separator();
        auto available = styleService.scaleInverse(ImGui::GetContentRegionAvail().y - cardReserve);
        // Solves 16 * pitch + 64 for the free height: 464 gives 25, while 300 gives 14.75 and is
        // raised to 19, so the content becomes taller than the child and scrolls.
        auto pitch = std::clamp((available - 64.0f) / 16.0f, MinPitch, MaxPitch);
        placement = processGraph(arrays, modules, selection, liveData, narrow, pitch);
        if (narrow) {
            processInspectorCard(arrays, selection, placement, true);
        }
    }
    ImGui::EndChild();

    KivoGui::Separator();
    _bottomRowY = ImGui::GetCursorScreenPos().y;
    processBottomRow(arrays, inDialog);
    // The floating card comes last because it needs _bottomRowY and must lie above the graph; the
    // inline one scrolls with the content instead.
    if (!narrow) {
        processInspectorCard(arrays, selection, placement, false);
    }
    ImGui::EndChild();
}

bool _NeuralNetEditorWidget::isNarrow(std::vector<CellFunctionModule> const& modules) const
{
    // calcGraphWidth contains 30 as the least distance between the node columns. It is replaced by
    // 280 to make room for the 260 wide floating card, so a graph of 500 needs 750.
    auto requiredWidth = calcGraphWidth(modules) - scaled(30.0f) + scaled(280.0f);
    return requiredWidth > ImGui::GetContentRegionAvail().x;
}

float _NeuralNetEditorWidget::calcCardHeight() const
{
    return 2 * ImGui::GetFrameHeight() + 3 * scaled(5.0f) + 2 * scaled(9.0f) + ImGui::GetFontSize() + scaled(18.0f);
}

float _NeuralNetEditorWidget::calcCardReserve(bool narrow) const
{
    if (!narrow) {
        return 0;
    }
    // Two item gaps, because the spacer and the card are separate items below the graph.
    return 2 * ImGui::GetStyle().ItemSpacing.y + scaled(6.0f) + calcCardHeight();
}

// Predicts the content's height before the child is opened, using the same grid width and column
// count as processConnectionWeights.
float _NeuralNetEditorWidget::calcFixedHeight(std::vector<CellFunctionModule> const& modules)
{
    auto const& style = ImGui::GetStyle();
    auto labelWidth = smallTextWidth("6") + scaled(4.0f);
    auto helpMarkerWidth = ImGui::CalcTextSize(HelpMarkerIcon).x;
    auto gridWidth = ImGui::GetContentRegionAvail().x - 2 * scaled(6.0f)
        - (ImGui::CalcTextSize(ConnectionWeightsText).x + style.ItemSpacing.x + helpMarkerWidth) - style.ItemSpacing.x;
    auto columns = calcConnectionWeightColumns(gridWidth, labelWidth);
    // Whole-number division: the column count has to divide MAX_OBJECT_CONNECTIONS evenly for the
    // rows to cover all connections.
    auto rows = MAX_OBJECT_CONNECTIONS / columns;
    auto graphHeight = scaled(368.0f) + calcCardReserve(isNarrow(modules));
    auto frameHeight = ImGui::GetFrameHeight();
    return static_cast<float>(rows) * frameHeight + static_cast<float>(rows - 1) * style.ItemSpacing.y + graphHeight
        + 2 * (frameHeight / 2 + style.ItemSpacing.y) + scaled(50.0f);
}

float _NeuralNetEditorWidget::calcSliderRemoveButtonWidth() const
{
    return 2 * ImGui::GetStyle().FramePadding.x + smallTextWidth(GenomeViewIcons::Close);
}

int _NeuralNetEditorWidget::calcConnectionWeightColumns(float width, float labelWidth) const
{
    // The least width of a cell, with 42 for the slider. The cast rounds down, so a width of 500
    // and cells of 120 pass on 4 as the number that fits.
    auto cellWidth = labelWidth + scaled(42.0f) + calcSliderRemoveButtonWidth() + ImGui::GetStyle().ItemSpacing.x;
    return NeuralNetEditing::calcConnectionWeightColumns(static_cast<int>(width / cellWidth));
}

void _NeuralNetEditorWidget::processConnectionWeights(std::vector<float>& connectionWeights)
{
    auto const& style = ImGui::GetStyle();
    auto& styleService = GuiStyleService::get();
    auto smallFont = styleService.getSmallFont();

    ImGui::Indent(scaled(6.0f));
    ImGui::AlignTextToFramePadding();
    KivoGui::Text(ConnectionWeightsText);
    KivoGui::HelpMarker(ConnectionWeightsHelp);

    ImGui::SameLine();
    auto start = ImGui::GetCursorScreenPos();
    auto gridWidth = ImGui::GetContentRegionAvail().x - scaled(6.0f);
    auto labelWidth = smallTextWidth("6") + scaled(4.0f);
    auto columns = calcConnectionWeightColumns(gridWidth, labelWidth);
    auto rows = MAX_OBJECT_CONNECTIONS / columns;
    auto cellWidth = (gridWidth - static_cast<float>(columns - 1) * style.ItemSpacing.x) / static_cast<float>(columns);
    // Adds back the 7 pixels by which the remove button is moved to the left, so that slider and
    // button fill the cell.
    auto sliderWidth = cellWidth - labelWidth - calcSliderRemoveButtonWidth() - style.ItemSpacing.x + scaled(7.0f);
    auto frameHeight = ImGui::GetFrameHeight();
    auto labelColor = NeuralNetColors::withAlpha(styleService.colors().neuralNetSecondaryTextColor, 0.6f);
    auto drawList = ImGui::GetWindowDrawList();

    ImGui::PushID("ConnectionWeightSliders");
    // A shorter vector shows fewer sliders; entries beyond MAX_OBJECT_CONNECTIONS are left
    // untouched.
    auto numSliders = std::min(static_cast<int>(connectionWeights.size()), MAX_OBJECT_CONNECTIONS);
    for (int k = 0; k < numSliders; ++k) {
        auto column = k % columns;
        auto row = k / columns;
        // Cells fill row by row: with 3 columns, k = 4 lies in column 1 of row 1.
        ImVec2 cellOrigin{start.x + column * (cellWidth + style.ItemSpacing.x), start.y + row * (frameHeight + style.ItemSpacing.y)};

        auto number = std::to_string(k + 1);
        auto numberSize = smallFont->CalcTextSizeA(smallFont->FontSize, FLT_MAX, 0, number.c_str());
        drawList->AddText(
            smallFont,
            smallFont->FontSize,
            {cellOrigin.x + labelWidth - scaled(4.0f) - numberSize.x, cellOrigin.y + (frameHeight - numberSize.y) / 2},
            labelColor,
            number.c_str());

        ImGui::PushID(k);
        ImGui::SetCursorScreenPos({cellOrigin.x + labelWidth, cellOrigin.y});
        ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, scaled(8.0f));
        KivoGui::SliderFloat(
            {.name = "", .min = -1.0f, .max = 1.0f, .format = "%.2f", .width = styleService.scaleInverse(sliderWidth), .textWidth = 0}, &connectionWeights[k]);
        ImGui::PopStyleVar();
        ImGui::SameLine();
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() - scaled(7.0f));
        ImGui::PushFont(smallFont);
        if (ImGui::Button(GenomeViewIcons::Close)) {
            connectionWeights[k] = 0;
        }
        ImGui::PopFont();
        ImGui::PopID();
    }
    ImGui::PopID();

    ImGui::SetCursorScreenPos(start);
    // The cells were placed by absolute positions, so this dummy claims the whole grid. What
    // follows starts below it, however many sliders were drawn.
    ImGui::Dummy({gridWidth, static_cast<float>(rows) * frameHeight + static_cast<float>(rows - 1) * style.ItemSpacing.y});
    ImGui::Unindent(scaled(6.0f));
}

void _NeuralNetEditorWidget::processDialog(
    NeuralNetArrays& arrays,
    std::vector<float>& connectionWeights,
    std::vector<CellFunctionModule> const& modules,
    std::optional<LiveData> const& liveData,
    SelectionData& selection)
{
    // The copy is taken once on opening; in later frames only the dialog changes it. Clearing the
    // adoption flag keeps an earlier request from applying to the new copy.
    if (_dialogRequested) {
        _dialogRequested = false;
        _workingCopy = arrays;
        _workingConnectionWeights = connectionWeights;
        _adoptRequested = false;
        _dialog.open();
    }
    if (!_dialog.isOpen()) {
        return;
    }
    _dialog.process([&] { processEditor(_workingCopy, _workingConnectionWeights, modules, liveData, selection, true, false); });
    // The Adopt button ran inside the process call above, so its result reaches the caller's
    // record in the same frame. After Cancel the copy lies unused until the next opening
    // overwrites it.
    if (_adoptRequested) {
        _adoptRequested = false;
        arrays = _workingCopy;
        connectionWeights = _workingConnectionWeights;
    }
}

float _NeuralNetEditorWidget::textWidth(std::string const& text, float sizeFactor) const
{
    // Before the first processEditor call no editor font is set, and the current font stands in.
    auto font = _font ? _font : ImGui::GetFont();
    return font->CalcTextSizeA(font->FontSize * sizeFactor, FLT_MAX, 0, text.c_str()).x;
}

float _NeuralNetEditorWidget::smallTextWidth(std::string const& text)
{
    auto font = GuiStyleService::get().getSmallFont();
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.c_str()).x;
}
