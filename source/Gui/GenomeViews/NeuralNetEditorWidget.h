#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "Data/Description/DescriptionEnums.h"
#include "Data/Description/NeuralNetWeight.h"
#include "Gui/Widgets/ModalPopup.h"

#include "CellFunctionModule.h"
#include "NeuralNetEditing.h"

// Where the graph of the last frame lies, so that the editor can float its card over the curves.
struct NeuralNetGraphPlacement
{
    ImVec2 origin;
    float width = 0;
    float spanLeft = 0;   // right edge of the input bands
    float spanWidth = 0;  // from there to the left edge of the output bands
};

// Screen positions of the graph's nodes, bands and module cards, recomputed every frame.
struct NeuralNetGraphLayout
{
    ImVec2 inputNodes[16];
    ImVec2 outputNodes[12];
    float inputBandLeft = 0;
    float inputBandRight = 0;
    float outputBandLeft = 0;
    float outputBandRight = 0;
    std::vector<std::pair<float, float>> moduleCards;  // left and right of each module's card
};

// Editor of the neural network of a genome node or a living cell: the connection weights, the graph of
// inputs, outputs and weights, a card for the selected connection and the edit buttons; the same, larger
// and on a working copy, in the dialog "Neural network". It edits the caller's vectors in place and keeps
// only view state: a selection per place where it is drawn, a copy buffer and the dialog's copy.
class _NeuralNetEditorWidget
{
public:
    struct SelectionData
    {
        int inputIndex = 0;
        int outputIndex = 0;
    };

    // The live values of an inspected cell, shown beside the memory and telemetry inputs.
    struct LiveData
    {
        std::vector<float> memoryValues;
        float energy = 0;
        bool attacked = false;
        int age = 0;
        float velocity = 0;
    };

    static std::shared_ptr<_NeuralNetEditorWidget> create();

    // fixedHeight: the editor takes the height its content needs; otherwise it fills the window's rest.
    void process(
        std::vector<NeuralNetWeight>& weights,
        std::vector<float>& biases,
        std::vector<ActivationFunction>& activationFunctions,
        std::vector<float>& connectionWeights,
        std::vector<CellFunctionModule> const& modules,
        std::optional<LiveData> const& liveData,
        bool fixedHeight);

    // The next process call opens the dialog on a copy of the vectors passed to it.
    void openDialog();

private:
    _NeuralNetEditorWidget();

    SelectionData& getSelectionData();
    void processEditor(
        NeuralNetArrays& arrays,
        std::vector<float>& connectionWeights,
        std::vector<CellFunctionModule> const& modules,
        std::optional<LiveData> const& liveData,
        SelectionData& selection,
        bool inDialog,
        bool fixedHeight);
    float calcFixedHeight(std::vector<CellFunctionModule> const& modules);
    float calcCardHeight() const;
    float calcCardReserve(bool narrow) const;
    bool isNarrow(std::vector<CellFunctionModule> const& modules) const;
    void processConnectionWeights(std::vector<float>& connectionWeights);
    int calcConnectionWeightColumns(float width, float labelWidth) const;
    float calcSliderRemoveButtonWidth() const;
    void processInspectorCard(NeuralNetArrays& arrays, SelectionData& selection, NeuralNetGraphPlacement const& placement, bool inlineCard);
    void processCardContent(NeuralNetArrays& arrays, SelectionData const& selection, float width, float height);
    void processCardSliders(NeuralNetArrays& arrays, SelectionData const& selection, ImVec2 const& start, float width);
    void processActivationButtons(NeuralNetArrays& arrays, int outputIndex, ImVec2 const& start, float width);
    void drawActivationPlot(ImVec2 const& min, ImVec2 const& max, int activationFunction, ImColor const& color);
    void processBottomRow(NeuralNetArrays& arrays, bool inDialog);
    float calcEditButtonsWidth() const;
    void processEditButtons(NeuralNetArrays& arrays);
    void processDialog(
        NeuralNetArrays& arrays,
        std::vector<float>& connectionWeights,
        std::vector<CellFunctionModule> const& modules,
        std::optional<LiveData> const& liveData,
        SelectionData& selection);

    // The graph.
    NeuralNetGraphPlacement processGraph(
        NeuralNetArrays const& arrays,
        std::vector<CellFunctionModule> const& modules,
        SelectionData& selection,
        std::optional<LiveData> const& liveData,
        bool narrow,
        float pitch);
    float calcGraphWidth(std::vector<CellFunctionModule> const& modules) const;
    float calcInputColumnWidth() const;
    float calcOutputColumnWidth() const;
    float calcModuleCardWidth(CellFunctionModule const& module) const;
    float calcModuleCardsWidth(std::vector<CellFunctionModule> const& modules) const;
    NeuralNetGraphLayout calcGraphLayout(ImVec2 const& origin, float width, std::vector<CellFunctionModule> const& modules, float pitch) const;
    void drawChannelGroups(ImDrawList* drawList, NeuralNetGraphLayout const& layout, float pitch);
    void drawModuleCards(
        ImDrawList* drawList,
        NeuralNetGraphLayout const& layout,
        std::vector<CellFunctionModule> const& modules,
        SelectionData const& selection,
        float pitch);
    void drawWeightEdges(ImDrawList* drawList, NeuralNetGraphLayout const& layout, NeuralNetArrays const& arrays, SelectionData const& selection);
    void processInputNodes(ImDrawList* drawList, NeuralNetGraphLayout const& layout, SelectionData& selection, std::optional<LiveData> const& liveData);
    void processOutputNodes(ImDrawList* drawList, NeuralNetGraphLayout const& layout, NeuralNetArrays const& arrays, SelectionData& selection);
    void drawLabeledBand(ImDrawList* drawList, std::string const& label, ImColor const& color, ImVec2 const& min, ImVec2 const& max, bool labelOnLeft);

    // Measured in the editor's current font, or in the small font.
    float textWidth(std::string const& text, float sizeFactor = 1.0f) const;
    static float smallTextWidth(std::string const& text);

    std::unordered_map<ImGuiID, SelectionData> _selections;
    ImFont* _font = nullptr;
    float _bottomRowY = 0;
    std::optional<NeuralNetArrays> _copyBuffer;
    ModalPopup _dialog;
    NeuralNetArrays _workingCopy;
    std::vector<float> _workingConnectionWeights;
    bool _dialogRequested = false;
    bool _adoptRequested = false;
};
using NeuralNetEditorWidget = std::shared_ptr<_NeuralNetEditorWidget>;
