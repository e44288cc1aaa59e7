#pragma once

// Bilinear splatting of objects onto the shadow grid in fixed point (1/1024), so that occluders outside
// the drawn view still cast shadows at grid resolution. Included only by the geometry kernels.

#include "Engine/Interface/GeometryVertexData.h"
#include "GeometryHelpers.cuh"

namespace ShadowGridSplat
{
    using namespace GeometryHelpers;

    __device__ __inline__ void splat(ShadowGridNodeData* nodes, ShadowGridContext const& grid, float2 const& pos, int field, float value)
    {
        auto gridX = (pos.x - grid.origin.x) / grid.cellSize;
        auto gridY = (pos.y - grid.origin.y) / grid.cellSize;
        auto x0 = static_cast<int>(floorf(gridX));
        auto y0 = static_cast<int>(floorf(gridY));
        auto fx = gridX - static_cast<float>(x0);
        auto fy = gridY - static_cast<float>(y0);
        for (int dy = 0; dy <= 1; ++dy) {
            for (int dx = 0; dx <= 1; ++dx) {
                auto x = x0 + dx;
                auto y = y0 + dy;
                if (x < 0 || y < 0 || x >= grid.gridSize.x || y >= grid.gridSize.y) {
                    continue;
                }
                auto weight = (dx ? fx : 1.0f - fx) * (dy ? fy : 1.0f - fy);
                auto amount = static_cast<uint32_t>(value * weight * 1024.0f + 0.5f);
                if (amount == 0) {
                    continue;
                }
                auto& node = nodes[y * grid.gridSize.x + x];
                uint32_t* sums[] = {&node.numFluids, &node.tissueArea, &node.tissueHueArea[0], &node.tissueHueArea[1], &node.tissueHueArea[2], &node.solidArea};
                atomicAdd(sums[field], amount);
            }
        }
    }

    enum ShadowField_
    {
        ShadowField_Fluids,
        ShadowField_Tissue,
        ShadowField_HueRed,
        ShadowField_HueGreen,
        ShadowField_HueBlue,
        ShadowField_Solid,
    };

    __device__ __inline__ void splatObject(ShadowGridNodeData* nodes, ShadowGridContext const& grid, Object* object, float2 const& pos)
    {
        if (object->type == ObjectType_Fluid) {
            splat(nodes, grid, pos, ShadowField_Fluids, 1.0f);
            return;
        }
        if (object->type == ObjectType_Solid) {
            splat(nodes, grid, pos, ShadowField_Solid, Pi * 0.4f * 0.4f);
            return;
        }
        auto radius = object->type == ObjectType_FreeCell ? 0.29f : 0.34f;
        auto area = Pi * radius * radius;
        auto color = litObjectColor(object);
        auto maxChannel = fmaxf(color.x, fmaxf(color.y, color.z));
        float3 hue = {0.5f, 0.5f, 0.5f};
        if (maxChannel > 0.02f) {
            hue = {fminf(1.0f, color.x / maxChannel), fminf(1.0f, color.y / maxChannel), fminf(1.0f, color.z / maxChannel)};
        }
        splat(nodes, grid, pos, ShadowField_Tissue, area);
        splat(nodes, grid, pos, ShadowField_HueRed, area * hue.x);
        splat(nodes, grid, pos, ShadowField_HueGreen, area * hue.y);
        splat(nodes, grid, pos, ShadowField_HueBlue, area * hue.z);
    }
}
