/*
 * Applies bulk changes to the objects, creatures and genomes of a content in place. Changes to
 * objects go through forEachClusterDraw, which takes the clusters from getClusters, draws one
 * value for each and hands it to a writer that decides by object type whether it applies. Genome
 * and lineage changes bypass the clusters and loop over genomes or creatures directly. The service
 * holds no data of its own, so the operations can be called in any order.
 */
#include "MassOperationService.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "Base/NumberGenerator.h"

namespace
{
    // The draw comes before the inner loop, which is what gives a cluster its common value. A
    // value is also drawn for clusters whose objects the writer then skips. Writers must not add
    // or remove objects, because the clusters hold indices into the object list.
    template <typename Draw, typename Write>
    void forEachClusterDraw(ContentDesc& content, Draw const& draw, Write const& write)
    {
        for (auto const& cluster : MassOperationService::get().getClusters(content)) {
            auto const value = draw();
            for (auto const& index : cluster) {
                write(content._objects[index], value);
            }
        }
    }

    // Needs a non-empty list. A colour listed twice takes two slots: in {1, 1, 3} two of the three
    // indices lead to 1.
    int32_t drawColor(std::vector<int32_t> const& colors)
    {
        return colors.at(NumberGenerator::get().getRandomInt(static_cast<uint32_t>(colors.size())));
    }
}

MassOperationService& MassOperationService::get()
{
    static MassOperationService instance;
    return instance;
}

// Puts each object index into exactly one cluster. If objects 0 and 2 are cells of creature 7 and
// the fluids 1 and 3 are connected to each other, the result is {0, 2}, {1, 3}. Cells are grouped
// by creature id alone, whether or not they are connected.
std::vector<std::vector<uint64_t>> MassOperationService::getClusters(ContentDesc const& content) const
{
    std::vector<std::vector<uint64_t>> result;

    std::unordered_map<uint64_t, size_t> clusterIndexByCreatureId;
    std::unordered_map<uint64_t, uint64_t> indexById;
    std::vector<uint64_t> nonCellIndices;
    for (uint64_t index = 0; index < content._objects.size(); ++index) {
        auto const& object = content._objects[index];
        // Cells are entered too, so that the search below can tell a connection to a cell from one
        // that leaves the content. For a repeated id the first object counts.
        indexById.try_emplace(object._id, index);
        if (object.getObjectType() == ObjectType_Cell) {
            // result.size() is the index the new cluster will have; for a known creature it is
            // ignored and the stored index is used.
            auto const [iter, inserted] = clusterIndexByCreatureId.try_emplace(object.getCellRef()._creatureId, result.size());
            if (inserted) {
                result.emplace_back();
            }
            result[iter->second].emplace_back(index);
        } else {
            nonCellIndices.emplace_back(index);
        }
    }

    std::unordered_set<uint64_t> visited;
    std::deque<uint64_t> queue;
    // Breadth-first search from each non-cell object not yet reached; the queue is empty again
    // before the next start.
    for (auto const& startIndex : nonCellIndices) {
        if (visited.contains(startIndex)) {
            continue;
        }
        std::vector<uint64_t> cluster;
        visited.insert(startIndex);
        queue.emplace_back(startIndex);
        while (!queue.empty()) {
            auto const index = queue.front();
            queue.pop_front();
            cluster.emplace_back(index);
            for (auto const& connection : content._objects[index]._connections) {
                auto const findResult = indexById.find(connection._objectId);
                if (findResult == indexById.end()) {
                    continue;
                }
                auto const neighborIndex = findResult->second;
                if (content._objects[neighborIndex].getObjectType() == ObjectType_Cell || visited.contains(neighborIndex)) {
                    continue;
                }
                // Marked when queued, not when taken out, or an object with two neighbours in the
                // queue could enter the cluster twice.
                visited.insert(neighborIndex);
                queue.emplace_back(neighborIndex);
            }
        }
        result.emplace_back(std::move(cluster));
    }
    return result;
}

