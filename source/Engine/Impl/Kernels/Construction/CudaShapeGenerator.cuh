#pragma once

#include <cstdint>

#include "Data/Description/ShapeConstruction.h"
#include "Engine/Impl/Kernels/Core/Base.cuh"

// Angles and additional connections of one node of a shaped section, from the functions the host's
// ShapeGenerator uses too.
using CudaShapeGeneratorResult = ShapeConstructionResult;

// Steps through the nodes of a gene in order and yields each node's construction data. The state is the
// three counters of the current section; a node that restarts construction starts a new section.
class CudaShapeGenerator
{
public:
    __device__ __inline__ void init(uint32_t shape)
    {
        _shape = shape;
        _state = {0, 0, 0};
    }

    __device__ __inline__ CudaShapeGeneratorResult generateNextConstructionData(int nodeIndex, bool restartConstruction)
    {
        if (restartConstruction && nodeIndex != 0) {
            _state = {0, 0, 0};
        }
        return ShapeConstruction::generateNextConstructionDataForShape(_state, _shape);
    }

private:
    uint32_t _shape;
    ShapeConstructionState _state;
};
