/*
 * Draws the dialog: the picture on the left, the form on the right and the buttons below. The
 * outcome is computed once at the start of a frame, the description is brought in line with it,
 * and then the same outcome decides which hints, options and labels appear. Input changes only
 * members such as the name, the target and the description; their effect on the outcome shows in
 * the next frame. Nothing is saved or sent until the action button calls onConfirm.
 */
#include "SaveSimulationDialog.h"

#include <algorithm>

#include <imgui.h>

#include "Gui/Areas/BrowserArea.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/IconCodePoints.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkService.h"

namespace
{
    constexpr int GenomeKind = 1;

    // A wrap position of 0 wraps at the right edge of the window. TextUnformatted prints names
    // containing "%" as they are. Each push needs its pop, hence the second check of the colour.
    void wrappedText(std::string const& text, std::optional<ImColor> const& color = std::nullopt)
    {
        if (color) {
            ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImVec4>(*color));
        }
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
        if (color) {
            ImGui::PopStyleColor();
        }
    }

    void gap()
    {
        ImGui::Dummy({0, GuiStyleService::get().scale(10)});
    }
}

void SaveSimulationDialog::processIntern()
{
    auto& style = GuiStyleService::get();
    // One refresh per opening at most, and only once a server target is chosen and the user is
    // logged in. The flag is set even if the browser is busy, so no second request follows the one
    // already running.
    if (isServerTarget() && !_browserRefreshed && NetworkService::get().isLoggedIn()) {
        _browserRefreshed = true;
        auto& browser = BrowserArea::get();
        if (!browser.isBusy()) {
            browser.refreshData();
        }
    }
    auto outcome = computeOutcome();
    // Must run before the form is drawn, so that name and description belong together within a
    // frame.
    refreshDescription(outcome);

    // Leaves 50 scaled units for the separator and the buttons, but never goes below 100: with 400
    // available at scale 1 the panes get 350, with 120 they get 100.
    auto height = std::max(ImGui::GetContentRegionAvail().y - style.scale(50), style.scale(100));
    if (ImGui::BeginChild("##picture", {style.scale(450), height}, false, ImGuiWindowFlags_NoScrollbar)) {
        auto caption = _mode == Mode_Share ? std::string(Icons::Picture) + "  Saved picture"
                                           : std::string(Icons::Camera) + (_kind == GenomeKind ? "  Current genome" : "  Current view");
        _preview.process(ImGui::GetContentRegionAvail().x, caption);
    }
    // ImGui requires EndChild even when BeginChild returned false, so it stands outside the
    // condition.
    ImGui::EndChild();
    ImGui::SameLine(0, style.scale(24));
    if (ImGui::BeginChild("##form", {0, height})) {
        processForm(outcome);
    }
    ImGui::EndChild();
    KivoGui::Separator();
    processButtons(outcome);
}

void SaveSimulationDialog::processForm(Outcome const& outcome)
{
    KivoGui::Text("Name");
    if (_target != SaveTarget_OtherLocation && _mode != Mode_Replace) {
        KivoGui::HelpMarker(
            "Use the `/`-notation to put the " + getKindName()
            + " into a folder. Missing folders are created automatically.\nFor instance, the name `Biome/Water world/Initial/Variant 1` creates the nested "
              "folders `Biome`, `Water world` and `Initial`.");
    }
    // For another location the file dialog asks for the name later, and a replacement keeps the
    // name it has.
    auto nameLocked = _target == SaveTarget_OtherLocation || _mode == Mode_Replace;
    ImGui::BeginDisabled(nameLocked);
    auto kindTitle = std::string(_kind == GenomeKind ? "Genome" : "Simulation");
    if (KivoGui::InputTextForString(KivoGui::InputTextParameters{.hint = kindTitle + " name, use / to create folders", .textWidth = 0}, _name)) {
        // The error belongs to the name that was tried. Clearing it lets the message of the
        // outcome show again.
        _errorMessage.reset();
    }
    ImGui::EndDisabled();
    // An error from the last attempt to save takes precedence over the hint of the outcome.
    if (auto const& message = _errorMessage ? _errorMessage : outcome.message) {
        wrappedText(*message, GuiStyleService::get().colors().warningTextColor);
    }
    gap();
    processDescription(outcome, nameLocked);
    // Replacing has a fixed target, so the note stands in place of the selector. processTargets
    // draws the announce option itself, so it must not be called for here a second time.
    if (_mode == Mode_Replace) {
        gap();
        processReplaceNote();
        processAnnounceOption(outcome);
    } else if (_targets.size() > 1) {
        gap();
        processTargets(outcome);
    }
    if (isServerTarget()) {
        KivoGui::PrivacyPolicyLink(
            "The " + getKindName() + " file, name and description are stored on the server. It cannot be guaranteed that the data will not be deleted.");
    }
}

