#pragma once

// 2 x 2 matrix stored row by row.
struct Matrix2D
{
    float m00 = 0;
    float m01 = 0;
    float m10 = 0;
    float m11 = 0;

    bool operator==(Matrix2D const&) const = default;
};
