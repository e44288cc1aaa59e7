/*
 * Forwards the requests of the editor area to the objects that hold the answers and keeps no data
 * itself. Edit mode, position picking and the mouse position go to the interaction controller, the
 * colour and the selection refresh to the editor state.
 */
#include "EditorAreaImpl.h"

#include "Engine/Interface/SimulationFacade.h"

#include "EditorState.h"
#include "SimulationInteractionController.h"

EditorAreaImpl& EditorAreaImpl::get()
{
    static EditorAreaImpl instance;
    return instance;
}

void EditorAreaImpl::setEditMode(bool on)
{
    SimulationInteractionController::get().setEditMode(on);
}

void EditorAreaImpl::refreshSelection()
{
    EditorState::get().updateSelection();
}

int EditorAreaImpl::getNumSelectedCreatures() const
{
    // Asks the facade instead of the cached summary, so the count does not depend on an earlier
    // refreshSelection.
    return static_cast<int>(SimulationFacade::get()->getSelectionShallowData().numCreatures);
}

int EditorAreaImpl::getColor() const
{
    return EditorState::get().getColor();
}

bool EditorAreaImpl::isPositionPickMode() const
{
    return SimulationInteractionController::get().isPositionPickMode();
}

void EditorAreaImpl::setPositionPickMode(bool on)
{
    SimulationInteractionController::get().setPositionPickMode(on);
}

std::optional<RealVector2D> EditorAreaImpl::getWorldPositionUnderMouse() const
{
    return SimulationInteractionController::get().getWorldPositionUnderMouse();
}
