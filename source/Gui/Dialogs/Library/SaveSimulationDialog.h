/*
 * Declares one dialog whose behaviour is steered by a mode, a kind and a target. An open method
 * fills these, then each frame passes one Outcome by reference through the drawing methods and on
 * to onConfirm, so the button label and the action rest on the same decision. The description is
 * held twice, as shown and as written by the user, so that trying out names does not lose typed
 * text.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Description/GenomeDesc.h"
#include "Gui/Dialogs/KivoDialog.h"
#include "Network/NetworkResourceRawTO.h"
#include "Persister/Interface/TransferRequestData.h"
#include "Persister/Library/LocalLibraryEntry.h"

#include "PreviewPictureData.h"

// Keeps the current simulation or the genome editor's genome: in the local library, as a file anywhere, or on
// the community server (privately or shared), and shares library files or replaces an existing upload or
// library file. Each frame it works out what confirming would do (the outcome) and draws the form from it.
class SaveSimulationDialog : public KivoDialog
{
public:
    // The values index the list of words stored in the settings, so they must stay in step with
    // it.
    enum SaveTarget
    {
        SaveTarget_ThisComputer = 0,
        SaveTarget_Community = 1,
        SaveTarget_Private = 2,
        SaveTarget_OtherLocation = 3,
    };

    // Default constructed it means that confirming is impossible and there is nothing to tell the
    // user, as for an empty name.
    struct Outcome
    {
        bool canConfirm = false;
        // Confirming is possible but leads to the login dialog instead of an upload.
        bool needsAccount = false;
        std::optional<std::string> existingUploadId;
        // True for an upload outside the private workspace; only then is the announce option
        // offered.
        bool existingUploadShared = false;
        bool replacesFile = false;
        std::optional<std::string> message;
    };

    static SaveSimulationDialog& get();

    // preset: a full name, a folder ending in "/" or empty.
    void open(int kind, std::optional<SaveTarget> fixedTarget, std::string const& preset, std::optional<SaveTarget> preferredTarget);
    void openToShare(int kind, std::filesystem::path const& filePath, std::string const& name, std::string const& description);
    void openToReplace(NetworkResourceRawTO const& resource);

    Outcome computeOutcome() const;

    std::string const& getName() const { return _name; }
    SaveTarget getTarget() const { return _target; }

private:
    enum Mode
    {
        Mode_Save = 0,
        Mode_Share = 1,
        Mode_Replace = 2,
    };

    SaveSimulationDialog();

    void initIntern() override;
    void shutdownIntern() override;
    void processIntern() override;

    void setDescription(std::string const& text);
    void refreshDescription(Outcome const& outcome);
    std::string getDefaultName() const;
    std::string withUserPrefix(std::string const& name) const;
    std::string getTrimmedName() const;
    std::string getFolderText() const;
    void takePreviewOfCurrentContent();

    void processForm(Outcome const& outcome);
    void processDescription(Outcome const& outcome, bool nameLocked);
    void processTargets(Outcome const& outcome);
    void processReplaceNote();
    void processAnnounceOption(Outcome const& outcome);
    void processButtons(Outcome const& outcome);
    std::string getConfirmLabel(Outcome const& outcome) const;
    std::string getTargetLabel(SaveTarget target) const;
    std::string getTargetExplanation(Outcome const& outcome) const;

    void onConfirm(Outcome const& outcome);
    // The flag tells whether the text is complete; an incomplete one is shown but locked. Without
    // an existing item the result is empty.
    std::optional<std::pair<std::string, bool>> getExistingDescription(Outcome const& outcome) const;
    // Returns an error text, or nothing on success. No description is passed when the existing one
    // is to stay.
    std::optional<std::string> saveToLibrary(std::string const& name, std::optional<std::string> const& description);
    void uploadToServer();
    // The replacement keeps the upload's workspace: the request carries only its id.
    void replaceOnServer(Outcome const& outcome);
    UploadPayload createContent() const;
    std::function<void()> createCompletion() const;
    NetworkResourceRawTO findExistingUpload(std::string const& name) const;
    std::optional<LocalLibraryEntry> findLibraryEntry(std::string const& name) const;
    bool isServerTarget() const { return _target == SaveTarget_Community || _target == SaveTarget_Private; }
    std::string const& getKindName() const;

    // What the shown description depends on. An upload found only after the browser has loaded
    // changes the id and so triggers a new lookup under the same name.
    struct OutcomeKey
    {
        SaveTarget target = SaveTarget_ThisComputer;
        std::string trimmedName;
        bool replacesFile = false;
        std::optional<std::string> existingUploadId;
        bool operator==(OutcomeKey const&) const = default;
    };

    int _mode = Mode_Save;
    int _kind = 0;
    std::vector<SaveTarget> _targets;
    SaveTarget _target = SaveTarget_ThisComputer;
    std::map<int, SaveTarget> _targetByKind;
    bool _targetSelectable = false;
    // Set by a click on the selector, so a target that was merely preset is not remembered.
    bool _targetChanged = false;
    bool _browserRefreshed = false;
    bool _announceOnDiscord = true;
    std::string _name;
    std::string _description;
    // Follows the typing and is put back when the name no longer matches an existing item.
    std::string _userDescription;
    bool _descriptionEdited = false;
    bool _descriptionFits = true;
    std::optional<OutcomeKey> _lastOutcomeKey;
    // By kind and folder. Not written to the settings, so it lasts only as long as the program
    // runs.
    std::map<std::pair<int, std::string>, std::string> _descriptionByFolder;
    std::optional<std::string> _errorMessage;
    // Set only while sharing, and then either this or _sharedGenome, depending on the kind.
    std::optional<std::filesystem::path> _sharedFilePath;
    std::optional<GenomeDesc> _sharedGenome;
    // Set only in replace mode.
    NetworkResourceRawTO _resourceToReplace;
    PreviewPictureData _preview;
};
