/*
 * Tests whether a ContentDesc is coherent and returns the first violation as an assertion failure
 * that names the ids involved. isConsistent() checks unique ids first, because the later steps
 * look things up by id, then the connections, then the references between cells, creatures and
 * genomes, and finally the gene indices of each genome. The helpers read the content without
 * changing it, and hasGeneReferencesInRange() can also be called for a single genome.
 */
#include "ContentInvariants.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace
{
    // The map points into content._objects, so it is valid only while that container lives and is
    // not modified. emplace keeps the first object when an id repeats, which would hide the second
    // one, hence the uniqueness check that isConsistent() does beforehand.
    std::unordered_map<uint64_t, ObjectDesc const*> indexObjects(ContentDesc const& content)
    {
        std::unordered_map<uint64_t, ObjectDesc const*> result;
        for (auto const& object : content._objects) {
            result.emplace(object._id, &object);
        }
        return result;
    }

    ::testing::AssertionResult checkConnections(ContentDesc const& content)
    {
        auto const objectById = indexObjects(content);
        for (auto const& object : content._objects) {
            if (std::ssize(object._connections) > MAX_OBJECT_CONNECTIONS) {
                return ::testing::AssertionFailure() << "object " << object._id << " has " << object._connections.size() << " connections";
            }
            std::unordered_set<uint64_t> partners;
            // Each connection stores its angle from the previous one, so the angles around an
            // object must make a full turn, such as 90 + 90 + 180 = 360. A single connection must
            // therefore hold 360 by itself.
            float angleSum = 0;
            for (auto const& connection : object._connections) {
                angleSum += connection._angleFromPrevious;
                // insert() reports false in .second when the partner was already seen, so one
                // condition covers both self connections and duplicates.
                if (connection._objectId == object._id || !partners.insert(connection._objectId).second) {
                    return ::testing::AssertionFailure() << "object " << object._id << " has a self or duplicate connection to " << connection._objectId;
                }
                auto const findResult = objectById.find(connection._objectId);
                // This must precede the check for the way back, which dereferences the iterator.
                if (findResult == objectById.end()) {
                    return ::testing::AssertionFailure() << "object " << object._id << " is connected to missing object " << connection._objectId;
                }
                // Connections are stored at both ends, so the partner has to list this object too.
                // The distances of the two entries are not compared.
                if (!findResult->second->isConnectedTo(object._id)) {
                    return ::testing::AssertionFailure() << "connection " << object._id << " -> " << connection._objectId << " has no way back";
                }
            }
            // The tolerance of 0.01 absorbs float rounding in the sum. Objects without connections
            // are exempt, as their sum is 0.
            if (!object._connections.empty() && std::abs(angleSum - 360.0f) > 0.01f) {
                return ::testing::AssertionFailure() << "connection angles of object " << object._id << " add up to " << angleSum;
            }
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult checkCreatureReferences(ContentDesc const& content)
    {
        // Used for last constructed cells. Only the presence of the id is checked, so an object of
        // another type would also satisfy it.
        auto const objectById = indexObjects(content);
        std::unordered_set<uint64_t> creatureIds;
        for (auto const& creature : content._creatures) {
            creatureIds.insert(creature._id);
        }
        std::unordered_set<uint64_t> genomeIds;
        for (auto const& genome : content._genomes) {
            genomeIds.insert(genome._id);
        }
        for (auto const& object : content._objects) {
            // Other object types have no cell data to read, so they are skipped before
            // getCellRef().
            if (object.getObjectType() != ObjectType_Cell) {
                continue;
            }
            auto const& cell = object.getCellRef();
            // There is no exemption for cells without a creature: any id that is not in the
            // content fails.
            if (!creatureIds.contains(cell._creatureId)) {
                return ::testing::AssertionFailure() << "cell " << object._id << " names missing creature " << cell._creatureId;
            }
            // The order protects the dereference: first the constructor must exist, then its
            // optional id must be set. A constructor that has no last constructed cell passes.
            if (cell._constructor.has_value() && cell._constructor->_lastConstructedCellId.has_value()
                && !objectById.contains(*cell._constructor->_lastConstructedCellId)) {
                return ::testing::AssertionFailure() << "cell " << object._id << " names missing last constructed cell "
                                                     << *cell._constructor->_lastConstructedCellId;
            }
        }
        for (auto const& creature : content._creatures) {
            if (!genomeIds.contains(creature._genomeId)) {
                return ::testing::AssertionFailure() << "creature " << creature._id << " names missing genome " << creature._genomeId;
            }
        }
        return ::testing::AssertionSuccess();
    }
}

::testing::AssertionResult hasGeneReferencesInRange(GenomeDesc const& genome)
{
    // Valid indices run from 0 to numGenes - 1, so with three genes 2 passes and 3 fails. A gene
    // may refer to itself, and a genome without genes passes because the loop never runs.
    auto const numGenes = std::ssize(genome._genes);
    for (int geneIndex = 0; geneIndex < numGenes; ++geneIndex) {
        auto const& gene = genome._genes[geneIndex];
        for (int nodeIndex = 0; nodeIndex < std::ssize(gene._nodes); ++nodeIndex) {
            auto const& node = gene._nodes[nodeIndex];
            if (node._constructor.has_value() && (node._constructor->_geneIndex < 0 || node._constructor->_geneIndex >= numGenes)) {
                return ::testing::AssertionFailure() << "constructor of gene " << geneIndex << " node " << nodeIndex << " builds gene "
                                                     << node._constructor->_geneIndex << " of " << numGenes;
            }
            // get_if yields null for other cell types, so the injector check applies to injector
            // nodes alone. The constructor is checked separately because a node of any cell type
            // may carry one.
            if (auto const* injector = std::get_if<InjectorGenomeDesc>(&node._cellType)) {
                if (injector->_geneIndex < 0 || injector->_geneIndex >= numGenes) {
                    return ::testing::AssertionFailure()
                        << "injector of gene " << geneIndex << " node " << nodeIndex << " injects gene " << injector->_geneIndex << " of " << numGenes;
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isConsistent(ContentDesc const& content)
{
    if (!content.hasUniqueIds()) {
        return ::testing::AssertionFailure() << "ids are not unique";
    }
    if (auto result = checkConnections(content); !result) {
        return result;
    }
    if (auto result = checkCreatureReferences(content); !result) {
        return result;
    }
    for (auto const& genome : content._genomes) {
        if (auto result = hasGeneReferencesInRange(genome); !result) {
            // The inner message names just gene and node, so the genome id is put in front to
            // locate the failure among several genomes.
            return ::testing::AssertionFailure() << "genome " << genome._id << ": " << result.message();
        }
    }
    return ::testing::AssertionSuccess();
}
