#pragma once

#include <cmath>
#include <cstdint>
#if !defined(__CUDACC__)
#include <xmmintrin.h>
#endif

#include "Base.cuh"
#include "Float2Operators.cuh"

// Vector and angle functions of the kernels. Angles are in degrees; 0 points to (0, -1) and angles grow
// clockwise, so 90 points to (1, 0). Named apart from the host's Math class.

constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / 3.14159265358979f;

struct Matrix2x2
{
    float a11, a12, a21, a22;
};

class CudaMath
{
public:
    __device__ __inline__ static float length(float2 const& v) { return rootOfSumOfSquares(v.x * v.x + v.y * v.y); }
    __device__ __inline__ static float lengthSquared(float2 const& v) { return v.x * v.x + v.y * v.y; }
    __device__ __inline__ static float lengthMax(float2 const& v) { return fmaxf(fabsf(v.x), fabsf(v.y)); }
    __device__ __inline__ static float dot(float2 const& a, float2 const& b) { return a.x * b.x + a.y * b.y; }
    __device__ __inline__ static float cross(float2 const& a, float2 const& b) { return a.x * b.y - a.y * b.x; }

    __device__ __inline__ static void normalize(float2& v)
    {
        auto l = length(v);
        v = l > 0.0001f ? v / l : float2{1.0f, 0.0f};
    }

    __device__ __inline__ static float2 getNormalized(float2 v)
    {
        normalize(v);
        return v;
    }

    __device__ __inline__ static float modulo(float value, float divisor)
    {
        auto result = value - floorf(value / divisor) * divisor;
        if (result < 0) {
            result += divisor;
        }
        if (result >= divisor) {
            result -= divisor;
        }
        return result;
    }

    // Whether v lies on the way from a upwards to b, wrapping at m, both ends included.
    __device__ __inline__ static bool isInBetweenModulo(float a, float b, float v, float m)
    {
        a = modulo(a, m);
        b = modulo(b, m);
        v = modulo(v, m);
        if (a == b && v != a) {
            return false;
        }
        if (v < a) {
            b += m;
            v += m;
        }
        if (b < v) {
            b += m;
        }
        return b - a < m;
    }

    // Whether v lies in the span from a upwards to b of a world that wraps at m. A span of m or more covers
    // every value: its ends alone would fall onto one point after wrapping.
    __device__ __inline__ static bool isInSpanModulo(float a, float b, float v, float m) { return b - a >= m || isInBetweenModulo(a, b, v, m); }

    __device__ __inline__ static bool isAngleInBetween(float a, float b, float angle) { return isInBetweenModulo(a, b, angle, 360.0f); }

    __device__ __inline__ static float angleOfVector(float2 const& v)
    {
        auto l = length(v);
        if (l < 0.0001f) {
            return 0;
        }
        auto sine = fminf(1.0f, fmaxf(-1.0f, -v.y / l));
        auto s = asinf(sine) * RAD_TO_DEG;
        return v.x >= 0 ? 90.0f - s : 270.0f + s;
    }

    __device__ __inline__ static float2 unitVectorOfAngle(float angle)
    {
        auto radians = angle * DEG_TO_RAD;
        return {sinf(radians), -cosf(radians)};
    }

    __device__ __inline__ static Matrix2x2 rotationMatrix(float angle)
    {
        auto radians = angle * DEG_TO_RAD;
        auto sine = sinf(radians);
        auto cosine = cosf(radians);
        return {cosine, -sine, sine, cosine};
    }

    __device__ __inline__ static float2 applyMatrix(float2 const& v, Matrix2x2 const& m) { return {v.x * m.a11 + v.y * m.a12, v.x * m.a21 + v.y * m.a22}; }

    __device__ __inline__ static float2 rotateClockwise(float2 const& v, float angle) { return applyMatrix(v, rotationMatrix(angle)); }
    __device__ __inline__ static float2 rotateQuarterClockwise(float2 const& v) { return {-v.y, v.x}; }
    __device__ __inline__ static float2 rotateQuarterCounterClockwise(float2 const& v) { return {v.y, -v.x}; }

