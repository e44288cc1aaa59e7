#pragma once

#include <cstdint>

#include "Data/Parameters/SimulationParameters.h"
#include "Engine/Interface/GeometryBuffers.h"
#include "RayTracingLayout.h"
#include "RayTracingShaderHeader.h"
#include "Rendering/Interface/RenderView.h"

struct RayTracingSourceLightConstants
{
    float centerRangeShape[4];  // centre, range, 0 circular / 1 rectangular
    float color[4];             // light rgb, blockable share
    float extent[4];
};

// The std140 uniform block that every ray-tracing compute shader reads as `frame`; offsets beside the fields.
struct RayTracingFrameConstants
{
    float view[4];               // 0: size in pixels, zoom, screen zoom
    float rect[4];               // 16: upper-left world corner, sub-pixel jitter
    uint32_t counts[4];          // 32: objects, connections, triangles
    float tissue[4];             // 48: close-up weight, detail visibility, pixel size, tissue visibility
    float parameters[4];         // 64: background scale, anti-aliasing within the frame, frame weight, solid detail visibility
    float gasGrid[4];            // 80
    int32_t gasSize[4];          // 96
    float gasLight[4];           // 112
    int32_t gasLightGrid[4];     // 128
    float gasLighting[4];        // 144
    float world[4];              // 160
    float shadowGrid[4];         // 176
    int32_t shadowGridSize[4];   // 192
    int32_t numSourceLights[4];  // 208
    RayTracingSourceLightConstants sourceLights[RayTracingMaxSourceLights];  // 224
};
static_assert(sizeof(RayTracingFrameConstants) == 2144);

struct RayTracingFrameInput
{
    RenderView view;
    RayTracingLayout layout;
    NumRenderObjects numRenderObjects;
    ShadowGridDescription shadowGrid;
    IntVector2D worldSize;
    uint64_t timestep = 0;
    float fluidIllumination = 0;
    bool borderlessRendering = false;
    bool accumulating = false;
    uint32_t accumulatedFrames = 0;
};

// max(0, (smooth((s - 4) / 6) - 0.05) / 0.95) of the screen zoom s, smooth(v) = (3 - 2v) v^2 of v clamped to [0, 1].
float calcTissueVisibility(RenderView const& view);
bool isTissueVisibleAt(RenderView const& view);
// smooth((s - 15) / 25): visibility of the structure of the solids.
float calcSolidDetailVisibility(RenderView const& view);
// Digits of k in base b mirrored behind the point.
float radicalInverse(uint32_t k, uint32_t base);

RayTracingFrameConstants computeRayTracingFrameConstants(RayTracingFrameInput const& input);
