#pragma once

#include <vector>

#include "Data/Description/CreatureDesc.h"
#include "Data/Description/EnergyDesc.h"
#include "Data/Description/GenomeDesc.h"
#include "Data/Description/ObjectDesc.h"

// Descriptions with every field away from its default, so a field that a field list forgets, mixes up or
// writes under the wrong name shows in a comparison after a round trip.

// Every cell-type alternative, and every mode alternative of the cell types with modes.
std::vector<CellTypeDesc> createCellTypesOfAllAlternatives();
std::vector<CellTypeGenomeDesc> createCellTypeGenomesOfAllAlternatives();

CellDesc createCell(CellTypeDesc const& cellType);
// Solid, fluid, free cell and one cell per entry of createCellTypesOfAllAlternatives.
std::vector<ObjectDesc> createObjectsOfAllKinds();

NodeDesc createNode(CellTypeGenomeDesc const& cellType);
// One gene per entry of createCellTypeGenomesOfAllAlternatives, plus changed mutation rates.
GenomeDesc createGenomeOfAllCellTypes();

EnergyDesc createEnergy();
CreatureDesc createCreature();
