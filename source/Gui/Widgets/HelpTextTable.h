#pragma once

#include <string>

#include "HelpTextId.h"

// The shared help texts that explain the fields of objects, cells, creatures, genomes, genes, nodes, cell
// types, mutation rates and spawning points, so that every editor explains a field with the same words.
// An id beyond the last one throws std::out_of_range.
std::string getTooltipText(HelpTextId helpTextId);
