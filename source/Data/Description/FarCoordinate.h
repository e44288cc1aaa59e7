#pragma once

// From 2^24 on every float is a whole number, so the remainder by the world size reduces such a coordinate
// exactly; below it a coordinate is left as it is, so that positions inside or near the world keep every bit.
// Shared by the host's and the kernels' position correction.
constexpr float FarCoordinateLimit = 16777216.0f;
