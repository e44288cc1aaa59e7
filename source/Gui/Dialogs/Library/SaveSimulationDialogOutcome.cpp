/*
 * Decides what confirming would do and then carries it out. computeOutcome changes nothing; it
 * compares the form with the library, the login and the user's own uploads, and its result comes
 * back through onConfirm. From there a local target goes to the library controller, another
 * location to a file dialog, and a server target becomes an upload or a replacement. Content and
 * completion callback are built from the members after the dialog has closed, so closing must
 * leave those members intact.
 */
#include "SaveSimulationDialog.h"

#include "Gui/Areas/BrowserArea.h"
#include "Gui/Areas/GenomeEditorArea.h"
#include "Gui/Controllers/FileTransferController.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/NetworkTransferController.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Network/NetworkResourceService.h"
#include "Network/NetworkService.h"
#include "Network/ValidationService.h"
#include "Persister/Library/LocalLibraryService.h"

namespace
{
    constexpr int GenomeKind = 1;
    constexpr int PrivateWorkspace = 2;
    constexpr int CommunityWorkspace = 0;
    constexpr int FeaturedWorkspace = 1;
    constexpr size_t SaveTimeLength = 16;
    constexpr size_t DateLength = 10;

    // Featured is nobody's preferred workspace, so an upload there is treated as lying outside the
    // chosen target.
    int getPreferredWorkspace(SaveSimulationDialog::SaveTarget target)
    {
        return target == SaveSimulationDialog::SaveTarget_Private ? PrivateWorkspace : CommunityWorkspace;
    }

    std::string createReplaceMessage(NetworkResourceRawTO const& upload, SaveSimulationDialog::SaveTarget target)
    {
        auto date = upload->timestamp.substr(0, DateLength);
        auto workspace = static_cast<int>(upload->workspaceType);
        if (workspace == getPreferredWorkspace(target)) {
            return "Replaces your upload of " + date + " and keeps its reactions";
        }
        // Reached only if the upload lies elsewhere than the chosen target. With private selected
        // and an upload in the community workspace, the message names "Community", so the user
        // sees that it will not become private.
        std::string place = workspace == PrivateWorkspace ? "My uploads" : (workspace == FeaturedWorkspace ? "Featured" : "Community");
        return "Replaces your upload of " + date + " in " + place + ", which keeps its visibility and reactions";
    }
}

// Recomputed every frame from the form, the library content, the login and the browser data.
SaveSimulationDialog::Outcome SaveSimulationDialog::computeOutcome() const
{
    Outcome result;
    auto name = getTrimmedName();
    auto const& library = LocalLibraryService::get();
    // The name is fixed in this mode and therefore not validated. The id must be filled in for
    // server targets, because replaceOnServer dereferences it.
    if (_mode == Mode_Replace) {
        result.canConfirm = true;
        if (isServerTarget()) {
            result.existingUploadId = _resourceToReplace->id;
            result.existingUploadShared = static_cast<int>(_resourceToReplace->workspaceType) != PrivateWorkspace;
        } else {
            result.replacesFile = true;
        }
        return result;
    }
    if (_target == SaveTarget_ThisComputer) {
        // An empty name or a bare folder such as "Biome/" is an unfinished input: the button is
        // disabled, but no error is shown.
        if (name.empty() || name.ends_with("/")) {
            return result;
        }
        auto valid = _kind == GenomeKind ? library.isValidGenomeName(name) : library.isValidSimulationName(name);
        if (!valid) {
            // A name refused for a simulation but accepted for a folder has only the wrong ending;
            // otherwise its characters are the problem.
            result.message = _kind != GenomeKind && library.isValidFolderName(name)
                ? "The name of a simulation must not end with .genome"
                : "A name must not contain < > : \" \\ | ? * and must not begin or end with a dot or a space";
            return result;
        }
        auto mainFolder = LocalLibraryController::get().getMainFolder();
        result.replacesFile = _kind == GenomeKind ? library.isGenomeNameTaken(mainFolder, name, std::nullopt)
                                                  : library.isSimulationNameTaken(mainFolder, name, std::nullopt);
        if (result.replacesFile) {
            auto entry = findLibraryEntry(name);
            // Whether the name is taken and the list of entries come from different sources, so an
            // entry may be lacking. The message then does without the time.
            result.message = entry ? "The file already exists (saved " + entry->timestamp.substr(0, SaveTimeLength) + ") and will be replaced."
                                   : "A file with this name already exists and will be replaced.";
        }
        result.canConfirm = true;
        return result;
    }
    if (_target == SaveTarget_OtherLocation) {
        result.canConfirm = true;
        return result;
    }
    if (!NetworkService::get().getLoggedInUserName()) {
        // Confirmable on purpose, because the button serves as the login button in this state.
        result.canConfirm = true;
        result.needsAccount = true;
        result.message = "Uploading needs an account";
        return result;
    }
    if (NetworkResourceService::get().removeFoldersFromName(name).empty()) {
        return result;
    }
    // While data is loading or a transfer runs, the list of own uploads may be out of date.
    // Confirming now could create a second upload where an existing one should be replaced.
    if (BrowserArea::get().isBusy() || NetworkTransferController::get().isBusy()) {
        result.message = "Looking for an upload with this name ...";
        return result;
    }
    if (auto upload = findExistingUpload(name)) {
        result.existingUploadId = upload->id;
        result.existingUploadShared = static_cast<int>(upload->workspaceType) != PrivateWorkspace;
        result.message = createReplaceMessage(upload, _target);
    }
    result.canConfirm = true;
    return result;
}

