/*
 * Draws the inspector for the selected gene anew in each frame and writes edits straight into the
 * genome of the tab's edit data, with no separate apply step. process chooses between the selected
 * gene and a placeholder, processGene adds the heading, and processProperties lays out the fields.
 * The reference angles of the nodes are derived from the shape before the fields are drawn, so a
 * newly chosen shape reaches the nodes in the next frame.
 */
#include "GeneEditorWidget.h"

#include <algorithm>

#include <imgui.h>

#include "Data/Description/DisplayNames.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/FlowTableLayout.h"
#include "Gui/Widgets/KivoGui.h"

#include "GeneShapeAngles.h"
#include "GenomeEditorText.h"

std::shared_ptr<_GeneEditorWidget> _GeneEditorWidget::create(GenomeTabEditData const& editData, GenomeTabLayoutData const&)
{
    // std::make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<_GeneEditorWidget>(new _GeneEditorWidget(editData));
}

_GeneEditorWidget::_GeneEditorWidget(GenomeTabEditData const& editData)
    : _editData(editData)
{}

void _GeneEditorWidget::process()
{
    if (ImGui::BeginChild("GeneEditor", {0, 0}, false)) {
        if (auto geneIndex = _editData->selectedGeneIndex) {
            // The gene index becomes part of the widget ids, so ImGui state such as a text field
            // in use is not carried over when another gene is selected.
            ImGui::PushID(*geneIndex);
            processGene(*geneIndex);
            ImGui::PopID();
        } else {
            drawCenteredPlaceholder("Nothing selected", "No gene is selected");
        }
    }
    ImGui::EndChild();
}

void _GeneEditorWidget::processGene(int geneIndex)
{
    auto const& gene = _editData->genome._genes.at(geneIndex);
    auto header = "Selected: Gene " + std::to_string(geneIndex);
    if (!gene._name.empty()) {
        header += " (" + gene._name + ")";
    }
    KivoGui::Group({.text = header, .highlighted = true});
    if (ImGui::BeginChild("GeneHeader", {0, 0}, false)) {
        processProperties(geneIndex);
    }
    ImGui::EndChild();
}

void _GeneEditorWidget::processProperties(int geneIndex)
{
    auto& genome = _editData->genome;
    auto& gene = genome._genes.at(geneIndex);
    // Runs in each frame in which the gene is shown, not just after a shape change, so the angles
    // also follow when nodes were added, moved or removed.
    applyGeneShapeToNodeAngles(gene);

    FlowTableLayout table(300, 0);
    if (!table.begin()) {
        return;
    }
    auto const& style = GuiStyleService::get();
    // 200 scaled units stay reserved beside the fields, but the width does not drop below 190: at
    // scale 1, 500 available gives 300, while 350 would give 150 and is raised to 190.
    auto textWidth = std::max(style.scaleInverse(ImGui::GetContentRegionAvail().x - style.scale(200)), 190.0f);

    KivoGui::Group({.text = "Base properties"});
    KivoGui::InputTextForString(
        {.name = "Gene name", .textWidth = textWidth, .tooltip = "Name of the gene. It is only used for the display in the structure list."}, gene._name);

    std::vector<std::string> shapeNames(GeneShapeNames.begin(), GeneShapeNames.end());
    auto shape = static_cast<int>(gene._shape);
    if (KivoGui::Combo(
            {.name = "Shape generator",
             .textWidth = textWidth,
             .values = shapeNames,
             .tooltip = "Determines the angles and the additional connections with which the nodes of this gene are assembled. The angles of the first "
                        "and the last node come from the nodes themselves."},
            shape)) {
        gene._shape = static_cast<GeneShape>(shape);
        // The shape of gene 0 also sets the front angle of the genome, replacing a value entered
        // by hand; the shapes of other genes leave it alone.
        if (geneIndex == 0) {
            genome._frontAngle = getFrontAngleOfShape(shape);
        }
    }
    KivoGui::InputFloat(
        {.name = "Connection distance",
         .step = 0.05f,
         .format = "%.2f",
         .textWidth = textWidth,
         .tooltip = "Reference distance between two cells that are constructed one after another from this gene."},
        gene._connectionDistance);
    KivoGui::InputFloat(
        {.name = "Stiffness",
         .step = 0.05f,
         .format = "%.2f",
         .textWidth = textWidth,
         .tooltip = "Stiffness of all cells constructed from this gene. It determines how strongly they resist a deformation of their connections."},
        gene._stiffness);
    KivoGui::Checkbox(
        {.name = "Homogeneous cell type",
         .textWidth = textWidth,
         .tooltip = "If enabled, every constructed cell of this gene uses the cell type and its properties of the first node."},
        &gene._homogeneousCellType);
    table.next();
    table.end();
}
