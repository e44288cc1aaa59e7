/*
 * Builds the button row of the parameters window and carries out its commands: loading and saving
 * a settings file, copying and pasting a whole parameter set, and adding, cloning, deleting and
 * moving locations. processToolbar derives the disabled buttons from the selected order number,
 * the row count and the copied parameters, and the handlers rely on that instead of checking
 * again. Location handlers hand the edit to ParametersEditService and then move the selection, in
 * that order, because the edit reads the selection. File commands take two steps: a dialog asks
 * for the path, and its callback reads or writes the file.
 */
#include <imgui.h>

#include "Base/StringHelper.h"
#include "Data/Parameters/ParametersEditService.h"
#include "Engine/Interface/ParametersEdit.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Persister/Interface/SerializerService.h"

#include "LocationController.h"
#include "SimulationParametersMainWindow.h"

// The toolbar of the parameters window and the operations behind its buttons. Every location edit changes the
// current and the reference parameters together (applyParametersEdit).

namespace
{
    // Shared by the open and the save dialog, so both offer the same file types.
    auto constexpr ParametersFileFilter = "Simulation settings (*.settings.json){.settings.json,.json},.*";
    auto constexpr LayerLimitMessage = "The maximum number of layers has been reached.";
    auto constexpr SourceLimitMessage = "The maximum number of radiation sources has been reached.";
    // Number of steps after which the cascade of newly opened location windows starts again at its
    // first position.
    auto constexpr NumLocationWindowOffsets = 8;

    // These code points lie in Unicode's private use area, so they show as icons only with a font
    // that supplies glyphs for them.
    auto constexpr FolderOpenIcon = "\uF07C";
    auto constexpr SaveIcon = "\uF0C7";
    auto constexpr CopyIcon = "\uF0C5";
    auto constexpr PasteIcon = "\uF0EA";
    auto constexpr UndoIcon = "\uF0E2";
    auto constexpr PlusIcon = "\uF067";
    auto constexpr MinusIcon = "\uF068";
    auto constexpr LayerIcon = "\uF5FD";
    auto constexpr SunIcon = "\uF185";
    auto constexpr CloneIcon = "\uF24D";
    auto constexpr ChevronUpIcon = "\uF077";
    auto constexpr ChevronDownIcon = "\uF078";
    auto constexpr ExternalLinkIcon = "\uF360";

    void showError(std::string const& message)
    {
        GenericMessageDialog::get().information("Error", message);
    }
}

void SimulationParametersMainWindow::processToolbar()
{
    // Order number 0 can be selected but not cloned, deleted or moved. With 4 rows the order
    // numbers run from 0 to 3: moving upward is possible for 2 and 3, moving downward for 1 and 2.
    auto selected = _selectedOrderNumber;
    auto numRows = static_cast<int>(_locationRows.size());
    auto nothingCopied = !_copiedParameters.has_value();
    using Button = KivoGui::ToolbarButtonParameters;
    // The list is built anew on each call, so the disabled flags follow the current selection and
    // clipboard. The click handlers capture only this and read the members when they run.
    std::vector<KivoGui::ToolbarElement> elements = {
        Button{
            .text = FolderOpenIcon,
            .description = "Open parameters",
            .tooltip = "Open simulation parameters from file",
            .onClick = [this] { onOpenParameters(); }},
        Button{.text = SaveIcon, .description = "Save parameters", .tooltip = "Save simulation parameters to file", .onClick = [this] { onSaveParameters(); }},
        KivoGui::ToolbarElement::makeSeparator(),
        Button{
            .text = CopyIcon,
            .description = "Copy parameters",
            .tooltip = "Copy simulation parameters to clipboard",
            .onClick = [this] { onCopyParameters(); }},
        Button{
            .text = PasteIcon,
            .description = "Paste parameters",
            .tooltip = "Paste simulation parameters from clipboard",
            .disabled = nothingCopied,
            .onClick = [this] { onPasteParameters(); }},
        Button{
            .text = PasteIcon,
            .secondText = UndoIcon,
            .secondTextOffset = {32, 28},
            .secondTextScale = 0.3f,
            .description = "Paste reference parameters",
            .tooltip = "Replace reference values by values from the clipboard. This is useful to see the diff between the current parameters and "
                       "those from the clipboard.",
            .disabled = nothingCopied,
            .onClick = [this] { onPasteReferenceParameters(); }},
        KivoGui::ToolbarElement::makeSeparator(),
        Button{.text = PlusIcon, .secondText = LayerIcon, .description = "Add parameter layer", .onClick = [this] { onInsertDefaultLayer(); }},
        Button{.text = PlusIcon, .secondText = SunIcon, .description = "Add radiation source", .onClick = [this] { onInsertDefaultSource(); }},
        Button{
            .text = PlusIcon,
            .secondText = CloneIcon,
            .description = "Clone selected layer/radiation source",
            .disabled = selected == 0,
            .onClick = [this] { onCloneLocation(); }},
        Button{
            .text = MinusIcon, .description = "Delete selected layer/radiation source", .disabled = selected == 0, .onClick = [this] { onDeleteLocation(); }},
        KivoGui::ToolbarElement::makeSeparator(),
        Button{
            .text = ChevronUpIcon,
            .description = "Move selected layer/radiation source upward",
            .disabled = selected < 2,
            .onClick = [this] { onDecreaseOrderNumber(); }},
        Button{
            .text = ChevronDownIcon,
            .description = "Move selected layer/radiation source downward",
            .disabled = selected == 0 || selected >= numRows - 1,
            .onClick = [this] { onIncreaseOrderNumber(); }},
        KivoGui::ToolbarElement::makeSeparator(),
        Button{
            .text = ExternalLinkIcon,
            .description = "Open in new window",
            .tooltip = "Open parameters for selected layer/radiation source in a new window",
            .onClick = [this] { onOpenInNewWindow(); }},
    };
    KivoGui::Toolbar({.name = "SimulationParameters"}, elements);
}

