/*
 * Asks the genome editor for its unsaved genomes once per opening, turns their names into a text
 * and picks the dialog size to fit. The text then stays fixed while the dialog is open. OK calls
 * onExit of the main loop and Cancel only closes the dialog.
 */
#include "ExitDialog.h"

#include <imgui.h>

#include "Gui/Areas/GenomeEditorArea.h"
#include "Gui/Areas/MainLoopArea.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"
#include "UnsavedGenomesText.h"

namespace
{
    RealVector2D const DefaultSize = {450, 150};
    // Room for the genome names below the question.
    RealVector2D const SizeWithUnsavedGenomes = {450, 240};

    std::string describeUnsavedGenomes(std::vector<std::string> const& names)
    {
        // The empty text is the sign for "nothing unsaved": openIntern then picks the small size
        // and processIntern skips the paragraph.
        if (names.empty()) {
            return "";
        }
        // One name gives "It is kept", two or more give "They are kept". The leading space
        // separates this sentence from the list before it.
        auto kept = names.size() == 1 ? " It is kept and opens again at the next start; choose Cancel to save it first."
                                      : " They are kept and open again at the next start; choose Cancel to save them first.";
        return UnsavedGenomesText::describe(names, " in the genome editor.") + kept;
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
    // Applies to Cancel, the item drawn last, so the initial focus is on the choice that does not
    // end the program.
    ImGui::SetItemDefaultFocus();
}
