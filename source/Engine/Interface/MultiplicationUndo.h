#pragma once

#include <optional>
#include <string>

#include "Data/Description/ContentDesc.h"
#include "SelectionShallowData.h"
#include "WorldTied.h"

// The undo of the last multiplication, shared by the editor and the agent tools: the selection as it was before, kept
// for the world it was made in and the copies that were selected right after it. Main thread only.
class MultiplicationUndo
{
public:
    // Reads the selection that the multiplication left.
    void remember(ContentDesc contentBefore);
    void reset() { _undo.reset(); }

    // Why the undo cannot be applied to the world and the selection that are there now; nothing where it can.
    std::optional<std::string> getRefusal(SelectionShallowData const& currentSelection) const;
    // The content that the selection is to be replaced by; only where getRefusal finds nothing.
    ContentDesc const& getContentBefore() const { return _undo.get()->contentBefore; }

private:
    struct Undo
    {
        ContentDesc contentBefore;
        SelectionShallowData selectionAfter;
    };
    WorldTied<Undo> _undo;
};
