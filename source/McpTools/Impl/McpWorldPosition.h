#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "Base/Vector2D.h"

// "(x, y)" with one decimal each, as the tools name positions in their answers; coordinates beyond a billion
// are written with their shortest digits (1e+30), as a client would send them.
std::string formatPosition(RealVector2D const& position);

// The world wraps around, but a position that an agent gives outside it is refused: every tool that places
// or changes something agrees on what lies in the world. Unless 0 <= x < W and 0 <= y < H it throws
// "The position (x, y) of <source> lies outside the world of size W x H.", the source naming the argument the
// position came from ("'points'[2]", "'x' and 'y'", "the view center"). The check is made on the stored floats;
// a coordinate that one decimal would show on an edge of the world is named with all its float digits.
void checkPositionInWorld(RealVector2D const& position, std::string const& source);
void checkPointsInWorld(std::vector<RealVector2D> const& points, std::string_view argumentName);

// Two coordinate arguments that are given together or not at all: "Specify both 'x' and 'y' or neither."
std::optional<RealVector2D> readOptionalPosition(boost::json::object const& arguments, std::string const& xName, std::string const& yName);
// The given position, or the default when neither coordinate is given, checked to lie in the world.
RealVector2D readPositionInWorld(boost::json::object const& arguments, std::string const& xName, std::string const& yName, RealVector2D const& viewCenter);
