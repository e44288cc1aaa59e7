#pragma once

// Rules shared by the geometry kernels: visibility with a margin, the per-object display hash, object
// colours and their lighting, and the slow approach of the cells' display bytes. Included only by the
// geometry kernels.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"

// What the geometry kernels extract: objects up to margin (one maximal connection length) outside the
// visible rectangle still count, so connections to them can be drawn.
struct GeometryExtractionContext
{
    float2 topLeft;
    float2 bottomRight;
    float margin;

    __device__ __inline__ bool isVisible(float2 const& pos) const
    {
        return topLeft.x - margin <= pos.x && pos.x <= bottomRight.x + margin && topLeft.y - margin <= pos.y && pos.y <= bottomRight.y + margin;
    }
};

struct ShadowGridContext
{
    float2 origin;
    float cellSize;
    int2 gridSize;
};

namespace GeometryHelpers
{
    constexpr float Pi = 3.14159265358979f;

    // Display value in [0, 1] per entity id; the renderer uses it for depth and noise seeds.
    __device__ __inline__ float idHash(uint64_t id)
    {
        uint64_t h = id * 2654435761ull;
        h ^= h >> 16;
        h *= 2246822507ull;
        h ^= h >> 13;
        h *= 3266489909ull;
        h ^= h >> 16;
        return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
    }

    __device__ __inline__ float periodicDelta(float delta, float size)
    {
        return delta - size * rintf(delta / size);
    }

    __device__ __inline__ float2 periodicDelta(float2 const& delta, WorldGeometry const& geometry)
    {
        return {periodicDelta(delta.x, geometry.floatWidth), periodicDelta(delta.y, geometry.floatHeight)};
    }

    __device__ __inline__ float maxDistance(uint8_t color)
    {
        return cudaSimulationParameters.maxDistance.baseValue.values[color % MAX_COLORS];
    }

    __device__ __inline__ uint32_t toByte(float value)
    {
        auto scaled = roundf(value * 255.0f + 0.5f);
        scaled = scaled < 0.0f ? 0.0f : (scaled > 255.0f ? 255.0f : scaled);
        return static_cast<uint32_t>(scaled);
    }

    __device__ __inline__ float clamp01(float value)
    {
        return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    }

    __device__ __inline__ uint32_t packRgb(uint32_t r, uint32_t g, uint32_t b)
    {
        return (r << 16) | (g << 8) | b;
    }

    constexpr uint32_t EnergyGrey = 0x7F7F7F;
    constexpr int ColoringMode_Energy = 0;
    constexpr int ColoringMode_LineageAndCustomization = 2;
    constexpr int ColoringMode_Lineage = 3;
    constexpr int ColoringMode_Creature = 4;

    __device__ __inline__ int coloringMode(uint8_t color)
    {
        return cudaSimulationParameters.objectColoring.baseValue.values[color % MAX_COLORS];
    }

    __device__ __inline__ uint32_t customizationColor(uint8_t color)
    {
        auto const& value = cudaSimulationParameters.customizationColors.baseValue.values[color % MAX_COLORS];
        return packRgb(toByte(clamp01(value.r)), toByte(clamp01(value.g)), toByte(clamp01(value.b)));
    }

    __device__ __inline__ uint32_t hsvToRgb(float hue, float saturation, float value)
    {
        auto chroma = value * saturation;
        auto h6 = hue * 6.0f;
        auto x = chroma * (1.0f - fabsf(fmodf(h6, 2.0f) - 1.0f));
        float r = 0, g = 0, b = 0;
        auto sector = static_cast<int>(floorf(h6)) % 6;
        switch (sector) {
        case 0:
            r = chroma;
            g = x;
            break;
        case 1:
            r = x;
            g = chroma;
            break;
        case 2:
            g = chroma;
            b = x;
            break;
        case 3:
            g = x;
            b = chroma;
            break;
        case 4:
            r = x;
            b = chroma;
            break;
        default:
            r = chroma;
            b = x;
            break;
        }
        auto m = value - chroma;
        return packRgb(toByte(r + m), toByte(g + m), toByte(b + m));
    }

