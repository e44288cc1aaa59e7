/*
 * Shows a cell's neural network in the inspection window by passing its weights, biases and
 * activation functions to the editor widget, along with live values gathered anew on each call
 * while the node is open.
 */
#include "Base/Math.h"
#include "Gui/GenomeEditor/SignalChannelLabels.h"
#include "Gui/Widgets/KivoGui.h"
#include "InspectionWindow.h"

namespace
{
    // The cell was attacked in its last cycle.
    constexpr uint8_t AttackedEvent = 2;
}

void _InspectionWindow::processNeuralNetwork(ObjectDesc& object)
{
    auto detachClicked = false;
    if (KivoGui::BeginTreeNode({.text = "Neural network", .rank = 1, .defaultOpen = false}, &detachClicked)) {
        auto& cell = object.getCellRef();
        _NeuralNetEditorWidget::LiveData liveData{
            .memoryValues = cell._neuralActivity._memory,
            .energy = cell._usableEnergy,
            .attacked = cell._event == AttackedEvent && cell._eventCounter > 0,
            .age = cell._age,
            .velocity = Math::length(object._vel)};
        auto& network = cell._neuralNetwork;
        _neuralNetEditorWidget->process(
            network._weights, network._biases, network._activationFunctions, network._connectionWeights, getSignalChannelLabelsOfCell(cell), liveData, true);
    }
    KivoGui::EndTreeNode();
    // Handled after EndTreeNode so that the dialog is opened outside the node and also when the
    // node is collapsed.
    if (detachClicked) {
        _neuralNetEditorWidget->openDialog();
    }
}
