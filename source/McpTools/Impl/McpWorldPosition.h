#pragma once

#include <string>

#include "Base/Vector2D.h"

// "(x, y)" with one decimal each, as the tools name positions in their answers.
std::string formatPosition(RealVector2D const& position);

// The world wraps around, but a position that an agent gives outside it is refused: every tool that places
// or changes something agrees on what lies in the world. Throws "The position (x, y) lies outside the world
// of size W x H." unless 0 <= x < W and 0 <= y < H.
void checkPositionInWorld(RealVector2D const& position);
