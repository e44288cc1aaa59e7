#include "ExitDialog.h"

#include <imgui.h>

#include "Base/StringHelper.h"
#include "Gui/Areas/GenomeEditorArea.h"
#include "Gui/Areas/MainLoopArea.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    RealVector2D const DefaultSize = {450, 150};
    // Room for the genome names below the question.
    RealVector2D const SizeWithUnsavedGenomes = {450, 240};
    constexpr size_t MaxNamedGenomes = 5;

    std::string describeUnsavedGenomes(std::vector<std::string> const& names)
    {
        if (names.empty()) {
            return "";
        }
        std::vector<std::string> shown;
        for (size_t i = 0; i < names.size() && i < MaxNamedGenomes; ++i) {
            shown.push_back("\"" + names[i] + "\"");
        }
        if (names.size() > MaxNamedGenomes) {
            shown.push_back(StringHelper::formatCount(names.size() - MaxNamedGenomes, "other genome", "other genomes"));
        }
        if (names.size() == 1) {
            return "The genome " + shown.front()
                + " has unsaved changes in the genome editor. It is kept and opens again at the next start; choose Cancel to save it first.";
        }
        return "The genomes " + StringHelper::joinWithAnd(shown)
            + " have unsaved changes in the genome editor. They are kept and open again at the next start; choose Cancel to save them first.";
    }
}

ExitDialog& ExitDialog::get()
{
    static ExitDialog instance;
    return instance;
}

ExitDialog::ExitDialog()
    : KivoDialog("Exit", DefaultSize, false, "")
{}

void ExitDialog::openIntern()
{
    _unsavedGenomesText = describeUnsavedGenomes(GenomeEditorArea::get().getUnsavedGenomeNames());
    setDefaultSize(_unsavedGenomesText.empty() ? DefaultSize : SizeWithUnsavedGenomes);
}

void ExitDialog::processIntern()
{
    ImGui::TextWrapped("%s", "Do you really want to terminate the program?");
    if (!_unsavedGenomesText.empty()) {
        ImGui::Spacing();
        ImGui::TextWrapped("%s", _unsavedGenomesText.c_str());
    }
    ImGui::Dummy({0, ImGui::GetContentRegionAvail().y - GuiStyleService::get().scale(50)});
    ImGui::Separator();
    if (KivoGui::Button("OK")) {
        MainLoopArea::get().onExit();
        close();
    }
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
    ImGui::SetItemDefaultFocus();
}
