/*
 * Runs one dialog in two modes, chosen by whether the stored tree entry is a leaf or a folder.
 * Opening fills the fields; after that each frame draws the name field, updates the message for
 * the name just typed, and enables OK only for a valid name. Confirming branches again on the
 * current workspace: local changes go to the library controller and may return an error that keeps
 * the dialog open, while server changes are handed to the transfer controller and the dialog
 * closes at once.
 */
#include "EditSimulationDialog.h"

#include <imgui.h>

#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/NetworkTransferController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkResourceService.h"
#include "Network/ValidationService.h"
#include "Persister/Library/LocalLibraryService.h"

#include "BrowserController.h"
#include "BrowserHelpTexts.h"
#include "BrowserWorkspace.h"
#include "EditNameRules.h"

namespace
{
    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    std::vector<NetworkResourceRawTO> getOwnResources(NetworkResourceType resourceType, std::string const& name)
    {
        return BrowserController::get().getBrowserData()->getOwnResources(resourceType, name);
    }
}

EditSimulationDialog& EditSimulationDialog::get()
{
    static EditSimulationDialog instance;
    return instance;
}

EditSimulationDialog::EditSimulationDialog()
    : KivoDialog("", {450, 150}, false, "")
{}

// The dialog is a single reused instance, so opening has to replace the state of the previous use,
// including the folder's resource list and the last error.
void EditSimulationDialog::openForLeaf(NetworkResourceTreeTO const& treeTO)
{
    setTitle("Change name or description");
    setDefaultSize({450, 300});
    open();
    _treeTO = treeTO;
    _rawTOs.clear();
    _errorMessage.reset();
    auto const& rawTO = treeTO->getLeaf().rawTO;
    _name = rawTO->resourceName;
    _description = rawTO->description;
    _isDescriptionEditable = true;
    if (isLocal()) {
        // The id of a local resource is its file path, which is how its library entry is found. If
        // no entry matches, the description stays editable.
        auto const& library = LocalLibraryController::get().getLibraryEntries();
        auto const& entries = rawTO->resourceType == NetworkResourceType_Genome ? library.genomes : library.simulations;
        for (auto const& entry : entries) {
            if (entry.path == std::filesystem::path(rawTO->id)) {
                _isDescriptionEditable = entry.isDescriptionComplete;
                break;
            }
        }
    }
}

void EditSimulationDialog::openForFolder(NetworkResourceTreeTO const& treeTO, std::vector<NetworkResourceRawTO> const& rawTOs)
{
    setTitle("Change folder name");
    setDefaultSize({450, 150});
    open();
    _treeTO = treeTO;
    _rawTOs = rawTOs;
    _errorMessage.reset();
    // The length of this path later decides where each resource name is cut, so it must stay as it
    // was on opening while _name follows the user's typing.
    _initialFolderName = NetworkResourceService::get().concatenateFolderNames(treeTO->getFolderNames(), false);
    _name = _initialFolderName;
}

void EditSimulationDialog::processIntern()
{
    // There is no entry to work on until one of the open methods has run.
    if (!_treeTO) {
        return;
    }
    if (_treeTO->isLeaf()) {
        processLeafForm();
    } else {
        processFolderForm();
    }
}

void EditSimulationDialog::processLeafForm()
{
    processNameField("Name");
    // The message is updated between the name field and its output, so that it fits the text typed
    // in this same frame.
    updateLeafMessage();
    processMessage();
    KivoGui::Separator();
    ImGui::PushID("description");
    KivoGui::InputTextMultiline(
        {.hint = "Description (optional)",
         .textWidth = 0,
         .height = GuiStyleService::get().scaleInverse(ImGui::GetContentRegionAvail().y - scaled(50)),
         .readOnly = !_isDescriptionEditable,
         .tooltip = _isDescriptionEditable
             ? std::nullopt
             : std::optional<std::string>("The description is longer than this field can show. It can be changed in its text file.")},
        _description);
    ImGui::PopID();
    KivoGui::Separator();
    processButtons(isLeafNameValid());
}

