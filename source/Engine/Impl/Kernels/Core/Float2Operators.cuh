#pragma once

#include "Base.cuh"

// Vector arithmetic on the runtime's float2, which comes without operators.

__host__ __device__ __inline__ float2 operator+(float2 const& a, float2 const& b)
{
    return {a.x + b.x, a.y + b.y};
}

__host__ __device__ __inline__ float2 operator-(float2 const& a, float2 const& b)
{
    return {a.x - b.x, a.y - b.y};
}

__host__ __device__ __inline__ float2 operator-(float2 const& a)
{
    return {-a.x, -a.y};
}

__host__ __device__ __inline__ float2 operator*(float2 const& a, float factor)
{
    return {a.x * factor, a.y * factor};
}

__host__ __device__ __inline__ float2 operator*(float factor, float2 const& a)
{
    return {a.x * factor, a.y * factor};
}

__host__ __device__ __inline__ float2 operator/(float2 const& a, float divisor)
{
    return {a.x / divisor, a.y / divisor};
}

__host__ __device__ __inline__ void operator+=(float2& a, float2 const& b)
{
    a.x += b.x;
    a.y += b.y;
}

__host__ __device__ __inline__ void operator-=(float2& a, float2 const& b)
{
    a.x -= b.x;
    a.y -= b.y;
}

__host__ __device__ __inline__ void operator*=(float2& a, float factor)
{
    a.x *= factor;
    a.y *= factor;
}

__host__ __device__ __inline__ bool operator==(float2 const& a, float2 const& b)
{
    return a.x == b.x && a.y == b.y;
}
