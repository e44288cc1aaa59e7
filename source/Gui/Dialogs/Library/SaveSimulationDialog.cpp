/*
 * Prepares the dialog for one of three jobs: saving, sharing a library file, or replacing an
 * existing item. The open methods share one static instance, so they overwrite what the previous
 * opening left in the members, and they do so in order: mode, kind and target come first, because
 * the proposed name depends on them and the description depends on the name. The target last
 * chosen for each kind is read from the settings at start and written back at shutdown. The
 * description shown follows the name, while the user's own text is kept beside it.
 */
#include "SaveSimulationDialog.h"

#include <algorithm>
#include <cctype>

#include "Base/GlobalSettings.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Areas/GenomeEditorArea.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Network/NetworkResourceService.h"
#include "Network/NetworkService.h"
#include "Persister/Interface/SerializerService.h"
#include "Persister/Library/LocalLibraryService.h"

namespace
{
    constexpr int GenomeKind = 1;
    constexpr int PrivateWorkspace = 2;
    constexpr int FirstLibraryWorkspace = 3;
    constexpr int LastLibraryWorkspace = 4;
    // ImGui builds a window's id only from "###" onwards, so the titles for saving, sharing and
    // replacing all belong to one window.
    auto const TitleIdentity = "###SaveSimulationDialog";
    auto const AnnounceKey = "dialogs.replace upload.announce on discord";

    // Indexed by kind, as is TargetKeys: 0 is a simulation, 1 a genome.
    std::vector<std::string> const KindNames = {"simulation", "genome"};
    std::vector<std::string> const TargetKeys = {"dialogs.save simulation.target", "dialogs.save genome.target"};
    // Words stored in the settings. The position of a word must equal its SaveTarget value, since
    // both directions convert by index: "private" is at 2, which is SaveTarget_Private.
    std::vector<std::string> const TargetValues = {"this computer", "community", "private", "other location"};

    bool isLoggedIn()
    {
        return NetworkService::get().getLoggedInUserName().has_value();
    }

    void openLoginDialog()
    {
        LoginDialog::get().open();
    }
}

SaveSimulationDialog& SaveSimulationDialog::get()
{
    static SaveSimulationDialog instance;
    return instance;
}

SaveSimulationDialog::SaveSimulationDialog()
    : KivoDialog("", {960, 420}, false, "")
{}

void SaveSimulationDialog::initIntern()
{
    auto& settings = GlobalSettings::get();
    for (int kind = 0; kind < 2; ++kind) {
        auto value = settings.getString(TargetKeys.at(kind), TargetValues.front());
        auto found = std::find(TargetValues.begin(), TargetValues.end(), value);
        // A stored word that is not in the list falls back to this computer instead of giving an
        // index past the end.
        _targetByKind[kind] = found == TargetValues.end() ? SaveTarget_ThisComputer : static_cast<SaveTarget>(found - TargetValues.begin());
    }
    _announceOnDiscord = settings.getBool(AnnounceKey, _announceOnDiscord);
}

void SaveSimulationDialog::shutdownIntern()
{
    auto& settings = GlobalSettings::get();
    for (auto const& [kind, target] : _targetByKind) {
        settings.setString(TargetKeys.at(kind), TargetValues.at(target));
    }
    settings.setBool(AnnounceKey, _announceOnDiscord);
}

