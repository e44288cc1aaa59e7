#pragma once

#include <stdexcept>
#include <type_traits>

#include "Data/Description/ContentDesc.h"
#include "Data/Description/GenomeIndexCheck.h"
#include "Data/Description/ValueBoundsCheck.h"

// The tools write no number outside ValueBounds: a value an agent gives is refused naming its field, and so is
// a result a tool computes (copies with summed velocities), before anything changes.
template <typename Desc>
void checkGivenValues(Desc const& desc)
{
    if (auto const outOfBounds = findValueOutOfBounds(desc)) {
        throw std::invalid_argument(outOfBounds->describeRule());
    }
    if constexpr (std::is_same_v<Desc, GenomeDesc>) {
        if (auto const problem = findIndexOutsideGenome(desc)) {
            throw std::invalid_argument("The genome " + *problem);
        }
    }
}

void checkResultingValues(ContentDesc const& content);