// An upload in the workspace of the chosen target wins; among equals the newest, then the greater id.
NetworkResourceRawTO SaveSimulationDialog::findExistingUpload(std::string const& name) const
{
    auto candidates = BrowserArea::get().getOwnResources(_kind, name);
    if (candidates.empty()) {
        return {};
    }
    auto preferred = getPreferredWorkspace(_target);
    auto best = candidates.front();
    for (auto const& candidate : candidates) {
        auto candidatePreferred = static_cast<int>(candidate->workspaceType) == preferred;
        auto bestPreferred = static_cast<int>(best->workspaceType) == preferred;
        // std::tie compares the timestamps first and the ids only if those are equal. The
        // workspace comes before both: for the community target an older community upload beats a
        // newer private one. The fixed order makes the choice independent of the order of the
        // candidates.
        if ((candidatePreferred && !bestPreferred)
            || (candidatePreferred == bestPreferred && std::tie(candidate->timestamp, candidate->id) > std::tie(best->timestamp, best->id))) {
            best = candidate;
        }
    }
    return best;
}

std::optional<LocalLibraryEntry> SaveSimulationDialog::findLibraryEntry(std::string const& name) const
{
    auto const& content = LocalLibraryController::get().getLibraryEntries();
    auto const& entries = _kind == GenomeKind ? content.genomes : content.simulations;
    for (auto const& entry : entries) {
        if (entry.name == name) {
            return entry;
        }
    }
    return std::nullopt;
}

// Looks up the text of the item that the outcome would replace, a library file before an upload.
// With neither, the empty result makes refreshDescription restore the user's own text.
std::optional<std::pair<std::string, bool>> SaveSimulationDialog::getExistingDescription(Outcome const& outcome) const
{
    auto name = getTrimmedName();
    if (outcome.replacesFile) {
        auto const& library = LocalLibraryService::get();
        auto mainFolder = LocalLibraryController::get().getMainFolder();
        auto path = _kind == GenomeKind ? library.getGenomePath(mainFolder, name) : library.getSimulationPath(mainFolder, name);
        auto description = library.loadDescription(path);
        // The second value is false if only part of the text was loaded; the form then locks the
        // field.
        return std::make_pair(description.text, description.isComplete);
    }
    if (outcome.existingUploadId) {
        if (auto upload = findExistingUpload(name)) {
            // Descriptions of uploads count as complete, so they can be edited.
            return std::make_pair(upload->description, true);
        }
    }
    return std::nullopt;
}

// Acts on the outcome that the button was drawn from. Library saves close the dialog only on
// success, so an error can be shown in the form; server transfers close it first and run on
// without it.
void SaveSimulationDialog::onConfirm(Outcome const& outcome)
{
    if (outcome.needsAccount) {
        close();
        LoginDialog::get().open();
        return;
    }
    // Only a choice made by click is remembered. The fallback to this computer for lack of a login
    // therefore does not replace a remembered server target.
    if (_mode == Mode_Save && _targetSelectable && _targetChanged) {
        _targetByKind[_kind] = _target;
    }
    auto name = getTrimmedName();
    if (_mode == Mode_Replace) {
        if (isServerTarget()) {
            close();
            replaceOnServer(outcome);
        } else if (_kind != GenomeKind) {
            // For library items the id is the file path, so the simulation is written back to
            // exactly that file.
            LocalLibraryController::get().saveSimulation(std::filesystem::path(_resourceToReplace->id), _preview.getEncoded());
            close();
        } else if (auto error = saveToLibrary(_resourceToReplace->resourceName, std::nullopt)) {
            _errorMessage = error;
        } else {
            close();
        }
        return;
    }
    if (_target == SaveTarget_ThisComputer) {
        // An existing description stays if the user has not touched it or it could not be shown in
        // full. For a new file the text is passed on even if it is empty.
        auto keep = outcome.replacesFile && (!_descriptionEdited || !_descriptionFits);
        // An incomplete text must not become the starting description for the next save in this
        // folder.
        if (_descriptionFits) {
            _descriptionByFolder[{_kind, getFolderText()}] = _description;
        }
        if (auto error = saveToLibrary(name, keep ? std::nullopt : std::optional<std::string>(_description))) {
            _errorMessage = error;
        } else {
            close();
        }
        return;
    }
    if (_target == SaveTarget_OtherLocation) {
        close();
        // Copied so that the delayed call does not read _kind, which another opening may have
        // changed by then.
        auto kind = _kind;
        DelayedExecutionController::get().executeLater([kind] {
            if (kind == GenomeKind) {
                FileTransferController::get().onSaveGenomeDialog(
                    GenomeEditorArea::get().getCurrentGenome(), [] { GenomeEditorArea::get().markCurrentGenomeAsSaved(); });
            } else {
                FileTransferController::get().onSaveSimulationDialog();
            }
        });
        return;
    }
    auto const& validation = ValidationService::get();
    // Applies to server targets only; library names were checked in computeOutcome. The dialog
    // stays open, so the input can be corrected.
    if (!validation.isStringValidForServer(name) || !validation.isStringValidForServer(_description)) {
        GenericMessageDialog::get().information("Error", "Your input contains not allowed characters.");
        return;
    }
    // When sharing, the text stems from the file and says nothing about what the user writes for
    // this folder.
    if (_mode == Mode_Save) {
        _descriptionByFolder[{_kind, getFolderText()}] = _description;
    }
    close();
    if (outcome.existingUploadId) {
        replaceOnServer(outcome);
    } else {
        uploadToServer();
    }
}

