#pragma once

#include <memory>

#include "GenomeTabLayoutData.h"
#include "Gui/GenomeViews/GenomeTabEditData.h"

// The inspector of a genome tab while a gene is edited: name, shape, connection distance, stiffness and the
// homogeneous cell type of the selected gene, or a placeholder when no gene is selected.
class _GeneEditorWidget
{
public:
    static std::shared_ptr<_GeneEditorWidget> create(GenomeTabEditData const& editData, GenomeTabLayoutData const& layoutData);

    void process();

private:
    explicit _GeneEditorWidget(GenomeTabEditData const& editData);

    void processGene(int geneIndex);
    void processProperties(int geneIndex);

    GenomeTabEditData _editData;
};
