/*
 * Edits the display mode on a working copy: opening loads it from the tab passed to setup, the
 * switcher changes only the copy, and adopting writes it to tab and window data. Cancelling
 * therefore has nothing to restore.
 */
#include "PreviewSettingsDialog.h"

#include "Gui/Dialogs/DialogLayout.h"
#include "Gui/Widgets/KivoGui.h"

PreviewSettingsDialog& PreviewSettingsDialog::get()
{
    static PreviewSettingsDialog instance;
    return instance;
}

PreviewSettingsDialog::PreviewSettingsDialog()
    : KivoDialog("Preview settings", {450, 150}, false, "")
{}

void PreviewSettingsDialog::setup(GenomeWindowEditData const& windowEditData, GenomeTabEditData const& tabEditData)
{
    _windowEditData = windowEditData;
    _tabEditData = tabEditData;
}

void PreviewSettingsDialog::openIntern()
{
    // Without a tab the copy keeps its last value.
    if (_tabEditData) {
        _showNodeIndex = _tabEditData->showNodeIndex;
    }
}

void PreviewSettingsDialog::processIntern()
{
    // Position 0 of the switcher is the node index, so true maps to 0 and false to 1.
    auto displayMode = _showNodeIndex ? 0 : 1;
    KivoGui::Switcher({.name = "Display mode", .textWidth = 120, .values = {"Node index", "Cell type"}}, &displayMode);
    _showNodeIndex = displayMode == 0;

    auto choice = DialogLayout::adoptOrCancelRow();
    if (choice == DialogLayout::Choice::Adopt) {
        close();
        if (_tabEditData) {
            _tabEditData->showNodeIndex = _showNodeIndex;
        }
        if (_windowEditData) {
            _windowEditData->showNodeIndex = _showNodeIndex;
        }
    } else if (choice == DialogLayout::Choice::Cancel) {
        close();
    }
}