    __device__ __inline__ static float subtractAngle(float a, float b)
    {
        auto d = a - b;
        if (d > 360.0f) {
            d -= 360.0f;
        }
        if (d < 0) {
            d += 360.0f;
        }
        return d;
    }

    // value + amount, or max where the sum would pass it.
    __device__ __inline__ static uint32_t addUpTo(uint32_t value, uint32_t amount, uint32_t max)
    {
        return value >= max || amount > max - value ? max : value + amount;
    }

    // An angle within [-180, 180] as it is, any other finite one turned into [-180, 180). fmodf is exact at
    // every magnitude, where the floor of the quotient loses the remainder of a large angle.
    __device__ __inline__ static float getAngleWithinHalfTurn(float angle)
    {
        if (angle >= -180.0f && angle <= 180.0f) {
            return angle;
        }
        auto result = fmodf(angle, 360.0f);
        if (result >= 180.0f) {
            result -= 360.0f;
        }
        if (result < -180.0f) {
            result += 360.0f;
        }
        return result;
    }

    // Base 0 gives [0, 360), base -180 gives [-180, 180).
    __device__ __inline__ static float getNormalizedAngle(float angle, float base)
    {
        auto result = modulo(angle, 360.0f);
        if (result < base) {
            result += 360.0f;
        }
        if (result >= base + 360.0f) {
            result -= 360.0f;
        }
        return result;
    }

    // Segments that share an end point never count as crossing.
    __device__ __inline__ static bool crossing(float2 const& p1, float2 const& p2, float2 const& q1, float2 const& q2)
    {
        auto r = p2 - p1;
        auto s = q2 - q1;
        auto denominator = cross(r, s);
        if (denominator == 0) {
            return false;
        }
        auto t = cross(q1 - p1, s) / denominator;
        auto u = cross(q1 - p1, r) / denominator;
        return t > 0 && t < 1 && u > 0 && u < 1;
    }

    // The distance of point to the segment's line where the point projects onto the segment and lies within
    // boundary; boundary + 1 otherwise.
    __device__ __inline__ static float calcDistanceToLineSegment(float2 const& start, float2 const& end, float2 const& point, float boundary)
    {
        auto segment = end - start;
        auto segmentLength = length(segment);
        if (segmentLength < 0.0001f) {
            return boundary + 1;
        }
        auto direction = segment / segmentLength;
        auto relative = point - start;
        auto distance = fabsf(cross(relative, direction));
        auto projection = dot(relative, direction);
        if (distance <= boundary && projection >= 0 && projection <= segmentLength) {
            return distance;
        }
        return boundary + 1;
    }

private:
    // On the CPU, sqrtf tests its argument for a call that sets errno, which a sum of squares never needs;
    // the root instruction alone gives the same correctly rounded result.
    __device__ __inline__ static float rootOfSumOfSquares(float sumOfSquares)
    {
#if defined(__CUDACC__)
        return sqrtf(sumOfSquares);
#else
        return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(sumOfSquares)));
#endif
    }
};

__device__ __inline__ int toInt(float value)
{
    return static_cast<int>(value);
}

__device__ __inline__ float toFloat(int value)
{
    return static_cast<float>(value);
}

__device__ __inline__ double toDouble(float value)
{
    return static_cast<double>(value);
}

__device__ __inline__ float2 toFloat2(int2 const& value)
{
    return {static_cast<float>(value.x), static_cast<float>(value.y)};
}

__device__ __inline__ int floorInt(float value)
{
#if defined(__CUDA_ARCH__)
    return static_cast<int>(floorf(value));
#else
    // floorf is a long sequence without SSE4.1, and the grids take two per object. The truncation is one too
    // high only for a negative value with a fraction, which it finds exactly: a float of 2^23 or more is whole.
    auto truncated = static_cast<int>(value);
    return value < static_cast<float>(truncated) ? truncated - 1 : truncated;
#endif
}
