/*
 * Draws the toolbar of the genome editor and carries out its buttons, which work on the selected
 * tab. The button list is rebuilt on each call of processToolbar, so disabled states and the badge
 * follow the current tab, copied genome and creature selection. Handlers that open or close tabs
 * go through openTab and requestClosingTabs. Where a question is asked first, the callback holds
 * the tab itself and not its index, since the selection and the order of tabs may be different
 * when the answer comes.
 */
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <imgui.h>

#include "Data/DescriptionServices/DescValidationService.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Areas/EditorArea.h"
#include "Gui/Controllers/FileTransferController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/Library/SaveSimulationDialog.h"
#include "Gui/Dialogs/UnsavedGenomesText.h"
#include "Gui/Widgets/KivoGui.h"

#include "ChangeColorDialog.h"
#include "CreateSpawningPointDialog.h"
#include "GenomeEditorIcons.h"
#include "GenomeEditorWindow.h"
#include "GenomeIssueTexts.h"

namespace
{
    // Shared by the badge and the width calculation in processToolbar, so that the reserved space
    // fits the text drawn.
    std::string const UnsavedChangesText = "Unsaved changes";

    KivoGui::ToolbarElement button(
        std::string const& icon,
        std::string const& name,
        std::string const& tooltip,
        bool disabled,
        std::function<void()> const& action,
        std::optional<std::string> const& secondIcon = std::nullopt)
    {
        KivoGui::ToolbarButtonParameters parameters{
            .text = icon, .secondText = secondIcon, .description = name, .tooltip = tooltip, .disabled = disabled, .onClick = action};
        if (secondIcon) {
            parameters.secondTextOffset = {30, 25};
        }
        return parameters;
    }

    // A genome without genes builds nothing: the tools refuse such seeds too, instead of making one in silence.
    bool refuseGenomeWithoutGenes(GenomeDesc const& genome, std::string const& consequence)
    {
        // Returns true when the caller has to stop; the message has then already been shown. The
        // consequence is put in the middle of a sentence, so it needs a small first letter and no
        // full stop.
        if (!genome._genes.empty()) {
            return false;
        }
        GenericMessageDialog::get().information("Error", "The genome \"" + genome._name + "\" has no genes, so " + consequence + ". Please add a gene first.");
        return true;
    }

    void drawUnsavedChangesBadge()
    {
        auto const& colors = GuiStyleService::get().colors();
        KivoGui::Badge(
            {.text = UnsavedChangesText,
             .textColor = colors.warningTextColor,
             .backgroundColor = colors.warningBackgroundColor,
             .background = true,
             .markerColor = colors.warningTextColor,
             .marker = true,
             .markerSize = 6,
             .sameLineSpacing = 0});
    }
}

