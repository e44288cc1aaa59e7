#pragma once

#include "Base/Vector2D.h"
#include "Data/Description/SimulationDesc.h"
#include "Engine/Interface/SimulationFacade.h"

// A simulation as the persister takes it from the engine and gives it back.

// What a save or an upload writes of the world that the engine holds beside its content, which each reads in its own
// way, with the view of whoever asked for it.
SimulationDesc readSimulationBesideContent(_SimulationFacade& facade, float zoom, RealVector2D const& center);

// Puts the simulation in place of the one that the engine holds, as a load does.
void putSimulationInPlace(_SimulationFacade& facade, SimulationDesc const& simulation);
