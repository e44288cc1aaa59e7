/*
 * Steps a shape generator along the nodes of a gene to fill in the deduced reference angles, and
 * looks up a front angle by shape number.
 */
#include "GeneShapeAngles.h"

#include "Data/Description/ShapeGenerator.h"

void applyGeneShapeToNodeAngles(GeneDesc& gene)
{
    ShapeGenerator generator;
    for (int index = 0; index < static_cast<int>(gene._nodes.size()); ++index) {
        auto& node = gene._nodes[index];
        if (index > 0 && node._restartConstruction) {
            generator = ShapeGenerator();
        }
        // Called for each node, deduced or not, because the generator advances with the call.
        auto step = generator.generateNextConstructionData(gene._shape);
        if (gene.isReferenceAngleDeduced(index)) {
            node._referenceAngle = step.angle;
        }
    }
}

float getFrontAngleOfShape(int shape)
{
    constexpr float FrontAngleByShape[] = {-180, -150, -90, -120, -120, -120, -120, -120};
    if (shape < 0 || shape > 7) {
        return 0;
    }
    return FrontAngleByShape[shape];
}
