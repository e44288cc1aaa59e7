/*
 * Converts a grown creature into the model used for drawing it: cells with positions and states,
 * and connections with weights. calcPhenotype first straightens, centres and rotates the content
 * it receives, then reads the cells and finally the connections, which rely on the finished cell
 * list. Colours, cell types and weights come from the genome, while positions, signals and memory
 * come from the grown cells. The caller keeps the returned rotation and passes it to the next
 * call, so that the picture turns gradually.
 */
#include "PhenotypeService.h"

#include <set>
#include <utility>

#include "Base/KivoException.h"
#include "Base/Math.h"

#include "DescEditService.h"

namespace
{
    // Size of the preview world in which the creature grew.
    IntVector2D const PreviewWorldSize{10000, 200};
    // Share of the remaining angle covered per call: a difference of 90 degrees shrinks by 18,
    // then by 14.4, and so on.
    constexpr float RotationSmoothingFactor = 1.0f / 5;

    // Both pointers lead into the genome's node lists and are valid just as long as those stay
    // unchanged. Null means that the genome has no such node.
    struct GenomeNodes
    {
        NodeDesc const* node = nullptr;          // the node the cell stems from
        NodeDesc const* cellTypeNode = nullptr;  // node 0 of a homogeneous gene, else the node itself
    };

    GenomeNodes findGenomeNodes(GenomeDesc const& genome, CellDesc const& cell)
    {
        GenomeNodes result;
        // The unsigned cast turns negative indices into large ones, so one comparison rejects both
        // kinds.
        if (static_cast<uint32_t>(cell._geneIndex) >= genome._genes.size()) {
            return result;
        }
        auto const& gene = genome._genes[cell._geneIndex];
        if (static_cast<uint32_t>(cell._nodeIndex) < gene._nodes.size()) {
            result.node = &gene._nodes[cell._nodeIndex];
        }
        // In a homogeneous gene the type node can exist even if the cell's own node index is out
        // of range, so the two pointers are checked separately.
        result.cellTypeNode = gene._homogeneousCellType ? (gene._nodes.empty() ? nullptr : &gene._nodes.front()) : result.node;
        return result;
    }

    // Picks the cell that gives the creature its direction as seen from the start cell. With the
    // ids {4, 9, 12} on the start gene this is 9, the second lowest. With just one such cell, it
    // is the highest id on the gene that cell constructs, or nothing if there is none. The id set
    // must not be empty.
    std::optional<uint64_t> findReferenceCellId(ContentDesc const& phenotype, std::set<uint64_t> const& cellIdsOnStartGene, ContentDescCache const& cache)
    {
        if (cellIdsOnStartGene.size() >= 2) {
            return *std::next(cellIdsOnStartGene.begin());
        }
        auto const startCellId = *cellIdsOnStartGene.begin();
        auto const& startCell = phenotype.getObjectRef(startCellId, cache).getCellRef();
        if (!startCell._constructor.has_value()) {
            return std::nullopt;
        }
        std::optional<uint64_t> result;
        for (auto const& object : phenotype._objects) {
            if (object._id != startCellId && object.getCellRef()._geneIndex == startCell._constructor->_geneIndex) {
                result = std::max(result.value_or(object._id), object._id);
            }
        }
        return result;
    }

    // Weights are stored by connection slot, so the position of otherId in the object's connection
    // list is also the index of the weight. Without a node or a matching connection the weight is
    // 0.
    float findConnectionWeight(NodeDesc const* node, ObjectDesc const& object, uint64_t otherId)
    {
        if (node == nullptr) {
            return 0;
        }
        for (size_t index = 0; index < object._connections.size(); ++index) {
            if (object._connections[index]._objectId == otherId) {
                return node->_neuralNetwork._connectionWeights.at(index);
            }
        }
        return 0;
    }
}

PhenotypeService& PhenotypeService::get()
{
    static PhenotypeService instance;
    return instance;
}