void SimulationParametersMainWindow::onOpenParameters()
{
    // The callback holds a plain this pointer, so the window must still exist when the dialog
    // calls it.
    GenericFileDialog::get().showOpenFileDialog(
        "Open simulation parameters", ParametersFileFilter, _startingPath, [this](std::filesystem::path const& path) { openParametersFile(path.string()); });
}

void SimulationParametersMainWindow::onSaveParameters()
{
    GenericFileDialog::get().showSaveFileDialog(
        "Save simulation parameters", ParametersFileFilter, _startingPath, [this](std::filesystem::path const& path) { saveParametersFile(path.string()); });
}

void SimulationParametersMainWindow::openParametersFile(std::string const& path)
{
    // Done before reading, so the dialog starts in this folder next time even if the file turns
    // out to be unreadable.
    rememberStartingPath(path);
    SimulationParameters parameters;
    // Reads into a local object first: a failed read returns below without touching the parameters
    // of the simulation.
    if (!SerializerService::get().deserializeSimulationParametersFromFile(parameters, path)) {
        GenericMessageDialog::get().information(
            "Open simulation parameters", "The selected file could not be opened.\n\n" + SerializerService::getLastErrorMessage());
        return;
    }
    // As opening a simulation file says what it brought into range.
    if (auto const corrections = adoptLoadedParameters(parameters); !corrections.empty()) {
        GenericMessageDialog::get().information("Corrected while loading", StringHelper::joinLines(corrections));
    }
}

void SimulationParametersMainWindow::saveParametersFile(std::string const& path)
{
    rememberStartingPath(path);
    // Takes the current parameters from the simulation; the reference parameters are not written
    // to the file.
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    if (!SerializerService::get().serializeSimulationParametersToFile(path, parameters)) {
        GenericMessageDialog::get().information(
            "Save simulation parameters", "The selected file could not be saved.\n\n" + SerializerService::getLastErrorMessage());
    }
}

void SimulationParametersMainWindow::rememberStartingPath(std::string const& path)
{
    // Accepts both kinds of path separator and keeps the last one: "C:\data\a.json" has it at
    // index 7, so the first 8 characters, "C:\data\", remain. A bare file name yields an empty
    // starting path.
    auto folderEnd = path.find_last_of("\\/");
    _startingPath = folderEnd == std::string::npos ? std::string() : path.substr(0, folderEnd + 1);
}

void SimulationParametersMainWindow::onInsertDefaultLayer()
{
    // Filled by the lambda through a reference and read right after the call, so
    // applyParametersEdit has to run the lambda before it returns. A value becomes the new
    // selection; no value is reported as the layer limit and leaves the selection alone.
    std::optional<int> result;
    applyParametersEdit([&](SimulationParameters& current, SimulationParameters& reference) {
        result = ParametersEditService::get().insertDefaultLayer(current, reference, _selectedOrderNumber, SimulationFacade::get()->getWorldSize());
    });
    if (result) {
        _selectedOrderNumber = *result;
    } else {
        showError(LayerLimitMessage);
    }
}

void SimulationParametersMainWindow::onInsertDefaultSource()
{
    // Same protocol as for layers: the lambda fills the result, and an empty one means that no
    // source was added and the selection stays.
    std::optional<int> result;
    applyParametersEdit([&](SimulationParameters& current, SimulationParameters& reference) {
        result = ParametersEditService::get().insertDefaultSource(current, reference, _selectedOrderNumber, SimulationFacade::get()->getWorldSize());
    });
    if (result) {
        _selectedOrderNumber = *result;
    } else {
        showError(SourceLimitMessage);
    }
}

