#pragma once

#include "Data/Description/GeneDesc.h"

// Sets the reference angles of the nodes whose angle follows from the gene's shape; the first and the last
// node, nodes that restart construction and the nodes before them keep the angle the user gave them.
void applyGeneShapeToNodeAngles(GeneDesc& gene);

// The genome's front angle that suits a first gene of that shape.
float getFrontAngleOfShape(int shape);
