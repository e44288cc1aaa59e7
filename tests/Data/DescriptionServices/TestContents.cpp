/*
 * Builds small objects, contents and genomes for tests, leaving at its default whatever a caller
 * does not specify. The chain builders first put the objects into a content and then connect
 * neighbours by id, so the ids must stay the same in between.
 */
#include "TestContents.h"

namespace TestContents
{
    ObjectDesc createSolid(RealVector2D const& pos)
    {
        ObjectDesc result;
        result._pos = pos;
        result._type = SolidDesc();
        return result;
    }

    ObjectDesc createFluid(RealVector2D const& pos)
    {
        ObjectDesc result;
        result._pos = pos;
        result._type = FluidDesc();
        return result;
    }

    ObjectDesc createFreeCell(RealVector2D const& pos)
    {
        ObjectDesc result;
        result._pos = pos;
        result._type = FreeCellDesc();
        return result;
    }

    ContentDesc createCreatureChain(std::vector<RealVector2D> const& cellPositions)
    {
        std::vector<ObjectDesc> cells;
        for (auto const& pos : cellPositions) {
            ObjectDesc cell;
            cell._pos = pos;
            cells.emplace_back(cell);
        }
        ContentDesc result;
        // One gene with as many nodes as there are cells: three positions give a genome of {3}.
        result.addCreature(cells, CreatureDesc(), createGenome({static_cast<int>(cellPositions.size())}));
        // Written as index + 1 < size because size - 1 would wrap around for an empty list; no
        // cell or a single one yields no connection.
        for (size_t index = 0; index + 1 < cells.size(); ++index) {
            result.addConnection(cells[index]._id, cells[index + 1]._id);
        }
        return result;
    }

    ContentDesc createSolidChain(std::vector<RealVector2D> const& positions)
    {
        ContentDesc result;
        for (auto const& pos : positions) {
            result._objects.emplace_back(createSolid(pos));
        }
        for (size_t index = 0; index + 1 < result._objects.size(); ++index) {
            result.addConnection(result._objects[index]._id, result._objects[index + 1]._id);
        }
        return result;
    }

    GenomeDesc createGenome(std::vector<int> const& nodesPerGene)
    {
        GenomeDesc result;
        for (auto const& numNodes : nodesPerGene) {
            GeneDesc gene;
            // A count of 0 leaves a gene without nodes.
            gene._nodes.resize(numNodes);
            result._genes.emplace_back(gene);
        }
        return result;
    }

    NodeDesc createConstructorNode(int32_t geneIndex, bool separation)
    {
        NodeDesc result;
        // The constructor part is optional and must exist before its fields are written through
        // the arrow.
        result._constructor = ConstructorGenomeDesc{};
        result._constructor->_geneIndex = geneIndex;
        result._constructor->_separation = separation;
        return result;
    }

    NodeDesc createInjectorNode(int32_t geneIndex)
    {
        NodeDesc result;
        // An injector is the cell type of the node itself, unlike the constructor, which is a
        // separate part beside the cell type.
        result._cellType = InjectorGenomeDesc{._geneIndex = geneIndex};
        return result;
    }
}
