/*
 * Builds descriptions from the inside out: nodes go into genes, genes into genomes, and a creature
 * refers to its genome by id only. The builders set just the members given to them and leave the
 * rest at the defaults of the description types.
 */
#include "GenomeTestWorld.h"

#include <stdexcept>

namespace GenomeTestWorld
{
    NodeDesc createNode(CellTypeGenomeDesc const& cellType, int32_t color, std::optional<int32_t> constructedGene)
    {
        NodeDesc result;
        result._cellType = cellType;
        result._color = color;
        // Tests for presence, not for the value: gene index 0 also gets a constructor.
        if (constructedGene) {
            result._constructor = ConstructorGenomeDesc();
            result._constructor->_geneIndex = *constructedGene;
        }
        return result;
    }

    GeneDesc createGene(std::string const& name, std::vector<NodeDesc> const& nodes)
    {
        GeneDesc result;
        result._name = name;
        result._nodes = nodes;
        return result;
    }

    GenomeDesc createGenome(std::string const& name, std::vector<GeneDesc> const& genes)
    {
        GenomeDesc result;
        result._name = name;
        result._genes = genes;
        return result;
    }

    // The genome id is not checked against the content. Without positions the creature has no
    // cells. The returned reference lets the caller set further members, such as the lineage, and
    // should be used before the next creature is added.
    CreatureDesc& addCreature(ContentDesc& content, uint64_t genomeId, std::vector<RealVector2D> const& cellPositions, int32_t cellColor)
    {
        CreatureDesc creature;
        creature._genomeId = genomeId;
        creature._numCells = static_cast<int32_t>(cellPositions.size());
        for (auto const& position : cellPositions) {
            ObjectDesc object;
            object._pos = position;
            object._color = cellColor;
            CellDesc cell;
            // Links the cell to its creature, whose id exists before it is stored.
            cell._creatureId = creature._id;
            object._type = cell;
            content._objects.emplace_back(object);
        }
        content._creatures.emplace_back(creature);
        return content._creatures.back();
    }

    boost::json::value parse(std::string const& json)
    {
        return boost::json::parse(json);
    }

    std::string getErrorMessage(std::function<void()> const& function)
    {
        try {
            function();
        } catch (std::invalid_argument const& error) {
            return error.what();
        }
        return "no error";
    }

    GenomeEdit edit(GenomeEditLevel level, GenomeEditOperation operation)
    {
        return GenomeEdit{.level = level, .geneFilter = {}, .nodeFilter = {}, .operation = std::move(operation)};
    }
}
