#pragma once

#include <string>
#include <vector>

#include "Data/Description/SimulationDesc.h"

// What a loaded file must satisfy before the engine sees it. The engine indexes its grids by the world size
// and its records by the ids that connections, cells and creatures name, keeps each connection on both of its
// objects (never on one alone, twice, or to the object itself), and conserves energy only within the ranges
// of ValueBounds, so a damaged file would crash it or run as another world: such files are refused with a
// message naming the object and the field, and so are creatures without cells and genomes without creatures,
// which the engine would drop. A finite position outside the world is moved to its periodic image
// inside, as the engine moves any position, and a seed of a spawning point that the file lacks is read as the
// seed of a lost one, as the engine reads it; each such correction is returned as a sentence for the load's
// message.
std::vector<std::string> checkLoadedSimulation(SimulationDesc& simulation);
std::vector<std::string> checkLoadedContent(ContentDesc& content, IntVector2D const& worldSize);
void checkLoadedGenome(GenomeDesc const& genome);
