#pragma once

#include "Gui/Dialogs/KivoDialog.h"

#include "Gui/GenomeViews/GenomeTabEditData.h"

// Replaces one node colour by another in the genome of a tab, in the selected gene or in all genes. The chosen
// colours and the switch are kept between openings while the program runs.
class ChangeColorDialog : public KivoDialog
{
public:
    static ChangeColorDialog& get();

    void open(GenomeTabEditData const& editData);

private:
    ChangeColorDialog();

    void processIntern() override;
    void onChangeColors();

    GenomeTabEditData _editData;
    int _sourceColor = 0;
    int _targetColor = 0;
    bool _restrictToSelectedGene = true;
};
