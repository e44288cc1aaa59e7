/*
 * Gathers the states that tell the pipeline variants of a shader program apart into one value that
 * can be compared and so serve as a key in an ordered container.
 */
#pragma once

#include <compare>
#include <cstdint>

enum VertexLayout : int32_t
{
    VertexLayout_None = 0,
    VertexLayout_Quad = 1,
    VertexLayout_Object = 2,
    VertexLayout_FluidParticle = 3,
    VertexLayout_Location = 4,
    VertexLayout_SelectedObject = 5,
    VertexLayout_ConnectionArrow = 6,
    VertexLayout_AttackEvent = 7,
    VertexLayout_Detonation = 8,
};

enum BlendMode : int32_t
{
    BlendMode_None = 0,
    BlendMode_Additive = 1,
    BlendMode_AlphaAdditive = 2,
    BlendMode_Alpha = 3,
};

enum DepthMode : int32_t
{
    DepthMode_None = 0,
    DepthMode_Less = 1,
    DepthMode_LessOrEqual = 2,
};

// Selects one graphics pipeline of a shader program; ordered field by field.
struct PipelineKey
{
    // Holds a VkPrimitiveTopology as a plain integer, as the formats below hold a VkFormat, so
    // this header needs no Vulkan include.
    int32_t topology = 0;
    int32_t vertexLayout = VertexLayout_None;
    int32_t blendMode = BlendMode_None;
    int32_t depthMode = DepthMode_None;
    int32_t colorFormat = 0;
    int32_t depthFormat = 0;

    // Also provides ==; a field added later takes part in both without further code.
    auto operator<=>(PipelineKey const&) const = default;
};
