#pragma once

#include <memory>
#include <optional>

#include "PhenotypeCache.h"

// The state that a genome editor window shares with all its tabs and their sandbox previews. The three
// flags are what a new tab starts with; a tab's preview copies its choice back. Main thread only.
struct _GenomeWindowEditData
{
    std::optional<int> previewOwnerTabId;  // the tab whose sandboxes the one preview world holds
    PhenotypeCache phenotypeCache;
    bool showNodeIndex = true;
    bool detailSimulation = false;
    bool showNeuralActivityEditor = true;
};
using GenomeWindowEditData = std::shared_ptr<_GenomeWindowEditData>;
