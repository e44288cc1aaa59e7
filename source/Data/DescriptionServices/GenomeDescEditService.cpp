/*
 * Adds, removes and swaps genes and nodes, and builds the one-cell seed of a creature. Genes refer
 * to each other by position, so each change to the gene list is paired with a pass over the
 * constructors and injectors that shifts their indices to match. Whether that pass runs before or
 * after the change decides if the references of the inserted or removed gene take part. Nodes need
 * no such pass. The add and remove methods for single entries do not check the index, so callers
 * must pass a valid one; the swaps check it and throw.
 */
#include "GenomeDescEditService.h"

#include <stdexcept>
#include <string>

#include "MassOperationService.h"

namespace
{
    // Visits every gene reference of the genome: per node the constructor's, then the injector's.
    template <typename Visitor>
    void forEachGeneReference(GenomeDesc& genome, Visitor const& visitor)
    {
        // The visitor receives the stored index by reference and may overwrite it. A node can
        // deliver two references, one or none.
        for (auto& gene : genome._genes) {
            for (auto& node : gene._nodes) {
                if (node._constructor.has_value()) {
                    visitor(node._constructor->_geneIndex);
                }
                if (auto* injector = std::get_if<InjectorGenomeDesc>(&node._cellType)) {
                    visitor(injector->_geneIndex);
                }
            }
        }
    }

    void checkSwapIndex(int32_t index, size_t count, char const* what)
    {
        // The conversion turns negative indices into huge ones. Both comparisons are needed: -1
        // becomes 4294967295, whose successor wraps to 0 and passes the first test for a list that
        // is not empty, so only the second one refuses it. With 3 entries, 0 and 1 pass and 2
        // fails.
        auto const unsignedIndex = static_cast<uint32_t>(index);
        if (!(unsignedIndex + 1 < count && unsignedIndex < count)) {
            throw std::out_of_range(
                std::string(what) + " " + std::to_string(index) + " has no successor to be swapped with among " + std::to_string(count) + " entries.");
        }
    }
}

GenomeDescEditService& GenomeDescEditService::get()
{
    static GenomeDescEditService instance;
    return instance;
}

void GenomeDescEditService::addGene(GenomeDesc& genome, int32_t index, GeneDesc const& gene) const
{
    if (genome._genes.empty()) {
        genome._genes.emplace_back(gene);
        return;
    }
    // Runs before the insertion, so the new gene's own references are not shifted and must already
    // fit the numbering after it. With index 1, a reference to 2 becomes 3 while 0 and 1 stay.
    forEachGeneReference(genome, [&](int32_t& reference) {
        if (reference > index) {
            ++reference;
        }
    });
    genome._genes.insert(genome._genes.begin() + (index + 1), gene);
}

void GenomeDescEditService::removeGene(GenomeDesc& genome, int32_t index) const
{
    // Erasing first takes the removed gene's own references out of the pass below.
    genome._genes.erase(genome._genes.begin() + index);
    forEachGeneReference(genome, [&](int32_t& reference) {
        if (reference >= index) {
            // Removing gene 2 turns reference 3 into 2 and 2 into 1. Removing gene 0 would turn 0
            // into -1, which the lower bound keeps at 0.
            reference = std::max(reference - 1, 0);
        }
    });
}

void GenomeDescEditService::swapGenes(GenomeDesc& genome, int32_t index) const
{
    checkSwapIndex(index, genome._genes.size(), "Gene");
    std::swap(genome._genes[index], genome._genes[index + 1]);
    forEachGeneReference(genome, [&](int32_t& reference) {
        // Both directions are handled in one visit with else, so a reference that was just changed
        // is not changed back.
        if (reference == index) {
            reference = index + 1;
        } else if (reference == index + 1) {
            reference = index;
        }
    });
}

