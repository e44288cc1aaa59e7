#pragma once

#include <optional>

#include "Base/Vector2D.h"

#include "GenomeTabLayoutData.h"

// Keeps a tab's pane sizes usable: sets them from the available region in the first frame, scales them with
// the window when it is resized, and restores the last accepted layout when a splitter would make a pane
// smaller than the minimum. No checks run in the frame of a resize.
struct GenomeTabLayoutCheck
{
    _GenomeTabLayoutData _lastAccepted;
    std::optional<RealVector2D> _lastWindowSize;

    void apply(_GenomeTabLayoutData& layout, RealVector2D const& windowSize, RealVector2D const& available, float minWidth, float minHeight);
};
