#pragma once

#include <cstdint>
#include <optional>

#include "CellTypeGenomeDescs.h"
#include "ConstructorGenomeDesc.h"
#include "DescriptionEnums.h"
#include "NeuralNetGenomeDesc.h"

// One cell of a gene.
struct NodeDesc
{
    // Relative to the connection to the previous cell; evaluated only where GeneDesc::isReferenceAngleDeduced
    // is false, elsewhere the angle follows from the gene's shape.
    float _referenceAngle = 0;
    int32_t _color = 0;
    bool _restartConstruction = false;  // the shape starts over at this node; no effect on the first node
    NeuralNetGenomeDesc _neuralNetwork;
    CellTypeGenomeDesc _cellType = BaseGenomeDesc();
    std::optional<ConstructorGenomeDesc> _constructor;

    CellType getCellType() const;

    bool operator==(NodeDesc const&) const = default;
};