    __device__ __inline__ void rgbToHsv(uint32_t rgb, float& hue, float& saturation, float& value)
    {
        auto r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
        auto g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
        auto b = static_cast<float>(rgb & 0xFF) / 255.0f;
        auto maxValue = fmaxf(r, fmaxf(g, b));
        auto minValue = fminf(r, fminf(g, b));
        auto delta = maxValue - minValue;
        value = maxValue;
        saturation = maxValue > 0.0f ? delta / maxValue : 0.0f;
        if (delta <= 0.0f) {
            hue = 0.0f;
        } else if (maxValue == r) {
            hue = fmodf((g - b) / delta + 6.0f, 6.0f) / 6.0f;
        } else if (maxValue == g) {
            hue = ((b - r) / delta + 2.0f) / 6.0f;
        } else {
            hue = ((r - g) / delta + 4.0f) / 6.0f;
        }
    }

    __device__ __inline__ uint32_t lineageColor(uint32_t lineage)
    {
        auto hue = static_cast<float>((lineage * 2654435761u) & 0xFFFF) / 65535.0f;
        auto saturation = 0.7f + 0.3f * static_cast<float>((lineage * 2246822519u) & 0xFFFF) / 65535.0f;
        auto value = 0.6f + 0.1f * static_cast<float>((lineage * 3266489917u) & 0xFFFF) / 65535.0f;
        return hsvToRgb(hue, saturation, value);
    }

    // Packed 8-bit RGB of an object before lighting.
    __device__ __inline__ uint32_t objectColor(Object const* object)
    {
        auto mode = coloringMode(object->color);
        if (mode == ColoringMode_Energy) {
            return EnergyGrey;
        }
        auto customization = customizationColor(object->color);
        auto creature = object->type == ObjectType_Cell ? object->getCell().creature : nullptr;
        if (!creature) {
            return customization;
        }
        if (mode == ColoringMode_LineageAndCustomization) {
            float hue, saturation, value;
            rgbToHsv(customization, hue, saturation, value);
            auto shift = static_cast<float>((creature->lineageId * 2654435761u) & 0xFFFF) / 65535.0f * 0.2f - 0.1f;
            hue += shift;
            hue -= floorf(hue);
            return hsvToRgb(hue, saturation, value);
        }
        if (mode == ColoringMode_Lineage) {
            return lineageColor(creature->lineageId);
        }
        if (mode == ColoringMode_Creature) {
            return lineageColor(static_cast<uint32_t>(creature->id));
        }
        return customization;
    }

    __device__ __inline__ float3 unpackColor(uint32_t rgb)
    {
        return {static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF), static_cast<float>(rgb & 0xFF)};
    }

    // The object colour in [0, 3] per channel, brighter with energy and when selected.
    __device__ __inline__ float3 litObjectColor(Object const* object)
    {
        auto brightness = object->type == ObjectType_Cell ? object->getEnergy() / 350.0f : object->getEnergy() / 300.0f;
        float scale, add;
        if (object->selected == 1) {
            scale = (brightness + 0.05f) * 1.15f;
            add = 0.1f;
        } else if (object->selected == 2) {
            scale = brightness * 1.15f;
            add = brightness / 10.0f;
        } else {
            scale = brightness;
            add = brightness / 10.0f;
        }
        scale = fminf(3.0f, scale);
        add = fminf(2.0f, add);
        auto color = unpackColor(objectColor(object));
        return {scale * color.x / 255.0f + add, scale * color.y / 255.0f + add, scale * color.z / 255.0f + add};
    }

    __device__ __inline__ float3 plainObjectColor(Object const* object)
    {
        auto color = unpackColor(objectColor(object));
        return {color.x / 255.0f, color.y / 255.0f, color.z / 255.0f};
    }

    // Exponential approach of a display byte towards its target over elapsed time steps; at least one
    // step per update so that slow approaches never stall.
    __device__ __inline__ uint8_t approach(uint8_t current, uint8_t target, uint32_t elapsed, float timeConstant)
    {
        auto difference = static_cast<float>(current) - static_cast<float>(target);
        auto result = static_cast<int>(target) + static_cast<int>(roundf(difference * expf(-static_cast<float>(elapsed) / timeConstant)));
        if (result == current && current != target) {
            result += current < target ? 1 : -1;
        }
        return static_cast<uint8_t>(result < 0 ? 0 : (result > 255 ? 255 : result));
    }

    __device__ __inline__ float2 getScratchPosition(Object const* object)
    {
        float2 result;
        memcpy(&result, &object->scratch, sizeof(float2));
        return result;
    }

    __device__ __inline__ void setScratchPosition(Object* object, float2 const& pos)
    {
        memcpy(&object->scratch, &pos, sizeof(float2));
    }
}
