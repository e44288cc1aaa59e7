#pragma once

#include <optional>

#include "Data/Description/GenomeDesc.h"
#include "Gui/Dialogs/KivoDialog.h"

#include "Gui/GenomeViews/GenomeTabEditData.h"

// Gives every node of the colour sourceColor the colour targetColor, in that gene only when one is given.
void recolorNodes(GenomeDesc& genome, std::optional<int> const& geneIndex, int sourceColor, int targetColor);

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
    void fitHeightToContent();
    void onChangeColors();

    GenomeTabEditData _editData;
    int _sourceColor = 0;
    int _targetColor = 0;
    bool _restrictToSelectedGene = true;
};