std::map<int32_t, int32_t> GenomeDescEditService::removeGenes(GenomeDesc& genome, std::set<int32_t> const& genesToRemove) const
{
    std::map<int32_t, int32_t> result;
    std::vector<GeneDesc> survivingGenes;
    // Survivors keep their order and close the gaps: removing gene 1 of four gives 0 to 0, 2 to 1
    // and 3 to 2. The genes are moved out, so the old list must not be read again before it is
    // replaced.
    for (int32_t oldIndex = 0; oldIndex < std::ssize(genome._genes); ++oldIndex) {
        if (genesToRemove.contains(oldIndex)) {
            continue;
        }
        result.emplace(oldIndex, static_cast<int32_t>(survivingGenes.size()));
        survivingGenes.emplace_back(std::move(genome._genes[oldIndex]));
    }
    genome._genes = std::move(survivingGenes);

    for (auto& gene : genome._genes) {
        for (auto& node : gene._nodes) {
            if (node._constructor.has_value()) {
                auto const reference = node._constructor->_geneIndex;
                // Each reference is looked up once by its old index, so no shift is applied twice.
                // One that is neither a surviving nor a removed gene stays unchanged.
                if (auto const findResult = result.find(reference); findResult != result.end()) {
                    node._constructor->_geneIndex = findResult->second;
                } else if (genesToRemove.contains(reference)) {
                    node._constructor.reset();
                }
            }
            if (auto* injector = std::get_if<InjectorGenomeDesc>(&node._cellType)) {
                if (auto const findResult = result.find(injector->_geneIndex); findResult != result.end()) {
                    injector->_geneIndex = findResult->second;
                } else if (genesToRemove.contains(injector->_geneIndex)) {
                    injector->_geneIndex = 0;
                }
            }
        }
    }
    return result;
}

void GenomeDescEditService::addNode(GeneDesc& gene, int32_t index, NodeDesc const& node) const
{
    if (gene._nodes.empty()) {
        gene._nodes.emplace_back(node);
        return;
    }
    // As in addGene, -1 inserts at the front and the last index appends.
    gene._nodes.insert(gene._nodes.begin() + (index + 1), node);
}

void GenomeDescEditService::removeNode(GeneDesc& gene, int32_t index) const
{
    // Has to be determined before the erase changes the size. The only node of a gene is both
    // first and last, and the return on an empty list keeps front() and back() from being called
    // then.
    auto const wasLast = index == std::ssize(gene._nodes) - 1;
    gene._nodes.erase(gene._nodes.begin() + index);
    if (gene._nodes.empty()) {
        return;
    }
    // First and last nodes have their reference angle evaluated; a node that moves there starts neutral.
    if (index == 0) {
        gene._nodes.front()._referenceAngle = 0;
    }
    if (wasLast) {
        gene._nodes.back()._referenceAngle = 0;
    }
}

void GenomeDescEditService::swapNodes(GeneDesc& gene, int32_t index) const
{
    checkSwapIndex(index, gene._nodes.size(), "Node");
    // The nodes change places as a whole, so their reference angles move with them.
    std::swap(gene._nodes[index], gene._nodes[index + 1]);
}

ContentDesc GenomeDescEditService::createSeed(GenomeDesc const& genome, RealVector2D const& position, int32_t color, bool freeEnergy) const
{
    CreatureDesc creature;

    ObjectDesc object(true);
    object._pos = position;
    object._stiffness = 1.0f;
    object._color = color;
    CellDesc cell;
    cell._usableEnergy = 100.0f;
    cell._rawEnergy = 0;
    // With a conductivity of 0 and no raw energy, the head cell starts with its 100 units of
    // usable energy alone.
    cell._cellType = DigestorDesc{._rawEnergyConductivity = 0};
    cell._headCell = true;
    cell._constructor = ConstructorDesc{
        ._autoTriggerInterval = 50,
        ._constructionAngle = 0,
        ._provideEnergy = freeEnergy ? ProvideEnergy_Free : ProvideEnergy_TransitiveCells,
        ._reservedEnergy = 0,
        ._separation = true,
        ._numBranches = 1,
        ._numConcatenations = 1,
        ._spawningPointId = std::nullopt,
        ._geneIndex = 0,
        ._lastConstructedCellId = std::nullopt,
        ._currentOffspring = 0,
    };
    // Stores a copy of the cell, so all its fields have to be set before this line.
    object._type = cell;

    ContentDesc result;
    result.addCreature({object}, creature, genome);
    // Lineage ids are assigned across the content, so the creature has to be in it already.
    MassOperationService::get().assignNewLineageIds(result);
    return result;
}
