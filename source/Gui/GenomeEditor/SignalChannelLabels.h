#pragma once

#include <cstdint>
#include <vector>

#include "Data/Description/CellDesc.h"
#include "Data/Description/NodeDesc.h"
#include "Gui/GenomeViews/CellFunctionModule.h"

// Everything the labels depend on; a genome node and a living cell with equal sources get equal labels.
struct SignalChannelLabelSource
{
    int _cellType = 0;
    int _muscleMode = 0;
    int _memoryMode = 0;
    uint16_t _memoryChannelMask = 0xffff;
    int _communicatorMode = 0;
    bool _hasConstructor = false;
    bool _constructorNeedsTrigger = false;  // no auto trigger interval: triggered through channel 0
};

// Stateless; computed anew on every call.
std::vector<SignalChannelLabel> getCellFunctionChannelLabels(SignalChannelLabelSource const& source);
std::vector<CellFunctionModule> getSignalChannelLabels(SignalChannelLabelSource const& source);
std::vector<CellFunctionModule> getSignalChannelLabelsOfNode(NodeDesc const& node);
std::vector<CellFunctionModule> getSignalChannelLabelsOfCell(CellDesc const& cell);
