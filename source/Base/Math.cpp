/*
 * Functions on 2D vectors, angles and colours that share no state. Since y grows downwards, signs
 * differ from the usual formulas: unitVectorOfAngle(0) is (0, -1), and angleOfVector leads from
 * there back to 0. Small thresholds guard the divisions by a length or a determinant.
 */
#include "Math.h"

#include <algorithm>
#include <cmath>

namespace
{
    uint32_t toIntChannel(float value)
    {
        // Adding 0.5 rounds instead of cutting off: 0.5 gives 128.
        return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
}

uint32_t Math::toIntColor(FloatColorRGB const& color)
{
    return toIntChannel(color.r) << 16 | toIntChannel(color.g) << 8 | toIntChannel(color.b);
}

float Math::length(RealVector2D const& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float Math::angleOfVector(RealVector2D const& v)
{
    auto l = length(v);
    if (l < 0.0001f) {
        return 0;
    }
    auto a = std::asin(-v.y / l) * RadToDeg;
    // asin covers only -90 to 90, so the sign of x picks the half: (1, 0) gives 90, (-1, 0) gives
    // 270.
    return v.x >= 0 ? 90.0f - a : a + 270.0f;
}

float Math::normalizedAngle(float angle, float base)
{
    // fmod keeps the sign, so 360 is added and the remainder taken again. One shift then suffices
    // for a base from -360 to 360: -30 with base -180 becomes 330, then -30.
    auto result = std::fmod(std::fmod(angle, 360.0f) + 360.0f, 360.0f);
    if (result < base) {
        result += 360.0f;
    }
    if (result >= base + 360.0f) {
        result -= 360.0f;
    }
    return result;
}

RealVector2D Math::rotateQuarterCounterClockwise(RealVector2D const& v)
{
    return {v.y, -v.x};
}

RealVector2D Math::unitVectorOfAngle(float angle)
{
    auto a = angle * DegToRad;
    return {std::sin(a), -std::cos(a)};
}

Matrix2D Math::calcRotationMatrix(float angle)
{
    auto a = angle * DegToRad;
    auto cosA = std::cos(a);
    auto sinA = std::sin(a);
    return {cosA, -sinA, sinA, cosA};
}

RealVector2D Math::applyMatrix(Matrix2D const& matrix, RealVector2D const& v)
{
    return {matrix.m00 * v.x + matrix.m01 * v.y, matrix.m10 * v.x + matrix.m11 * v.y};
}

void Math::normalize(RealVector2D& v)
{
    auto l = length(v);
    if (l > 0.00001f) {
        v = v / l;
    } else {
        v = {1.0f, 0.0f};
    }
}

float Math::modulo(float a, float b)
{
    return std::fmod(std::fmod(a, b) + b, b);
}

bool Math::crossing(RealVector2D const& p1, RealVector2D const& p2, RealVector2D const& q1, RealVector2D const& q2)
{
    auto d1 = p2 - p1;
    auto d2 = q2 - q1;
    auto det = d2.x * d1.y - d2.y * d1.x;
    // Parallel segments count as not crossing, even if they overlap.
    if (std::abs(det) < 0.0001f) {
        return false;
    }
    auto w = q1 - p1;
    // s is the place along the second segment, t the one along the first; both run from 0 to 1.
    auto s = (d1.x * w.y - d1.y * w.x) / det;
    if (s < -0.0001f || s > 1.0001f) {
        return false;
    }
    float t;
    if (std::abs(d1.x) > 0.0001f) {
        t = (w.x + s * d2.x) / d1.x;
    } else if (std::abs(d1.y) > 0.0001f) {
        t = (w.y + s * d2.y) / d1.y;
    } else {
        return false;
    }
    return t >= 0.0001f && t <= 0.9999f;
}

RealVector2D Math::velocityWithRotation(RealVector2D const& relativePosition, RealVector2D const& linearVelocity, double angularVelocity)
{
    // A point above the centre, (0, -1), turning by 90 degrees per step gains about (1.57, 0),
    // which is clockwise.
    return linearVelocity - rotateQuarterCounterClockwise(relativePosition) * static_cast<float>(angularVelocity * 0.017453292);
}
