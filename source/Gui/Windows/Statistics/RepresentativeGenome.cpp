/*
 * Follows cell to creature to genome, testing for CellDesc before getCellRef, so an object of
 * another type with that id is passed over.
 */
#include "RepresentativeGenome.h"

std::optional<RepresentativeGenome> findRepresentativeGenome(ContentDesc const& content, uint64_t cellId)
{
    for (auto const& object : content._objects) {
        if (object._id == cellId && std::holds_alternative<CellDesc>(object._type)) {
            auto const& creature = content.getCreatureRef(object.getCellRef()._creatureId);
            return RepresentativeGenome{content.getGenomeRef(creature._genomeId), creature._lineageId};
        }
    }
    return std::nullopt;
}
