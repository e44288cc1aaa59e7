/*
 * Edits the autosave settings in members of its own and writes them to LocalLibraryController on
 * activation. openIntern fills the members, processIntern draws them in each frame and asks the
 * controller whether the subfolder gives a usable path. That answer decides whether the summary or
 * a warning appears and whether "Activate" can be pressed. onActivate then passes the values on,
 * the subfolder first because it can still be refused.
 */
#include "AutosaveDialog.h"

#include <utility>

#include <imgui.h>

#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/IconCodePoints.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    constexpr float LabelWidth = 110;

    void wrappedText(std::string const& text, ImColor const& color)
    {
        ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImVec4>(color));
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }
}

AutosaveDialog& AutosaveDialog::get()
{
    static AutosaveDialog instance;
    return instance;
}

AutosaveDialog::AutosaveDialog()
    : KivoDialog("Activate autosave", {470, 285}, false, "")
{}

// Runs at each opening, so edits left over from a cancelled dialog are replaced by the
// controller's current values.
void AutosaveDialog::openIntern()
{
    auto const& controller = LocalLibraryController::get();
    _interval = controller.getAutosaveInterval();
    _subfolder = controller.getAutosaveFolder();
    _saveMode = controller.getSaveMode();
    _numberOfFiles = controller.getNumberOfAutosaveFiles();
}

// Interval 5, mode 0 and 3 files give "every 5 minutes" and "Only the 3 newest autosaves of this
// folder are kept."; interval 1 gives "every minute". In another mode the sentence about kept
// files is left out.
std::string AutosaveDialog::getSummary(int interval, std::filesystem::path const& target, int saveMode, int numberOfFiles)
{
    // Written with the separators of this platform.
    auto targetText = std::filesystem::path(target).make_preferred().string();
    auto result = "The simulation is saved every " + (interval == 1 ? std::string("minute") : std::to_string(interval) + " minutes") + " into " + targetText
        + ".";
    if (saveMode == 0) {
        result += numberOfFiles == 1 ? " Only the newest autosave of this folder is kept."
                                     : " Only the " + std::to_string(numberOfFiles) + " newest autosaves of this folder are kept.";
    }
    return result;
}

void AutosaveDialog::processIntern()
{
    // Determined before the fields are drawn, so a subfolder edited in this frame affects the
    // warning, the summary and the button from the next frame on. Without a target there is no
    // summary, which would otherwise dereference an empty optional.
    auto target = LocalLibraryController::get().getAutosaveFolderPathFor(_subfolder);
    auto valid = target.has_value();
    auto& style = GuiStyleService::get();
    if (ImGui::BeginChild("##settings", {0, ImGui::GetContentRegionAvail().y - style.scale(50)})) {
        processSettings(valid);
        if (valid) {
            ImGui::Spacing();
            wrappedText(getSummary(_interval, *target, _saveMode, _numberOfFiles), style.colors().accentTextColor);
        }
    }
    // Dear ImGui requires EndChild even when BeginChild returned false, so it stands outside the
    // condition.
    ImGui::EndChild();
    KivoGui::Separator();

    ImGui::BeginDisabled(!valid);
    if (KivoGui::ActionButton(KivoGui::ActionButtonParameters{.text = "Activate", .icon = Icons::Play})) {
        onActivate();
    }
    ImGui::EndDisabled();
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
}

void AutosaveDialog::processSettings(bool valid)
{
    KivoGui::InputInt(
        KivoGui::InputIntParameters{
            .name = "Interval (min)",
            .textWidth = LabelWidth,
            .range = std::pair{LocalLibraryController::MinAutosaveInterval, LocalLibraryController::MaxAutosaveInterval}},
        _interval);
    KivoGui::InputTextForString(
        KivoGui::InputTextParameters{
            .name = "Subfolder",
            .textWidth = LabelWidth,
            .tooltip = "The subfolder in which the autosaves are stored, for instance one for each simulation run. Use / or \\ for nested "
                       "subfolders. Without a subfolder, they are stored in the folder itself."},
        _subfolder);
    if (!valid) {
        wrappedText(
            "The subfolder is not valid. A name must not contain < > : \" | ? * and must not begin or end with a dot.",
            GuiStyleService::get().colors().warningTextColor);
    }
    // The index of the chosen text is the save mode itself: 0 is limited, 1 is unlimited.
    // getSummary and the disabled state below rely on this order.
    KivoGui::Switcher(
        KivoGui::SwitcherParameters{.name = "Mode", .textWidth = LabelWidth, .values = {"Limited save files", "Unlimited save files"}}, &_saveMode);
    // In unlimited mode the field is disabled but keeps its number, which onActivate still passes
    // on.
    KivoGui::InputInt(
        KivoGui::InputIntParameters{
            .name = "Number of files",
            .textWidth = LabelWidth,
            .disabled = _saveMode == 1,
            .range = std::pair{LocalLibraryController::MinAutosaveFiles, LocalLibraryController::MaxAutosaveFiles}},
        _numberOfFiles);
}

void AutosaveDialog::onActivate()
{
    auto& controller = LocalLibraryController::get();
    // The subfolder is checked again by the controller. If it refuses, the dialog stays open and
    // neither the other settings nor the autosave switch are touched.
    if (!controller.setAutosaveFolder(_subfolder)) {
        return;
    }
    controller.setAutosaveInterval(_interval);
    controller.setSaveMode(_saveMode);
    controller.setNumberOfAutosaveFiles(_numberOfFiles);
    // Switched on last, when folder, interval, mode and number of files are already set.
    controller.setAutosaveEnabled(true);
    close();
}
