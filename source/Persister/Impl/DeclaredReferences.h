#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Data/Description/ContentDesc.h"

// What the references of a content hold: every field whose bound declares what it refers to (RefersTo) is
// looked up among the content's records of that kind, so that no declared reference goes unchecked.
struct ReferenceFindings
{
    // A seed may name a spawning point that the content lacks; the engine reads such a seed as one whose
    // spawning point is lost. The first of them: "Object 12 names spawning point 424242 in '...'".
    uint64_t numLostSpawningPoints = 0;
    std::string firstLostSpawningPoint;

    // Any other reference to a record that the content lacks is damage; the first, naming the record and the
    // field: "Object 12 has 77 in 'type.cell.creatureId', which names no creature in the file."
    std::optional<std::string> firstUnheldReference;

    // One sentence on the lost spawning points, or none: holder is "the file" or "the world", verb "read" or
    // "written".
    std::optional<std::string> describeLostSpawningPoints(std::string const& holder, std::string const& verb) const;
};

// With markLost, each seed's spawning point that the content lacks is set to LostSpawningPointId, as the engine
// would read it; without, the content is left as it is.
ReferenceFindings checkDeclaredReferences(ContentDesc& content, bool markLost);