// A fixed server target without a login opens the login dialog and returns before any member is
// changed. A preferred or remembered server target falls back to this computer instead, so the
// dialog still opens.
void SaveSimulationDialog::open(int kind, std::optional<SaveTarget> fixedTarget, std::string const& preset, std::optional<SaveTarget> preferredTarget)
{
    auto loggedIn = isLoggedIn();
    if (fixedTarget) {
        if ((*fixedTarget == SaveTarget_Community || *fixedTarget == SaveTarget_Private) && !loggedIn) {
            openLoginDialog();
            return;
        }
        _target = *fixedTarget;
    } else {
        auto target = preferredTarget ? *preferredTarget : _targetByKind[kind];
        if ((target == SaveTarget_Community || target == SaveTarget_Private) && !loggedIn) {
            target = SaveTarget_ThisComputer;
        }
        _target = target;
    }
    _mode = Mode_Save;
    _kind = kind;
    _targets = {SaveTarget_ThisComputer, SaveTarget_Community, SaveTarget_Private, SaveTarget_OtherLocation};
    _targetSelectable = !fixedTarget.has_value();
    _targetChanged = false;
    // Left over from an earlier sharing, these would make createContent upload the shared item
    // instead of the current one.
    _sharedFilePath.reset();
    _sharedGenome.reset();
    _errorMessage.reset();
    _resourceToReplace.reset();

    // A folder preset gets the default name appended: "Biome/" with the default "Fish" gives
    // "Biome/Fish".
    if (!preset.empty() && preset.ends_with("/")) {
        _name = preset + getDefaultName();
    } else if (!preset.empty()) {
        _name = preset;
    } else {
        auto prefixed = withUserPrefix(getDefaultName());
        auto nameInLibrary = SimulationOriginService::get().getNameInLibrary();
        // A simulation that already has a library name keeps it for local targets, so saving again
        // proposes the same file. Uploads and genomes get the default name with the user prefix.
        auto keepsLibraryName = kind != GenomeKind && (_target == SaveTarget_ThisComputer || _target == SaveTarget_OtherLocation);
        _name = keepsLibraryName && nameInLibrary ? *nameInLibrary : prefixed;
    }
    // Needs the final _name, because the folder is taken from it. The text last confirmed for this
    // kind and folder serves as the starting description.
    auto folderDescription = _descriptionByFolder.find({_kind, getFolderText()});
    setDescription(folderDescription != _descriptionByFolder.end() ? folderDescription->second : std::string());
    refreshDescription(computeOutcome());
    // A description found under the proposed name becomes the user's own text, so it stays when
    // the name is changed to a new one. Text that is incomplete is not taken over.
    if (_descriptionFits) {
        _userDescription = _description;
    }
    setTitle((kind == GenomeKind ? "Save genome" : "Save simulation") + std::string(TitleIdentity));
    takePreviewOfCurrentContent();
    _browserRefreshed = false;
    KivoDialog::open();
}

// Loads a genome into memory at once, so an unreadable file is reported here and the dialog stays
// closed. For a simulation only the path is kept, and createContent passes it on with the upload.
void SaveSimulationDialog::openToShare(int kind, std::filesystem::path const& filePath, std::string const& name, std::string const& description)
{
    if (!isLoggedIn()) {
        openLoginDialog();
        return;
    }
    _sharedFilePath.reset();
    _sharedGenome.reset();
    _resourceToReplace.reset();
    if (kind == GenomeKind) {
        GenomeDesc genome;
        if (!SerializerService::get().deserializeGenomeFromFile(genome, filePath)) {
            GenericMessageDialog::get().information("Share genome", "The selected file could not be opened.\n\n" + SerializerService::getLastErrorMessage());
            return;
        }
        _sharedGenome = genome;
    } else {
        _sharedFilePath = filePath;
    }
    _mode = Mode_Share;
    _kind = kind;
    _targets = {SaveTarget_Community, SaveTarget_Private};
    _target = SaveTarget_Community;
    _errorMessage.reset();
    _name = withUserPrefix(name);
    setDescription(description);
    setTitle((kind == GenomeKind ? "Share genome" : "Share simulation") + std::string(TitleIdentity));
    _preview.decode(LocalLibraryService::get().loadPicture(filePath).value_or(""));
    _browserRefreshed = false;
    KivoDialog::open();
}