void EditSimulationDialog::processFolderForm()
{
    // The negative height leaves 50 scaled points below the child for the separator and buttons.
    // ImGui requires EndChild even when BeginChild returns false.
    auto visible = ImGui::BeginChild("##Folder", {0, -scaled(50)}, false);
    if (visible) {
        processNameField("Folder name");
        updateFolderMessage();
        processMessage();
    }
    ImGui::EndChild();
    KivoGui::Separator();
    // While the child is not visible the name field is not processed, so OK stays disabled.
    processButtons(visible && isFolderNameValid());
}

void EditSimulationDialog::processNameField(std::string const& hint)
{
    // Any edit drops the old message. An error returned by the library therefore stays visible
    // until the user changes the name.
    if (KivoGui::InputTextForString({.hint = hint, .textWidth = 0}, _name)) {
        _errorMessage.reset();
    }
}

void EditSimulationDialog::processMessage() const
{
    if (!_errorMessage) {
        return;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImVec4>(GuiStyleService::get().colors().warningTextColor));
    ImGui::PushTextWrapPos(0);
    KivoGui::Text(*_errorMessage);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

void EditSimulationDialog::processButtons(bool canConfirm)
{
    // The confirm handlers do not repeat the name check; they rely on OK being disabled for an
    // invalid name.
    ImGui::BeginDisabled(!canConfirm);
    auto confirmed = KivoGui::Button("OK");
    ImGui::SetItemDefaultFocus();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
    if (confirmed) {
        if (_treeTO->isLeaf()) {
            onConfirmLeaf();
        } else {
            onConfirmFolder();
        }
    }
}

// Locally a message is only set when none is shown, so an error from a failed rename is not
// overwritten in the next frame. On the server the conflict is looked up anew each frame, and the
// message disappears as soon as the conflict does.
void EditSimulationDialog::updateLeafMessage()
{
    auto trimmedName = EditNameRules::trim(_name);
    auto const& rawTO = _treeTO->getLeaf().rawTO;
    if (isLocal()) {
        if (!isLeafNameValid() && !_name.empty() && !_errorMessage) {
            _errorMessage = EditNameRules::getLocalNameMessage(rawTO->resourceType == NetworkResourceType_Simulation, _name);
        }
        return;
    }
    // An empty name gets no message; the disabled OK button is the only sign.
    if (trimmedName.empty()) {
        return;
    }
    auto conflict = EditNameRules::findServerNameConflict({{rawTO, trimmedName}}, rawTO->resourceType, getOwnResources);
    _errorMessage = conflict ? std::optional<std::string>(EditNameRules::LeafConflictMessage) : std::nullopt;
}

void EditSimulationDialog::updateFolderMessage()
{
    if (isLocal()) {
        if (!isFolderNameValid() && !_name.empty() && !_errorMessage) {
            // A folder is never treated as a simulation leaf here, so the message about the
            // .genome ending cannot appear.
            _errorMessage = EditNameRules::getLocalNameMessage(false, _name);
        }
        return;
    }
    if (EditNameRules::trim(_name).empty()) {
        return;
    }
    auto conflict = EditNameRules::findServerNameConflict(getFolderRenames(), _treeTO->resourceType, getOwnResources);
    _errorMessage = conflict ? std::optional<std::string>(EditNameRules::FolderConflictMessage + *conflict) : std::nullopt;
}

bool EditSimulationDialog::isLocal() const
{
    return isLocalWorkspaceType(BrowserController::get().getBrowserData()->getCurrentWorkspaceId().workspaceType);
}

bool EditSimulationDialog::isLeafNameValid() const
{
    auto trimmedName = EditNameRules::trim(_name);
    auto const& rawTO = _treeTO->getLeaf().rawTO;
    if (isLocal()) {
        // The present name is passed along because a simulation may keep a name that would be
        // refused as a new one.
        return EditNameRules::isValidLocalLeafName(rawTO->resourceType, trimmedName, rawTO->resourceName);
    }
    return !trimmedName.empty() && !EditNameRules::findServerNameConflict({{rawTO, trimmedName}}, rawTO->resourceType, getOwnResources);
}

bool EditSimulationDialog::isFolderNameValid() const
{
    auto trimmedName = EditNameRules::trim(_name);
    if (isLocal()) {
        return EditNameRules::isValidLocalFolderName(trimmedName);
    }
    return !trimmedName.empty() && !EditNameRules::findServerNameConflict(getFolderRenames(), _treeTO->resourceType, getOwnResources);
}

// Pairs each resource under the folder with its name in the new folder. The message, the OK state
// and the server request all use this list, so what is checked is also what is sent.
std::vector<std::pair<NetworkResourceRawTO, std::string>> EditSimulationDialog::getFolderRenames() const
{
    auto newFolder = EditNameRules::trim(_name);
    std::vector<std::pair<NetworkResourceRawTO, std::string>> result;
    for (auto const& rawTO : _rawTOs) {
        result.emplace_back(rawTO, EditNameRules::renameInFolder(rawTO->resourceName, _initialFolderName.size(), newFolder));
    }
    return result;
}

void EditSimulationDialog::onConfirmLeaf()
{
    auto trimmedName = EditNameRules::trim(_name);
    auto const& rawTO = _treeTO->getLeaf().rawTO;
    if (isLocal()) {
        // A description that was cut on reading is withheld, so the shortened text is not passed
        // on as the new description.
        auto description = _isDescriptionEditable ? std::optional<std::string>(_description) : std::nullopt;
        // A returned error means the change failed: the dialog stays open and shows it, with the
        // user's input kept.
        if (auto error = LocalLibraryController::get().editEntry(std::filesystem::path(rawTO->id), trimmedName, description)) {
            _errorMessage = error;
        } else {
            close();
        }
        return;
    }
    if (!validateForServer({trimmedName, _description})) {
        return;
    }
    NetworkTransferController::get().onEdit({.entries = {{rawTO->id, trimmedName, _description}}});
    close();
}

void EditSimulationDialog::onConfirmFolder()
{
    auto newFolder = EditNameRules::trim(_name);
    if (isLocal()) {
        auto const& mainFolder = LocalLibraryController::get().getMainFolder();
        std::vector<std::pair<std::filesystem::path, std::string>> renames;
        for (auto const& rawTO : _rawTOs) {
            auto libraryName = LocalLibraryService::get().tryGetLibraryName(mainFolder, std::filesystem::path(rawTO->id));
            // Files without a library name, or with one no longer than the folder path, have no
            // rest to carry over and are left out.
            if (!libraryName || libraryName->size() <= _initialFolderName.size()) {
                continue;
            }
            // The rest keeps its leading slash: with the old folder "a/b", "a/b/c" leaves "/c",
            // and the new folder "x" gives "x/c". EditNameRules::renameInFolder instead skips the
            // slash and adds its own.
            renames.emplace_back(std::filesystem::path(rawTO->id), newFolder + libraryName->substr(_initialFolderName.size()));
        }
        if (auto error = LocalLibraryController::get().renameEntries(renames)) {
            _errorMessage = error;
        } else {
            close();
        }
        return;
    }
    if (!validateForServer({_name})) {
        return;
    }
    EditNetworkResourceRequestData request;
    for (auto const& [rawTO, newName] : getFolderRenames()) {
        // A request entry always holds a description, so a folder rename sends the existing one
        // back unchanged.
        request.entries.push_back({rawTO->id, newName, rawTO->description});
    }
    NetworkTransferController::get().onEdit(request);
    close();
}

// Stops at the first refused text, so the user sees one error dialog however many texts are
// refused. The edit dialog stays open behind it.
bool EditSimulationDialog::validateForServer(std::vector<std::string> const& texts) const
{
    for (auto const& text : texts) {
        if (!ValidationService::get().isStringValidForServer(text)) {
            GenericMessageDialog::get().information("Error", BrowserHelpTexts::NotAllowedCharactersMessage);
            return false;
        }
    }
    return true;
}
