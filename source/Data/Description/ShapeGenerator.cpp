/*
 * Hands _state to the shape functions shared with the kernels and repacks their output as a
 * ShapeGeneratorResult.
 */
#include "ShapeGenerator.h"

ShapeGeneratorResult ShapeGenerator::generateNextConstructionData(GeneShape shape)
{
    auto const data = ShapeConstruction::generateNextConstructionDataForShape(_state, static_cast<uint32_t>(shape));
    ShapeGeneratorResult result;
    result.angle = data.angle;
    result.numRequiredAdditionalConnections = data.numRequiredAdditionalConnections;
    // Unused entries are copied too, replacing the defaults of the result.
    for (int i = 0; i < 3; ++i) {
        result.requiredNodeIds[i] = data.requiredNodeIds[i];
        result.requiredAngles1[i] = data.angleOnNewCell[i];
        result.requiredAngles2[i] = data.angleOnReferencedCell[i];
    }
    return result;
}
