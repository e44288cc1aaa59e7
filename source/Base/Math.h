#pragma once

#include <cstdint>

#include "Matrix2D.h"
#include "Vector2D.h"

// Angles are in degrees; the angle of a direction is 0 for up (negative y) and grows clockwise on the screen.
class Math
{
public:
    static constexpr float DegToRad = 0.017453292f;
    static constexpr float RadToDeg = 57.295776f;

    // Packs the channels (clamped to 0 ... 1) as 0xRRGGBB.
    static uint32_t toIntColor(FloatColorRGB const& color);

    static float length(RealVector2D const& v);

    // Angle in 0 ... 360; vectors shorter than 0.0001 have angle 0.
    static float angleOfVector(RealVector2D const& v);

    // Angle moved into [base, base + 360).
    static float normalizedAngle(float angle, float base);

    // Turns by -90 degrees in the angle convention: (x, y) -> (y, -x).
    static RealVector2D rotateQuarterCounterClockwise(RealVector2D const& v);

    static RealVector2D unitVectorOfAngle(float angle);

    // Matrix that turns a vector by +angle in the angle convention.
    static Matrix2D calcRotationMatrix(float angle);
    static RealVector2D applyMatrix(Matrix2D const& matrix, RealVector2D const& v);

    // Vectors too short to have a direction become (1, 0).
    static void normalize(RealVector2D& v);

    // Remainder of a / b wrapped into 0 ... b, also for negative a.
    static float modulo(float a, float b);

    // Whether segment (p1, p2) crosses segment (q1, q2). Asymmetric on purpose: a crossing at an end of the
    // second segment counts, one at an end of the first does not.
    static bool crossing(RealVector2D const& p1, RealVector2D const& p2, RealVector2D const& q1, RealVector2D const& q2);

    // Velocity of the point at relativePosition on a body moving with linearVelocity and turning by
    // angularVelocity degrees per time step.
    static RealVector2D velocityWithRotation(RealVector2D const& relativePosition, RealVector2D const& linearVelocity, double angularVelocity);
};
