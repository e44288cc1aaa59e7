/*
 * Lets the user pick a source and a target colour and, on OK, recolours the matching nodes of the
 * genome reached through the stored edit data. That data must be set by open before the dialog is
 * processed, since the OK handler uses it without a test. Cancel closes the dialog and leaves the
 * genome as it is.
 */
#include "ChangeColorDialog.h"

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/DialogLayout.h"
#include "Gui/Widgets/KivoGui.h"

#include "CustomizationColors.h"
#include "GenomeEditorIcons.h"

namespace
{
    // The room the separator and the OK and Cancel buttons take below the rows.
    constexpr float ButtonRowHeight = 50.0f;
}

ChangeColorDialog& ChangeColorDialog::get()
{
    static ChangeColorDialog instance;
    return instance;
}

ChangeColorDialog::ChangeColorDialog()
    : KivoDialog("Change color", {450, 150}, false, "")
{}

void ChangeColorDialog::open(GenomeTabEditData const& editData)
{
    _editData = editData;
    KivoDialog::open();
}

void ChangeColorDialog::processIntern()
{
    KivoGui::Group({.text = "Filter"});
    ImGui::Checkbox("##restrictToSelectedGene", &_restrictToSelectedGene);
    ImGui::SameLine(0, ImGui::GetStyle().FramePadding.x * 4);
    KivoGui::Text("Restrict to selected gene");

    KivoGui::Group({.text = "Color transition rule"});
    if (ImGui::BeginTable("##", 3, ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("##source", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("##arrow", ImGuiTableColumnFlags_WidthFixed, GuiStyleService::get().scale(20));
        ImGui::TableSetupColumn("##target", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        // Both combos are created with the same parameters, so the pushed ids are what keeps them
        // apart for ImGui.
        ImGui::PushID("##1");
        KivoGui::ComboColor({.textWidth = 0, .colors = getCustomizationColors()}, _sourceColor);
        ImGui::PopID();
        ImGui::TableSetColumnIndex(1);
        KivoGui::Text(GenomeEditorIcons::ArrowRight);
        ImGui::TableSetColumnIndex(2);
        ImGui::PushID("target color");
        KivoGui::ComboColor({.textWidth = 0, .colors = getCustomizationColors()}, _targetColor);
        ImGui::PopID();
        ImGui::EndTable();
    }

    // Has to stand between the rows and the buttons, because it takes the current cursor position
    // as the end of the rows.
    fitHeightToContent();
    auto choice = DialogLayout::okOrCancelRow();
    if (choice == DialogLayout::Choice::Ok) {
        onChangeColors();
        close();
    } else if (choice == DialogLayout::Choice::Cancel) {
        close();
    }
}

// The default height is too small for the rows at larger fonts; the focus on OK would then open the dialog
// scrolled down with its first row half hidden.
void ChangeColorDialog::fitHeightToContent()
{
    auto neededHeight = ImGui::GetCursorPosY() + GuiStyleService::get().scale(ButtonRowHeight) + ImGui::GetStyle().WindowPadding.y;
    // The window is only ever enlarged here, so a greater height is left alone.
    if (ImGui::GetWindowHeight() < neededHeight) {
        ImGui::SetWindowSize({ImGui::GetWindowWidth(), neededHeight});
    }
    // Limited to the frame of appearing; resetting the scroll position in every frame would make
    // scrolling impossible.
    if (ImGui::IsWindowAppearing()) {
        ImGui::SetScrollY(0);
    }
}

// Each node is tested once, so equal colours change nothing. An index that fits no gene matches
// nothing and leaves the genome unchanged.
void recolorNodes(GenomeDesc& genome, std::optional<int> const& geneIndex, int sourceColor, int targetColor)
{
    for (int index = 0; index < static_cast<int>(genome._genes.size()); ++index) {
        if (geneIndex && *geneIndex != index) {
            continue;
        }
        for (auto& node : genome._genes[index]._nodes) {
            if (node._color == sourceColor) {
                node._color = targetColor;
            }
        }
    }
}

// With the switch set but no gene selected nothing changes.
void ChangeColorDialog::onChangeColors()
{
    if (!_restrictToSelectedGene) {
        recolorNodes(_editData->genome, std::nullopt, _sourceColor, _targetColor);
    } else if (auto geneIndex = _editData->selectedGeneIndex) {
        // The selected gene is read when OK is pressed, not when the dialog is opened.
        recolorNodes(_editData->genome, geneIndex, _sourceColor, _targetColor);
    }
}
