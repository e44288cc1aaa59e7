#pragma once

#include "Data/Description/ContentDesc.h"

// A world description with every object type, every cell type in every mode, creatures whose genomes use
// every gene shape and every node cell type, constructors, energy particles and spawning points with
// genomes. Values differ from the defaults so that swapped or dropped fields show. Everything lies inside
// a 100 x 80 world.
ContentDesc createRichWorld();

// Sorts every list by id so that contents read back in another order compare equal.
ContentDesc sortedById(ContentDesc content);
