#pragma once

#include <cstdint>
#include <string>

// The shared help texts that explain the fields of objects, cells, creatures, genomes, genes, nodes, cell
// types, mutation rates and spawning points, so that every editor explains a field with the same words.
// Ids 0 to 161; a larger id throws std::out_of_range.
std::string getTooltipText(uint32_t helpTextId);
