#pragma once

#include "Data/Description/SimulationDesc.h"

// What a loaded file must satisfy before the engine sees it. The engine indexes its grids by the world size
// and its records by the ids that connections, cells and creatures name, so a damaged file would crash it:
// such files are refused with a message naming the value. Values the engine would repair on an edit are
// repaired the same way: a velocity or energy that is not a finite number becomes 0, and a finite position
// outside the world moves to its periodic image inside.
void checkLoadedSimulation(SimulationDesc& simulation);
void checkLoadedContent(ContentDesc& content, IntVector2D const& worldSize);
