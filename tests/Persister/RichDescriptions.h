#pragma once

#include "Data/Description/SimulationDesc.h"

// Descriptions that use every stored record shape with values away from their defaults, so a
// field that a record function forgets or mixes up shows in a comparison after a round trip.
GenomeDesc createGenomeWithAllNodeShapes();
std::vector<ObjectDesc> createObjectsOfAllKinds();
StatisticsHistoryData createStatisticsHistory();
SimulationDesc createRichSimulation();
