#pragma once

#include "Data/Description/ContentDesc.h"
#include "SimulationFacade.h"

// The multipliers' steps on the selection, shared by the editor and the agent tools.
namespace SelectionReplacement
{
    // Deletes the selection with its entire networks and adds the content as the new selection.
    void replaceSelectedObjects(ContentDesc const& content);

    // Whether two summaries count the same objects, creatures, network objects, energy particles and spawning
    // points; positions and velocities are not compared.
    bool haveSameCounts(SelectionShallowData const& a, SelectionShallowData const& b);
}
