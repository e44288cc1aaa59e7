#pragma once

#include "SelectionShallowData.h"

// The multipliers' check on the selection, shared by the editor and the agent tools.
namespace SelectionReplacement
{
    // Whether two summaries count the same objects, creatures, network objects, energy particles and spawning
    // points; positions and velocities are not compared.
    bool haveSameCounts(SelectionShallowData const& a, SelectionShallowData const& b);
}