// Changes the phenotype passed in: its objects are moved and rotated. An empty content returns no
// cells and leaves the rotation as it was.
Phenotype PhenotypeService::calcPhenotype(GenomeDesc const& genome, int32_t startGene, ContentDesc& phenotype, std::optional<float> const& lastRotation) const
{
    Phenotype result{._cells = {}, ._connections = {}, ._frontAngle = genome._frontAngle, ._rotation = lastRotation};
    if (phenotype.isEmpty()) {
        return result;
    }
    CHECK(phenotype._creatures.size() == 1);

    auto& editService = DescEditService::get();
    // Must come before centring and measuring, since the angle below is a plain difference of two
    // positions.
    editService.makeConnectedObjectsContiguous(phenotype, PreviewWorldSize);
    auto const cache = phenotype.createCache();
    editService.setCenter(phenotype, {0, 0});

    // The set is ordered by id, so its first element is the start cell, independent of the object
    // order.
    std::set<uint64_t> cellIdsOnStartGene;
    for (auto const& object : phenotype._objects) {
        if (object.getCellRef()._geneIndex == startGene) {
            cellIdsOnStartGene.insert(object._id);
        }
    }
    CHECK(!cellIdsOnStartGene.empty());

    if (auto const referenceCellId = findReferenceCellId(phenotype, cellIdsOnStartGene, cache)) {
        auto const& startPos = phenotype.getObjectRef(*cellIdsOnStartGene.begin(), cache)._pos;
        auto const& referencePos = phenotype.getObjectRef(*referenceCellId, cache)._pos;
        // Brought into [0, 360): a direction of 350 degrees plus a front angle of 30 gives 20.
        auto const angle = Math::normalizedAngle(Math::angleOfVector(referencePos - startPos) + genome._frontAngle, 0);
        if (result._rotation.has_value()) {
            // Takes the shorter way round. From 350 to 10 the raw difference of -340 becomes 20, a
            // fifth of it is 4, and the new rotation is 354.
            auto const delta = Math::normalizedAngle(angle - *result._rotation, -180.0f);
            result._rotation = Math::normalizedAngle(*result._rotation + delta * RotationSmoothingFactor, 0);
        } else {
            result._rotation = angle;
        }
        // Turns the objects before their positions are copied below; without a reference cell they
        // keep their orientation.
        editService.rotate(phenotype, -*result._rotation);
    }

    std::vector<GenomeNodes> genomeNodesOfObjects;
    genomeNodesOfObjects.reserve(phenotype._objects.size());
    for (auto const& object : phenotype._objects) {
        auto const& cell = object.getCellRef();
        auto const genomeNodes = findGenomeNodes(genome, cell);
        genomeNodesOfObjects.emplace_back(genomeNodes);

        PhenotypeCell phenotypeCell;
        phenotypeCell._id = object._id;
        phenotypeCell._pos = object._pos;
        phenotypeCell._color = genomeNodes.node != nullptr ? genomeNodes.node->_color : 0;
        auto const cellTypeOfNode = genomeNodes.cellTypeNode != nullptr ? genomeNodes.cellTypeNode->getCellType() : CellType_Base;
        // Inactive are cells without a genome node, void cells and cells that are not ready yet.
        phenotypeCell._inactive = genomeNodes.node == nullptr || cellTypeOfNode == CellType_Void || cell._cellState != CellState_Ready;
        phenotypeCell._geneIndex = cell._geneIndex;
        phenotypeCell._nodeIndex = cell._nodeIndex;
        phenotypeCell._cellType = cellTypeOfNode;
        phenotypeCell._signals = cell._neuralActivity._signals;
        phenotypeCell._highlightIntensity = cell._highlightIntensity;
        phenotypeCell._memory = cell._neuralActivity._memory;
        if (genomeNodes.node != nullptr && genomeNodes.node->_constructor.has_value()) {
            phenotypeCell._constructedGeneIndex = genomeNodes.node->_constructor->_geneIndex;
        }
        result._cells.emplace_back(std::move(phenotypeCell));
    }

    // A connection is listed at both of its ends. Ordering the ids makes (9, 4) and (4, 9) the
    // same key, so the pair is added once.
    std::set<std::pair<uint64_t, uint64_t>> listedPairs;
    for (size_t index = 0; index < phenotype._objects.size(); ++index) {
        auto const& object = phenotype._objects[index];
        for (auto const& connection : object._connections) {
            auto const& other = phenotype.getObjectRef(connection._objectId, cache);
            if (!listedPairs.emplace(std::min(object._id, other._id), std::max(object._id, other._id)).second) {
                continue;
            }
            // The offset in the object list is also the index into result._cells and
            // genomeNodesOfObjects, because the loop above added one entry per object in the same
            // order.
            auto const otherIndex = static_cast<size_t>(&other - phenotype._objects.data());
            // Each end looks up its own weight, so the two values may differ.
            result._connections.emplace_back(PhenotypeConnection{
                ._pos1 = object._pos,
                ._pos2 = other._pos,
                ._inactive = result._cells[index]._inactive || result._cells[otherIndex]._inactive,
                ._weight1 = findConnectionWeight(genomeNodesOfObjects[index].node, object, other._id),
                ._weight2 = findConnectionWeight(genomeNodesOfObjects[otherIndex].node, other, object._id),
            });
        }
    }
    return result;
}
