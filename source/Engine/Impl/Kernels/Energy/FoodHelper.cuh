#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"

// Bookkeeping of how much of a cell's raw energy is food and which colour dominates that food. The shares
// are quantised with a dither derived from the amounts, so many small additions do not always round the
// same way.
class FoodHelper
{
public:
    // rawEnergy grew (or is about to grow) from previousRawEnergy by addedAmount, of which foodAmount is food
    // of foodColor. The caller adds the energy itself.
    __device__ __inline__ static void mixFood(Cell& cell, float previousRawEnergy, float foodAmount, float addedAmount, uint8_t foodColor)
    {
        auto previous = fmaxf(previousRawEnergy, 0.0f);
        auto food = previous * static_cast<float>(cell.foodShare) / 255;
        auto dither = calcDither(previousRawEnergy, addedAmount);

        if (foodAmount > 0.0001f) {
            auto color = cell.getFoodColor();
            auto colorShare = cell.getFoodColorShare();
            auto dominant = color != NO_FOOD_COLOR ? food * static_cast<float>(colorShare) / 15 : 0.0f;
            auto others = food - dominant;
            if (color == foodColor) {
                dominant += foodAmount;
            } else {
                others += foodAmount;
            }
            if (others > 1.5f * dominant) {
                color = foodColor;
                dominant = others;
            }
            colorShare = toQuantizedShare(dominant / (food + foodAmount), 15, dither);
            cell.foodColorAndShare = static_cast<uint8_t>((color & 0xf) | (colorShare << 4));
        }
        cell.foodShare = toQuantizedShare((food + foodAmount) / fmaxf(previous + addedAmount, 0.0001f), 255, dither);
    }

    __device__ __inline__ static uint8_t toQuantizedShare(float share, int levels, float dither)
    {
        auto clamped = fminf(1.0f, fmaxf(0.0f, share));
        return static_cast<uint8_t>(clamped * static_cast<float>(levels) + dither);
    }

private:
    __device__ __inline__ static float calcDither(float previousRawEnergy, float addedAmount)
    {
        auto hash = floatBits(previousRawEnergy) * 2654435761u;
        hash = (hash ^ floatBits(addedAmount)) * 2246822519u;
        return static_cast<float>(hash >> 8) / 16777216.0f;
    }

    __device__ __inline__ static uint32_t floatBits(float value) { return __float_as_uint(value); }
};
