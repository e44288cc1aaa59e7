/*
 * Holds the content from before the last multiplication together with the selection counts right
 * after it, and tells why an undo is no longer possible.
 */
#include "MultiplicationUndo.h"

namespace
{
    // Positions and velocities are not compared: the copies may have moved since.
    bool haveSameCounts(SelectionShallowData const& a, SelectionShallowData const& b)
    {
        return a.numObjects == b.numObjects && a.numCreatures == b.numCreatures && a.numClusterObjects == b.numClusterObjects
            && a.numParticles == b.numParticles && a.numSpawningPoints == b.numSpawningPoints;
    }
}

void MultiplicationUndo::remember(ContentDesc contentBefore)
{
    // The selection is read at the moment of this call, so the copies must already be made and
    // selected.
    _undo.set(Undo{.contentBefore = std::move(contentBefore), .selectionAfter = SimulationFacade::get()->getSelectionShallowData()});
}

std::optional<std::string> MultiplicationUndo::getRefusal(SelectionShallowData const& currentSelection) const
{
    if (_undo.isOfReplacedWorld()) {
        return "The world has been replaced since the last multiplication, so it can no longer be undone.";
    }
    auto const undo = _undo.get();
    if (!undo) {
        return "There is no multiplication to undo.";
    }
    // If 40 objects were selected after the multiplication and 39 are now, the undo is refused;
    // merely moving them changes no count.
    if (!haveSameCounts(currentSelection, undo->selectionAfter)) {
        return "The selection has changed since the last multiplication, so it can no longer be undone.";
    }
    return std::nullopt;
}
