#include "ChangeColorDialog.h"


#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/DialogLayout.h"
#include "Gui/Widgets/KivoGui.h"

#include "CustomizationColors.h"
#include "GenomeEditorIcons.h"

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

    auto choice = DialogLayout::okOrCancelRow();
    if (choice == DialogLayout::Choice::Ok) {
        onChangeColors();
        close();
    } else if (choice == DialogLayout::Choice::Cancel) {
        close();
    }
}

void ChangeColorDialog::onChangeColors()
{
    auto& genome = _editData->genome;
    auto recolor = [this](GeneDesc& gene) {
        for (auto& node : gene._nodes) {
            if (node._color == _sourceColor) {
                node._color = _targetColor;
            }
        }
    };
    if (!_restrictToSelectedGene) {
        for (auto& gene : genome._genes) {
            recolor(gene);
        }
    } else if (auto geneIndex = _editData->selectedGeneIndex) {
        recolor(genome._genes.at(*geneIndex));
    }
}