void SimulationParametersMainWindow::onCloneLocation()
{
    // Expects a selected layer or source, which the disabled button ensures for order number 0.
    std::optional<int> result;
    applyParametersEdit([&](SimulationParameters& current, SimulationParameters& reference) {
        result = ParametersEditService::get().cloneLocation(current, reference, _selectedOrderNumber);
    });
    if (result) {
        _selectedOrderNumber = *result;
    } else {
        // The clone has the type of the selected row, so that type decides which limit is named.
        // The selection is unchanged here, as the edit gave no result.
        showError(_locationRows.at(_selectedOrderNumber).type == LocationType::Layer ? LayerLimitMessage : SourceLimitMessage);
    }
}

void SimulationParametersMainWindow::onDeleteLocation()
{
    applyParametersEdit([&](SimulationParameters& current, SimulationParameters& reference) {
        ParametersEditService::get().deleteLocation(current, reference, _selectedOrderNumber);
    });
    // The rows are still those from before the deletion.
    if (_selectedOrderNumber == static_cast<int>(_locationRows.size()) - 1) {
        // Only deleting the last row moves the selection. With 4 rows, deleting number 3 selects
        // 2, while deleting number 1 keeps 1. With 2 rows, deleting number 1 selects 0, which
        // always remains because it cannot be deleted from the toolbar.
        --_selectedOrderNumber;
    }
}

// Needs a selection of at least 2, since number 1 would otherwise move to position 0. The button
// is disabled below that.
void SimulationParametersMainWindow::onDecreaseOrderNumber()
{
    applyParametersEdit([&](SimulationParameters& current, SimulationParameters& reference) {
        ParametersEditService::get().decreaseOrderNumber(current, reference, _selectedOrderNumber);
    });
    // Keeps the moved location selected. This must follow the edit, whose lambda reads the old
    // number from the member.
    --_selectedOrderNumber;
}

// Needs a selection from 1 to the last but one row; the toolbar disables the button for the
// others.
void SimulationParametersMainWindow::onIncreaseOrderNumber()
{
    applyParametersEdit([&](SimulationParameters& current, SimulationParameters& reference) {
        ParametersEditService::get().increaseOrderNumber(current, reference, _selectedOrderNumber);
    });
    // The selection follows the location to its new place, again only after the edit has used the
    // old number.
    ++_selectedOrderNumber;
}

void SimulationParametersMainWindow::onCopyParameters()
{
    // Stores a snapshot of the current parameters, which later edits do not change. From now on
    // both paste buttons are enabled.
    _copiedParameters = SimulationFacade::get()->getSimulationParameters();
    NotificationOverlay::get().showMessage("Simulation parameters copied");
}

void SimulationParametersMainWindow::onPasteParameters()
{
    // The optional is dereferenced without a test, which relies on the button being disabled until
    // something has been copied.
    auto simulationFacade = SimulationFacade::get();
    simulationFacade->setSimulationParameters(*_copiedParameters, SimulationParametersUpdateConfig_All);
    // Setting the reference to the same values makes the pasted state the new base for comparing
    // and reverting.
    simulationFacade->setReferenceSimulationParameters(*_copiedParameters);
    NotificationOverlay::get().showMessage("Simulation parameters pasted");
}

void SimulationParametersMainWindow::onPasteReferenceParameters()
{
    // Layers and sources are compared separately, because equal totals are not enough: 2 layers
    // and 1 source against 1 layer and 2 sources make 3 locations each, yet the paste is refused.
    // On refusal the old reference stays.
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    if (parameters.numLayers != _copiedParameters->numLayers || parameters.numSources != _copiedParameters->numSources) {
        showError("The number of layers and radiation sources of the current simulation parameters must match with those from the clipboard.");
        return;
    }
    // Only the reference is replaced; the simulation keeps running with its current parameters.
    SimulationFacade::get()->setReferenceSimulationParameters(*_copiedParameters);
    NotificationOverlay::get().showMessage("Reference simulation parameters replaced");
}

void SimulationParametersMainWindow::onOpenInNewWindow()
{
    // Places the window relative to the mouse, shifted by 15 in both directions per counter step
    // so that successive windows do not cover each other. Counter 0 gives an offset of (50, 0),
    // counter 7 gives (155, 105), and then the counter wraps to 0.
    auto const& mousePos = ImGui::GetIO().MousePos;
    auto n = static_cast<float>(_locationWindowCounter);
    LocationController::get().addLocationWidget(_selectedOrderNumber, {mousePos.x + 50 + 15 * n, mousePos.y + 15 * n});
    _locationWindowCounter = (_locationWindowCounter + 1) % NumLocationWindowOffsets;
}