void SaveSimulationDialog::processDescription(Outcome const& outcome, bool nameLocked)
{
    KivoGui::Text("Description");
    if (_descriptionFits) {
        ImGui::SameLine();
        ImGui::PushFont(GuiStyleService::get().getSmallFont());
        KivoGui::Text("optional");
        ImGui::PopFont();
    } else {
        KivoGui::HelpMarker(
            "The description of the " + getKindName() + " with this name is longer than this field can show. It is kept and can be changed in its text file.");
    }
    // Unscaled height kept free for what follows the field. The announce checkbox accounts for the
    // step from 90 to 116, so a new row below needs a larger value here. With 300 left and a
    // selector the field gets 300 - 164 = 136; with 200 it would get 36 and is raised to 50.
    float reserve = _mode == Mode_Replace ? (outcome.existingUploadShared ? 116.0f : 90.0f) : (_targets.size() > 1 ? 164.0f : 0.0f);
    auto height = std::max(GuiStyleService::get().scaleInverse(ImGui::GetContentRegionAvail().y) - reserve, 50.0f);
    auto hint = _kind == GenomeKind ? "What does the creature do? What should people watch for?" : "What happens in it? What should people watch for?";
    ImGui::PushID("description");
    // Locked when the stored text is incomplete, since saving the shortened text would lose the
    // rest. onConfirm relies on the same flag to leave the stored description alone.
    ImGui::BeginDisabled(!_descriptionFits || nameLocked);
    if (KivoGui::InputTextMultiline(KivoGui::InputTextMultilineParameters{.hint = hint, .textWidth = 0, .height = height}, _description)) {
        _descriptionEdited = true;
        // Copied at each edit, so refreshDescription can bring the typed text back after the name
        // has matched an existing item.
        _userDescription = _description;
    }
    ImGui::EndDisabled();
    ImGui::PopID();
}

// The promise that name and description are kept holds because both fields are locked in replace
// mode: _descriptionEdited stays false, and replaceOnServer then sends no edit.
void SaveSimulationDialog::processReplaceNote()
{
    std::string source = _kind == GenomeKind ? "the genome of the genome editor" : "the current simulation";
    if (isServerTarget()) {
        wrappedText("The content and the picture of this upload are replaced by " + source + ". Its name, description and reactions are kept.");
    } else {
        wrappedText("The content and the picture of this " + getKindName() + " are replaced by " + source + ". Its name and description are kept.");
    }
}

void SaveSimulationDialog::processTargets(Outcome const& outcome)
{
    KivoGui::Text(_mode == Mode_Share ? "Share with" : "Save to");
    std::vector<std::string> labels;
    // An index into _targets, not a SaveTarget value. When sharing, the list is community and
    // private, so private has index 1 although its value is 2.
    int selected = 0;
    for (size_t index = 0; index < _targets.size(); ++index) {
        labels.emplace_back(getTargetLabel(_targets[index]));
        if (_targets[index] == _target) {
            selected = static_cast<int>(index);
        }
    }
    if (KivoGui::SegmentedControl(KivoGui::SegmentedControlParameters{.values = labels}, selected)) {
        _target = _targets.at(selected);
        // Lets onConfirm remember the choice for this kind. The outcome passed in still belongs to
        // the previous target until the next frame.
        _targetChanged = true;
        _errorMessage.reset();
    }
    ImGui::Spacing();
    wrappedText(getTargetExplanation(outcome));
    processAnnounceOption(outcome);
}