// The resource must not be null. Library items arrive in the same form as uploads and are told
// apart by their workspace, 3 or 4; they need no login. Private uploads keep the private target,
// and other server workspaces count as community.
void SaveSimulationDialog::openToReplace(NetworkResourceRawTO const& resource)
{
    auto workspace = static_cast<int>(resource->workspaceType);
    auto isLibrary = workspace >= FirstLibraryWorkspace && workspace <= LastLibraryWorkspace;
    if (!isLibrary && !isLoggedIn()) {
        openLoginDialog();
        return;
    }
    _mode = Mode_Replace;
    _kind = static_cast<int>(resource->resourceType);
    _target = isLibrary ? SaveTarget_ThisComputer : (workspace == PrivateWorkspace ? SaveTarget_Private : SaveTarget_Community);
    // A single target, so the form draws no target selector.
    _targets = {_target};
    _sharedFilePath.reset();
    _sharedGenome.reset();
    _resourceToReplace = resource;
    _errorMessage.reset();
    _name = resource->resourceName;
    setDescription(resource->description);
    setTitle((_kind == GenomeKind ? "Replace genome" : "Replace simulation") + std::string(TitleIdentity));
    takePreviewOfCurrentContent();
    KivoDialog::open();
}

// Reads _kind, which must be set before the call.
void SaveSimulationDialog::takePreviewOfCurrentContent()
{
    if (_kind == GenomeKind) {
        _preview.createFromDescs(GenomeEditorArea::get().getCurrentPreviewDescs());
    } else {
        _preview.createFromCurrentView();
    }
}

void SaveSimulationDialog::setDescription(std::string const& text)
{
    _description = text;
    _userDescription = text;
    _descriptionEdited = false;
    _descriptionFits = true;
    // Without a key the next refreshDescription does its lookup even if name and target are the
    // same as before.
    _lastOutcomeKey.reset();
}

// A name that matches a library file or an upload shows that item's description until the user edits it; a
// name that matches nothing brings back the user's own text.
void SaveSimulationDialog::refreshDescription(Outcome const& outcome)
{
    if (_mode != Mode_Save) {
        return;
    }
    // While nothing in the key changes, the lookup is skipped. This spares loading the description
    // in each frame and leaves alone what the user is typing.
    OutcomeKey key{_target, getTrimmedName(), outcome.replacesFile, outcome.existingUploadId};
    if (_lastOutcomeKey == key) {
        return;
    }
    _lastOutcomeKey = key;
    if (auto existing = getExistingDescription(outcome)) {
        // Three cases: an incomplete stored text is shown even over the user's edits, and the
        // field is locked; a complete one is shown only while the user has typed nothing; after an
        // edit the user's text stays.
        _descriptionFits = existing->second;
        _description = existing->second && _descriptionEdited ? _userDescription : existing->first;
    } else {
        _descriptionFits = true;
        _description = _userDescription;
    }
}

std::string SaveSimulationDialog::getDefaultName() const
{
    if (_kind == GenomeKind) {
        return GenomeEditorArea::get().getCurrentGenome()._name;
    }
    // A project name equal to that of freshly constructed parameters counts as not set and gives
    // an empty name.
    std::string projectName = SimulationFacade::get()->getSimulationParameters().projectName.baseValue;
    std::string defaultName = SimulationParameters().projectName.baseValue;
    return projectName == defaultName ? std::string() : projectName;
}

std::string SaveSimulationDialog::withUserPrefix(std::string const& name) const
{
    auto userName = NetworkService::get().getLoggedInUserName();
    if (!userName) {
        return name;
    }
    auto prefix = *userName + "/";
    // For the user "me", "Fish" becomes "me/Fish" and "me/Fish" stays as it is. An empty name
    // becomes "me/", which cannot be confirmed until something is added.
    return name.starts_with(prefix) ? name : prefix + name;
}

std::string SaveSimulationDialog::getTrimmedName() const
{
    // Takes an unsigned char because std::isspace is undefined for negative values, which bytes of
    // UTF-8 text can be where char is signed.
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(_name.begin(), _name.end(), isSpace);
    auto end = std::find_if_not(_name.rbegin(), _name.rend(), isSpace).base();
    // For a name of blanks only, begin is at the end of the string and end at its start, so the
    // comparison yields an empty name instead of an invalid range.
    return begin < end ? std::string(begin, end) : std::string();
}

std::string SaveSimulationDialog::getFolderText() const
{
    auto const& service = NetworkResourceService::get();
    return service.concatenateFolderNames(service.getFolderNames(getTrimmedName()), true);
}

std::string const& SaveSimulationDialog::getKindName() const
{
    return KindNames.at(_kind);
}
