/*
 * Checks content that a tool has computed, objects first and then energy particles, and throws
 * std::invalid_argument at the first value out of bounds. The message promises that nothing was
 * changed, so callers must run the check before they touch the simulation.
 */
#include "McpValueBounds.h"

#include <stdexcept>
#include <string>

namespace
{
    template <typename Desc>
    void checkResult(Desc const& desc, std::string const& what)
    {
        if (auto const outOfBounds = findValueOutOfBounds(desc)) {
            throw std::invalid_argument(
                "The result would give " + what + " " + std::to_string(desc._id) + " a value of " + outOfBounds->formatValue() + " in '" + outOfBounds->field
                + "', which " + outOfBounds->describeBound() + ". Nothing was changed.");
        }
    }
}

void checkResultingValues(ContentDesc const& content)
{
    for (auto const& object : content._objects) {
        checkResult(object, "object");
    }
    for (auto const& energy : content._energies) {
        checkResult(energy, "energy particle");
    }
}
