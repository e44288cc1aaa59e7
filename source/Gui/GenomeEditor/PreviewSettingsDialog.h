#pragma once

#include "Gui/Dialogs/KivoDialog.h"

#include "Gui/GenomeViews/GenomeTabEditData.h"
#include "Gui/GenomeViews/GenomeWindowEditData.h"

// Chooses what the creature previews of a genome tab write on their cells: the node index or the cell type.
// "Adopt" changes that tab and the value that new tabs start with, not the other open tabs.
class PreviewSettingsDialog : public KivoDialog
{
public:
    static PreviewSettingsDialog& get();

    // Call right before open.
    void setup(GenomeWindowEditData const& windowEditData, GenomeTabEditData const& tabEditData);

private:
    PreviewSettingsDialog();

    void openIntern() override;
    void processIntern() override;

    GenomeWindowEditData _windowEditData;
    GenomeTabEditData _tabEditData;
    bool _showNodeIndex = true;
};
