#pragma once

#include "Base/Vector2D.h"
#include "Data/Description/ContentDesc.h"

// Rebuilds the simulation from new content in a world of the given size with the same time step, parameters,
// real time and statistics; the new world runs if the previous one ran, has no selection and becomes the
// flashback. Main thread only.
class McpWorldReplacement
{
public:
    // Whether the new simulation brought parameters into the bounds of the new size (SimulationFacade.h).
    // The content is taken by value: a refused replacement gives it back before the previous world comes back.
    static bool replaceWorld(ContentDesc content, IntVector2D const& worldSize);
};
