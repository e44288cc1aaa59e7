#pragma once

#include <memory>

// Pane sizes of one genome tab in pixels (already scaled). A new tab starts with a copy of the selected tab's
// record, so it opens with the sizes last used; a record made without a source is all zero.
struct _GenomeTabLayoutData
{
    bool _initialized = false;
    float _genomeEditorWidth = 0;
    float _inspectorWidth = 0;
    float _genomeTreeHeight = 0;
    bool _genomeTreeHeightAdjusted = false;  // the user moved the splitter of the left column
    float _neuralNetEditorHeight = 0;

    bool operator==(_GenomeTabLayoutData const&) const = default;
};
using GenomeTabLayoutData = std::shared_ptr<_GenomeTabLayoutData>;