std::string SaveSimulationDialog::getTargetLabel(SaveTarget target) const
{
    switch (target) {
    case SaveTarget_ThisComputer:
        return std::string(Icons::Desktop) + (_kind == GenomeKind ? "  My genomes" : "  My simulations");
    case SaveTarget_Community:
        return std::string(Icons::Globe) + "  Community";
    case SaveTarget_Private:
        return std::string(Icons::Lock) + (_mode == Mode_Share ? "  Only me" : "  My uploads");
    case SaveTarget_OtherLocation:
        return std::string(Icons::Folder) + "  Other location";
    }
    return {};
}

std::string SaveSimulationDialog::getTargetExplanation(Outcome const& outcome) const
{
    // An upload that will be replaced keeps its visibility, so its workspace decides the text, not
    // the selection: with private selected and a shared upload found, the community text is shown.
    auto target = outcome.existingUploadId ? (outcome.existingUploadShared ? SaveTarget_Community : SaveTarget_Private) : _target;
    auto const& kind = getKindName();
    switch (target) {
    case SaveTarget_ThisComputer:
        return "The " + kind + " is stored on this computer. You can share it from the browser at any time.";
    case SaveTarget_Community:
        return "Everyone can see and download the " + kind + " in the Community workspace. "
            + (outcome.existingUploadId ? std::string() : std::string("It is also announced on the KIVO Discord. ")) + "Work in progress is welcome.";
    case SaveTarget_Private:
        return "The " + kind + " is stored on the server, where only you can see it. It appears under My uploads in the browser and can be shared later.";
    case SaveTarget_OtherLocation:
        return "The " + kind + " is stored as a file in any folder. Save asks for the folder and the file name.";
    }
    return {};
}

void SaveSimulationDialog::processAnnounceOption(Outcome const& outcome)
{
    // The choice exists only for replacing a shared upload. For a new or private one no checkbox
    // is drawn.
    if (!outcome.existingUploadShared) {
        return;
    }
    ImGui::Checkbox("##announceOnDiscord", &_announceOnDiscord);
    ImGui::SameLine();
    KivoGui::Text("Announce on the KIVO Discord");
}

// The order of the checks matters. A missing login outranks everything because confirming then
// only opens the login, and an existing upload is tested before the server targets: with community
// selected and an own upload of that name, the button reads "Replace" instead of "Share with the
// community".
std::string SaveSimulationDialog::getConfirmLabel(Outcome const& outcome) const
{
    if (outcome.needsAccount) {
        return std::string(Icons::Login) + "  Log in";
    }
    if (_target == SaveTarget_OtherLocation) {
        return std::string(Icons::Save) + "  Save...";
    }
    if (_mode == Mode_Replace || outcome.existingUploadId) {
        return std::string(Icons::Replace) + "  Replace";
    }
    if (_target == SaveTarget_Community) {
        return std::string(Icons::Upload) + "  Share with the community";
    }
    if (_target == SaveTarget_Private) {
        return std::string(Icons::Lock) + "  Upload privately";
    }
    return std::string(Icons::Save) + (outcome.replacesFile ? "  Replace" : "  Save");
}

void SaveSimulationDialog::processButtons(Outcome const& outcome)
{
    ImGui::BeginDisabled(!outcome.canConfirm);
    if (KivoGui::ActionButton(KivoGui::ActionButtonParameters{.text = getConfirmLabel(outcome)})) {
        onConfirm(outcome);
    }
    ImGui::EndDisabled();
    // Refers to the item submitted last, so it must directly follow the action button to make that
    // one the default.
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    // Leaves without onConfirm, so neither the chosen target nor the folder's description is
    // remembered.
    if (KivoGui::Button("Cancel")) {
        close();
    }
}
