#pragma once

#include <stdexcept>

#include "Data/Description/ContentDesc.h"
#include "Data/Description/ValueBoundsCheck.h"

// The tools write no number outside ValueBounds: a value an agent gives is refused naming its field, and so is
// a result a tool computes (copies with summed velocities), before anything changes.
template <typename Desc>
void checkGivenValues(Desc const& desc)
{
    if (auto const outOfBounds = findValueOutOfBounds(desc)) {
        throw std::invalid_argument(outOfBounds->describeRule());
    }
}

void checkResultingValues(ContentDesc const& content);