void GenomeEditorWindow::processToolbar()
{
    // A reference into _tabs. The handlers below that capture it by value get their own copy of
    // the handle, so they do not depend on the vector's element; those capturing this look up the
    // selected tab when clicked.
    auto const& tab = getSelectedTab();
    auto unsavedChanges = tab->hasUnsavedChanges();
    auto numSelectedCreatures = EditorArea::get().getNumSelectedCreatures();

    KivoGui::ToolbarParameters parameters{.name = "GenomeEditor", .separator = true};
    if (unsavedChanges) {
        parameters.rightContent = drawUnsavedChangesBadge;
        // The toolbar has to be told the width of the badge. CalcTextSize measures in the current
        // font, and scaleInverse is applied to the text width alone, so the 34 is added as an
        // unscaled amount.
        parameters.rightContentWidth = GuiStyleService::get().scaleInverse(ImGui::CalcTextSize(UnsavedChangesText.c_str()).x) + 34;
    }
    // Paste is disabled until something was copied; onPasteGenome relies on this when it calls
    // value(). Save point and revert are offered just while the tab differs from its save point,
    // and closing others needs a second tab.
    std::vector<KivoGui::ToolbarElement> elements = {
        button(GenomeEditorIcons::FolderOpen, "Open genome", "Open genome from file", false, [this] { onOpenGenome(); }),
        button(GenomeEditorIcons::Save, "Save genome", "Save the genome on this computer or upload it.", false, [this] { onSaveGenome(); }),
        KivoGui::ToolbarElement::makeSeparator(),
        button(GenomeEditorIcons::Clone, "Clone genome", "Open a copy of the current genome in a new tab", false, [this] { onCloneGenome(); }),
        button(GenomeEditorIcons::Copy, "Copy genome", "Copy genome to clipboard", false, [this] { onCopyGenome(); }),
        button(GenomeEditorIcons::Paste, "Paste genome", "Paste genome from clipboard", !_copiedGenome.has_value(), [this] { onPasteGenome(); }),
        button(GenomeEditorIcons::WindowClose, "Close other tabs", "Close all tabs except the current one", _tabs.size() < 2, [this] { onCloseOtherTabs(); }),
        KivoGui::ToolbarElement::makeSeparator(),
        button(GenomeEditorIcons::Camera, "Create save point", "Create save point in this tab", !unsavedChanges, [tab] { tab->markAsSaved(); }),
        button(GenomeEditorIcons::Undo, "Revert to save point", "Revert genome to save point", !unsavedChanges, [tab] { tab->revertToSavedGenome(); }),
        KivoGui::ToolbarElement::makeSeparator(),
        button(
            GenomeEditorIcons::Palette,
            "Change colors",
            "Change the color of all nodes with a certain color",
            false,
            [tab] { ChangeColorDialog::get().open(tab->getEditData()); }),
        KivoGui::ToolbarElement::makeSeparator(),
        button(
            GenomeEditorIcons::Syringe,
            "Inject genome",
            "Inject the current genome into the selected creatures in the simulation",
            numSelectedCreatures < 1,
            [this] { onInjectGenome(); }),
        button(
            GenomeEditorIcons::Seedling,
            "Create seed",
            "Create a seed with the current genome. It needs energy to build its first offspring.",
            false,
            [this] { onCreateSeed(false); }),
        button(
            GenomeEditorIcons::Seedling,
            "Create seed with energy",
            "Create a seed with the current genome. It builds its first offspring without energy cost.",
            false,
            [this] { onCreateSeed(true); },
            GenomeEditorIcons::Bolt),
        button(
            GenomeEditorIcons::Seedling,
            "Create spawning point",
            "Create a spawning point for the current genome. It repeatedly builds creatures with energy from the external energy pool.",
            false,
            [this] { onCreateSpawningPoint(); },
            GenomeEditorIcons::Repeat),
    };
    KivoGui::Toolbar(parameters, elements);
}

void GenomeEditorWindow::onOpenGenome()
{
    // Forces a new tab even if an equal genome is already open, so loading a file does not move
    // the save point of an existing tab.
    FileTransferController::get().onOpenGenomeDialog([this](GenomeDesc const& genome) { openTab(genome, true, false, std::nullopt); });
}

void GenomeEditorWindow::onSaveGenome()
{
    SaveSimulationDialog::get().open(1, std::nullopt, "", std::nullopt);
}

void GenomeEditorWindow::onCloneGenome()
{
    // The new tab has to be forced: otherwise openTab would find the current tab as its own match,
    // select it and mark it as saved instead of making a copy.
    openTab(getSelectedTab()->getGenome(), true, false, std::nullopt);
}

void GenomeEditorWindow::onCopyGenome()
{
    // Kept as a copy in the window, not in the system clipboard. Later edits of the tab do not
    // change it, and it can be pasted into any tab until the next copy.
    _copiedGenome = getSelectedTab()->getGenome();
}

// The pasted genome is an edit of the tab: its save point stays, so that Revert to save point brings back what
// the tab held. Edits that were not saved are only replaced after a Yes, as closing the tab asks.
void GenomeEditorWindow::onPasteGenome()
{
    // Tab and genome are both taken now, so a late Yes changes the tab that was asked about with
    // the genome copied at that time, whatever is selected or copied by then.
    auto tab = getSelectedTab();
    auto pasted = _copiedGenome.value();
    if (!tab->hasUnsavedChanges()) {
        tab->setGenome(pasted);
        return;
    }
    GenericMessageDialog::get().yesNo(
        "Paste genome",
        UnsavedGenomesText::describe({tab->getGenome()._name}, ".") + " Do you really want to replace it with the pasted genome?",
        [tab, pasted] { tab->setGenome(pasted); });
}