std::optional<std::string> SaveSimulationDialog::saveToLibrary(std::string const& name, std::optional<std::string> const& description)
{
    auto& controller = LocalLibraryController::get();
    if (_kind != GenomeKind) {
        // The controller reports no result here, so for simulations the dialog closes without an
        // error.
        controller.saveSimulationToLibrary(name, description, _preview.getEncoded());
        return std::nullopt;
    }
    auto& genomeEditor = GenomeEditorArea::get();
    if (auto error = controller.saveGenomeToLibrary(name, genomeEditor.getCurrentGenome(), description, _preview.getEncoded())) {
        return error;
    }
    // Only after a successful save; on an error the early return leaves the genome marked as
    // unsaved.
    genomeEditor.markCurrentGenomeAsSaved();
    return std::nullopt;
}

UploadPayload SaveSimulationDialog::createContent() const
{
    if (_kind == GenomeKind) {
        // A genome loaded for sharing takes precedence over the editor's, which may be a different
        // one.
        return GenomeUploadPayload{_sharedGenome ? *_sharedGenome : GenomeEditorArea::get().getCurrentGenome(), _preview.getEncoded()};
    }
    return SimulationUploadPayload{Viewport::get().getZoomFactor(), Viewport::get().getCenterInWorldPos(), _preview.getEncoded(), _sharedFilePath};
}

// A genome edited again while its upload was running stays marked as unsaved.
std::function<void()> SaveSimulationDialog::createCompletion() const
{
    // A simulation has no unsaved mark to clear here, and a shared genome comes from a file, so
    // its upload says nothing about the genome in the editor.
    if (_kind != GenomeKind || _sharedGenome) {
        return {};
    }
    // Captured by value as the state at the time of sending, for comparison with the editor's
    // genome once the transfer is done.
    auto copy = GenomeEditorArea::get().getCurrentGenome();
    return [copy] {
        auto& genomeEditor = GenomeEditorArea::get();
        if (genomeEditor.getCurrentGenome() == copy) {
            genomeEditor.markCurrentGenomeAsSaved();
        }
    };
}

// Creates a new upload, so the selected target decides the visibility. onConfirm comes here only
// if no upload of that name was found.
void SaveSimulationDialog::uploadToServer()
{
    UploadNetworkResourceRequestData request;
    request.name = getTrimmedName();
    request.description = _description;
    request.workspaceType = _target == SaveTarget_Private ? PrivateWorkspace : CommunityWorkspace;
    request.downloadCache = BrowserArea::get().getSimulationCache();
    request.payload = createContent();
    NetworkTransferController::get().onUpload(request, createCompletion());
}

// A replace keeps the upload's name and visibility, and its description unless the user wrote a new one.
void SaveSimulationDialog::replaceOnServer(Outcome const& outcome)
{
    ReplaceNetworkResourceRequestData request;
    request.resourceId = *outcome.existingUploadId;
    // The checkbox is drawn only for shared uploads, so its value counts only there: shared and
    // unticked gives false, while a private upload gives true whatever was ticked earlier.
    request.announce = _announceOnDiscord || !outcome.existingUploadShared;
    request.downloadCache = BrowserArea::get().getSimulationCache();
    request.payload = createContent();
    NetworkTransferController::get().onReplace(request, createCompletion());

    // The replacement request carries no description, so a new one needs its own edit request.
    // When sharing, the file's description counts as new even without typing. No edit is sent if
    // the texts are equal or the upload is no longer in the browser's data.
    if (_descriptionEdited || _mode == Mode_Share) {
        auto resource = BrowserArea::get().findResourceById(*outcome.existingUploadId);
        if (resource && resource->description != _description) {
            NetworkTransferController::get().onEdit(EditNetworkResourceRequestData{{{*outcome.existingUploadId, getTrimmedName(), _description}}});
        }
    }
}