void MassOperationService::randomizeObjectColors(ContentDesc& content, std::vector<int32_t> const& colors) const
{
    // Nothing to draw from: the colours stay instead of a draw modulo 0.
    if (colors.empty()) {
        return;
    }
    forEachClusterDraw(
        content, [&] { return drawColor(colors); }, [](ObjectDesc& object, int32_t color) { object._color = color; });
}

// Draws once per genome, independently of the object colours, so a creature's cells and its genome
// may end up with different colours.
void MassOperationService::randomizeGenomeColors(ContentDesc& content, std::vector<int32_t> const& colors) const
{
    if (colors.empty()) {
        return;
    }
    for (auto& genome : content._genomes) {
        auto const color = drawColor(colors);
        for (auto& gene : genome._genes) {
            for (auto& node : gene._nodes) {
                node._color = color;
            }
        }
    }
}

void MassOperationService::randomizeEnergies(ContentDesc& content, float min, float max) const
{
    forEachClusterDraw(
        content,
        [&] { return NumberGenerator::get().getRandomFloat(min, max); },
        [](ObjectDesc& object, float energy) {
            // Each type keeps its energy in a field of its own; objects of other types stay
            // unchanged.
            switch (object.getObjectType()) {
            case ObjectType_Solid:
                object.getSolidRef()._energy = energy;
                break;
            case ObjectType_Fluid:
                object.getFluidRef()._energy = energy;
                break;
            case ObjectType_FreeCell:
                object.getFreeCellRef()._energy = energy;
                break;
            case ObjectType_Cell:
                object.getCellRef()._usableEnergy = energy;
                break;
            }
        });
}

void MassOperationService::randomizeAges(ContentDesc& content, int32_t min, int32_t max) const
{
    // The cast drops the fraction, so a draw of 7.9 becomes age 7.
    auto draw = [&] { return static_cast<int32_t>(NumberGenerator::get().getRandomFloat(static_cast<float>(min), static_cast<float>(max))); };
    forEachClusterDraw(content, draw, [](ObjectDesc& object, int32_t age) {
        if (object.getObjectType() == ObjectType_FreeCell) {
            object.getFreeCellRef()._age = age;
        } else if (object.getObjectType() == ObjectType_Cell) {
            object.getCellRef()._age = age;
        }
    });
}

void MassOperationService::randomizeCountdowns(ContentDesc& content, int32_t min, int32_t max) const
{
    auto draw = [&] { return static_cast<int32_t>(NumberGenerator::get().getRandomReal(min, max)); };
    forEachClusterDraw(content, draw, [](ObjectDesc& object, int32_t countdown) {
        if (object.getObjectType() != ObjectType_Cell) {
            return;
        }
        // The cell type is a variant, and get_if yields null unless it holds a detonator, so other
        // cells keep their data.
        if (auto* detonator = std::get_if<DetonatorDesc>(&object.getCellRef()._cellType)) {
            detonator->_countdown = countdown;
        }
    });
}

// Draws a number for each creature separately, so creatures that shared a lineage id before do not
// keep sharing it through this call.
void MassOperationService::assignNewLineageIds(ContentDesc& content) const
{
    for (auto& creature : content._creatures) {
        creature._lineageId = static_cast<int32_t>(NumberGenerator::get().createSequenceNumber());
    }
}

void MassOperationService::randomizeGlow(ContentDesc& content, float min, float max) const
{
    // Clusters made of cells take part in the drawing as well, but the writer changes fluids
    // alone.
    forEachClusterDraw(
        content,
        [&] { return NumberGenerator::get().getRandomFloat(min, max); },
        [](ObjectDesc& object, float glow) {
            if (object.getObjectType() == ObjectType_Fluid) {
                object.getFluidRef()._glow = glow;
            }
        });
}

// Replaces the whole set of rates in each genome; no earlier rate is merged in.
void MassOperationService::setMutationRates(ContentDesc& content, MutationRatesDesc const& mutationRates) const
{
    for (auto& genome : content._genomes) {
        genome._mutationRates = mutationRates;
    }
}

void MassOperationService::setApplyMetaMutations(ContentDesc& content, bool value) const
{
    for (auto& genome : content._genomes) {
        genome._applyMetaMutations = value;
    }
}