void GenomeEditorWindow::onCloseOtherTabs()
{
    auto selected = getSelectedTab();
    std::vector<GenomeTabWidget> others;
    // The other tabs are passed as one list, so there is one question for all of them. With four
    // tabs and index 2 selected, closeTabs lowers the index to 1 and 0 for the two tabs on the
    // left and leaves it at 0 for the one on the right.
    std::copy_if(_tabs.begin(), _tabs.end(), std::back_inserter(others), [&](auto const& tab) { return tab != selected; });
    requestClosingTabs(others);
}

// Offspring of a genome with warnings would be built from a corrected genome, so the user is asked first.
void GenomeEditorWindow::onInjectGenome()
{
    // Comes before the validation, so a genome without genes gets this one message and no question
    // about warnings.
    if (refuseGenomeWithoutGenes(getSelectedTab()->getGenome(), "it cannot be injected")) {
        return;
    }
    auto tabIndex = _selectedTabIndex;
    auto numWarnings = 0;
    for (auto const& issue : DescValidationService::get().getGenomeIssues(getSelectedTab()->getGenome())) {
        // Consequences result from the correction of another issue. Counting them would state more
        // warnings than there are causes: one warning with two consequences is reported as "1
        // warning".
        if (!isConsequence(issue)) {
            ++numWarnings;
        }
    }
    if (numWarnings == 0) {
        // Nothing ran in between that could move tabs, so the index is still right here; after a
        // question it has to be searched again.
        injectGenome(tabIndex);
        return;
    }
    auto tab = getSelectedTab();
    GenericMessageDialog::get().yesNo(
        "Inject genome",
        "The genome has " + std::to_string(numWarnings) + (numWarnings == 1 ? " warning" : " warnings")
            + " that offspring would correct. Do you really want to inject it?",
        [this, tab] {
            // Looks up where the tab is now. If it was closed before the answer, no index matches
            // and nothing is injected.
            for (int index = 0; index < static_cast<int>(_tabs.size()); ++index) {
                if (_tabs[index] == tab) {
                    injectGenome(index);
                }
            }
        });
}

void GenomeEditorWindow::injectGenome(int tabIndex)
{
    auto tab = _tabs.at(tabIndex);
    auto count = SimulationFacade::get()->injectGenomeToSelectedCreatures(tab->getGenome());
    NotificationOverlay::get().showMessage("Genome injected to " + std::to_string(count) + (count == 1 ? " creature" : " creatures"), false);
    // Injecting also sets the save point: the badge disappears and a later revert leads back to
    // the injected genome.
    tab->markAsSaved();
}

// rand() reaches RAND_MAX, which exceeds 32767 here, so the offset is scaled by RAND_MAX to stay within 4 units.
void GenomeEditorWindow::onCreateSeed(bool withEnergy)
{
    if (refuseGenomeWithoutGenes(getSelectedTab()->getGenome(), "no seed can be created from it")) {
        return;
    }
    auto position = Viewport::get().getCenterInWorldPos();
    // Shifts the seed at random around the centre of the view, so that seeds created one after
    // another rarely lie on the same spot. A quarter of RAND_MAX gives (0.25 - 0.5) * 8 = -2.
    // Without the casts to float the division would be done in integers and give 0 for nearly
    // every value.
    position.x += (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX) - 0.5f) * 8;
    position.y += (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX) - 0.5f) * 8;
    auto tab = getSelectedTab();
    auto content = GenomeDescEditService::get().createSeed(tab->getGenome(), position, EditorArea::get().getColor(), withEnergy);
    // The simulation selects the added seed itself, so the editor area has to refresh its
    // selection after this call and not before. Unlike an injection, creating a seed leaves the
    // save point of the tab as it is.
    SimulationFacade::get()->addAndSelectSimulationData(content);
    EditorArea::get().refreshSelection();
    NotificationOverlay::get().showMessage("Seed created", false);
}

void GenomeEditorWindow::onCreateSpawningPoint()
{
    auto const& genome = getSelectedTab()->getGenome();
    // Checked before the dialog opens, so the user does not fill in settings for a genome that
    // would be refused.
    if (refuseGenomeWithoutGenes(genome, "no spawning point can be created for it")) {
        return;
    }
    CreateSpawningPointDialog::get().open(genome);
}
