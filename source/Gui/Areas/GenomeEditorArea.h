#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Data/Description/GenomeDesc.h"
#include "Gui/Preview/PreviewDesc.h"

#include "Gui/Core/AreaInstance.h"

// What the genome editor offers the areas below it: opening genomes in tabs, the selected tab for saving and
// the unsaved genomes for the exit question.
class _GenomeEditorArea
{
public:
    static constexpr char const* AreaName = "genome editor";

    virtual ~_GenomeEditorArea() = default;

    // Selects a tab holding an equal genome or opens one, marks it with the lineage and brings the editor to
    // the front.
    virtual void openGenomeTab(GenomeDesc const& genome, std::optional<int> const& lineageId) = 0;
    // Opens a tab even when an equal genome is open already, and brings the editor to the front: a genome the
    // user opened from a file is worked on apart from the tabs that hold its like.
    virtual void openGenomeInNewTab(GenomeDesc const& genome) = 0;
    virtual GenomeDesc getCurrentGenome() const = 0;
    virtual void markCurrentGenomeAsSaved() = 0;
    // The creatures of the preview of the selected genome, for its preview picture.
    virtual std::vector<PreviewDesc> getCurrentPreviewDescs() const = 0;
    // The names of the genomes whose tabs hold unsaved changes, in tab order.
    virtual std::vector<std::string> getUnsavedGenomeNames() const = 0;
};
using GenomeEditorArea = AreaInstance<_GenomeEditorArea>;
