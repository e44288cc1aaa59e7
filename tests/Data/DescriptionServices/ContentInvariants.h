#pragma once

#include <gtest/gtest.h>

#include "Data/Description/ContentDesc.h"

// The reference invariants that every edit of the description services must keep: unique ids per kind,
// connections that name existing objects and are stored on both sides with angles adding up to 360,
// cells that name existing creatures, creatures that name existing genomes, last constructed cells that exist,
// and gene references inside every genome.
::testing::AssertionResult isConsistent(ContentDesc const& content);

// Every constructor and injector gene index names a gene of the genome.
::testing::AssertionResult hasGeneReferencesInRange(GenomeDesc const& genome);
