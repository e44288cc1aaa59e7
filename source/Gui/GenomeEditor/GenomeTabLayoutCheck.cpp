/*
 * Compares the pane sizes of each call with the last accepted ones; first setup and window resizes
 * leave early and accept their own result without a minimum check.
 */
#include "GenomeTabLayoutCheck.h"

void GenomeTabLayoutCheck::apply(_GenomeTabLayoutData& layout, RealVector2D const& windowSize, RealVector2D const& available, float minWidth, float minHeight)
{
    if (!layout._initialized) {
        layout._genomeEditorWidth = 0.25f * available.x;
        layout._inspectorWidth = 0.4f * available.x;
        layout._genomeTreeHeight = 0.6f * available.y;
        layout._neuralNetEditorHeight = 0.6f * available.y;
        layout._initialized = true;
        _lastAccepted = layout;
        return;
    }
    if (_lastWindowSize) {
        auto previous = *_lastWindowSize;
        _lastWindowSize = windowSize;
        // Zero sizes are skipped because they would be divisors. Going from 1000 to 1200 px in
        // width turns a 250 px column into 300 px.
        if (previous.x > 0 && previous.y > 0 && (windowSize.x != previous.x || windowSize.y != previous.y)) {
            layout._genomeEditorWidth *= windowSize.x / previous.x;
            layout._inspectorWidth *= windowSize.x / previous.x;
            layout._genomeTreeHeight *= windowSize.y / previous.y;
            layout._neuralNetEditorHeight *= windowSize.y / previous.y;
            _lastAccepted = layout;
            return;
        }
    } else {
        _lastWindowSize = windowSize;
    }

    auto rejected = false;
    // Tests just what changed, so panes that a resize made too small stay as they are until a
    // splitter is moved.
    if (layout._genomeEditorWidth != _lastAccepted._genomeEditorWidth || layout._inspectorWidth != _lastAccepted._inspectorWidth) {
        rejected = layout._genomeEditorWidth < minWidth || layout._inspectorWidth < minWidth
            || available.x - layout._genomeEditorWidth - layout._inspectorWidth < minWidth;
    }
    if (!rejected && layout._genomeTreeHeight != _lastAccepted._genomeTreeHeight) {
        rejected = layout._genomeTreeHeight < minHeight || available.y - layout._genomeTreeHeight < minHeight;
    }
    if (rejected) {
        // The whole record goes back, including other sizes changed since the last call.
        layout = _lastAccepted;
    } else {
        _lastAccepted = layout;
    }
}
