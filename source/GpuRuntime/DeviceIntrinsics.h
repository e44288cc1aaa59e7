/*
 * Supplies CUDA's bit casts, float conversions, fast math, bit counting and min/max as stateless
 * inline functions built on the C math library and the <bit> header. Signed arguments are cast to
 * unsigned before bits are counted, because the <bit> functions accept unsigned types only.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <math.h>

// The device math and bit intrinsics that have no host counterpart of the same name. The fast-math
// variants compute the exact function here.

inline int __float_as_int(float value)
{
    // Reinterprets the bits instead of converting the number: 1.0f gives 0x3f800000, not 1.
    return std::bit_cast<int>(value);
}

inline unsigned int __float_as_uint(float value)
{
    return std::bit_cast<unsigned int>(value);
}

inline float __int_as_float(int value)
{
    return std::bit_cast<float>(value);
}

inline float __uint_as_float(unsigned int value)
{
    return std::bit_cast<float>(value);
}

inline long long __double_as_longlong(double value)
{
    return std::bit_cast<long long>(value);
}

inline double __longlong_as_double(long long value)
{
    return std::bit_cast<double>(value);
}

inline int __float2int_rn(float value)
{
    // nearbyintf follows the current rounding mode, by default to nearest with ties to even: 2.5f
    // gives 2 and 3.5f gives 4. The cast is defined only when the result fits an int.
    return static_cast<int>(nearbyintf(value));
}

inline int __float2int_rz(float value)
{
    // The cast cuts toward zero, so -1.5f gives -1.
    return static_cast<int>(value);
}

inline int __float2int_rd(float value)
{
    // Rounds down before the cast: -1.5f gives -2.
    return static_cast<int>(floorf(value));
}

inline int __float2int_ru(float value)
{
    return static_cast<int>(ceilf(value));
}

inline unsigned int __float2uint_rn(float value)
{
    return static_cast<unsigned int>(nearbyintf(value));
}

inline float __int2float_rn(int value)
{
    // Beyond 2^24 not every int has a float: 16777217 becomes 16777216.
    return static_cast<float>(value);
}

inline float __fdividef(float numerator, float denominator)
{
    return numerator / denominator;
}

inline float rsqrtf(float value)
{
    return 1.0f / sqrtf(value);
}

inline float __saturatef(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

inline float __expf(float value)
{
    return expf(value);
}

inline float __logf(float value)
{
    return logf(value);
}

inline float __powf(float base, float exponent)
{
    return powf(base, exponent);
}

inline float __sinf(float value)
{
    return sinf(value);
}

inline float __cosf(float value)
{
    return cosf(value);
}

inline void __sincosf(float value, float* sine, float* cosine)
{
    *sine = sinf(value);
    *cosine = cosf(value);
}

inline int __popc(unsigned int value)
{
    return std::popcount(value);
}

inline int __popcll(unsigned long long value)
{
    return std::popcount(value);
}

// 1-based index of the lowest set bit, 0 for no bit.
inline int __ffs(int value)
{
    // Zero needs its own case, since countr_zero gives 32 for it and the sum would be 33. For 8,
    // three trailing zeros give 4.
    return value == 0 ? 0 : std::countr_zero(static_cast<unsigned int>(value)) + 1;
}

inline int __ffsll(long long value)
{
    return value == 0 ? 0 : std::countr_zero(static_cast<unsigned long long>(value)) + 1;
}

inline int __clz(int value)
{
    // 1 gives 31, 0 gives 32 and a negative value gives 0.
    return std::countl_zero(static_cast<unsigned int>(value));
}

inline int __clzll(long long value)
{
    return std::countl_zero(static_cast<unsigned long long>(value));
}

inline unsigned int __brev(unsigned int value)
{
    // Swaps neighbouring bits, then pairs, nibbles, bytes and finally halves. For the value 1 the
    // set bit moves to positions 1, 3, 7, 15 and 31, giving 0x80000000.
    value = ((value >> 1) & 0x55555555u) | ((value & 0x55555555u) << 1);
    value = ((value >> 2) & 0x33333333u) | ((value & 0x33333333u) << 2);
    value = ((value >> 4) & 0x0f0f0f0fu) | ((value & 0x0f0f0f0fu) << 4);
    value = ((value >> 8) & 0x00ff00ffu) | ((value & 0x00ff00ffu) << 8);
    return (value >> 16) | (value << 16);
}

// Device code calls min and max unqualified for the built-in types.
#define GPU_RUNTIME_MIN_MAX(T) \
    inline T min(T a, T b) \
    { \
        return b < a ? b : a; \
    } \
    inline T max(T a, T b) \
    { \
        return a < b ? b : a; \
    }
// Both arguments should have the same type: a call mixing int and unsigned int matches two
// overloads equally well and does not compile.
GPU_RUNTIME_MIN_MAX(int)
GPU_RUNTIME_MIN_MAX(unsigned int)
GPU_RUNTIME_MIN_MAX(long)
GPU_RUNTIME_MIN_MAX(unsigned long)
GPU_RUNTIME_MIN_MAX(long long)
GPU_RUNTIME_MIN_MAX(unsigned long long)
GPU_RUNTIME_MIN_MAX(float)
GPU_RUNTIME_MIN_MAX(double)
#undef GPU_RUNTIME_MIN_MAX
