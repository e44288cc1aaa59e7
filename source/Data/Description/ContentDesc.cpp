/*
 * Edits a content held as flat vectors whose entities refer to each other by id. Renumbering first
 * gives the entities of a kind new ids and notes the old and new pairs, then rewrites references
 * from these notes, since a reference may point forward in a list. Merging renumbers the added
 * content on request and then moves its vectors over. Connecting looks up both objects, by scan or
 * through a cache built beforehand, and splits an existing angle in each connection list. A lookup
 * of an unknown id fails instead of returning an empty result.
 */
#include "ContentDesc.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "Base/KivoException.h"
#include "Base/Math.h"
#include "Base/NumberGenerator.h"

namespace
{
    // Old and new ids of one kind of entity during renumbering. The first mapping of an old id is kept;
    // ids seen more than once are recorded as non-unique.
    struct IdMapping
    {
        std::unordered_map<uint64_t, uint64_t> oldToNew;
        // Has to be asked before a mapping is used: insert(5, 100) followed by insert(5, 101)
        // leaves 5 -> 100 in oldToNew and puts 5 in here, because the stored pair no longer tells
        // which entity was meant.
        std::unordered_set<uint64_t> nonUnique;

        void insert(uint64_t oldId, uint64_t newId)
        {
            if (!oldToNew.emplace(oldId, newId).second) {
                nonUnique.insert(oldId);
            }
        }
    };

    // Object references resolve first within the referring object's creature (its group), then across the
    // content, so that creatures built from the same template may share ids among their own cells.
    class ObjectIdResolver
    {
    public:
        // Records the pair at both levels, so an id used once in each of two creatures is unique
        // in both groups but non-unique in the content.
        void insert(std::optional<uint64_t> const& group, uint64_t oldId, uint64_t newId)
        {
            _content.insert(oldId, newId);
            _groups[group].insert(oldId, newId);
        }

        // If two creatures both own cells 1 and 2, a connection to 2 from a cell of the first
        // creature finds that creature's own cell 2. The same reference from an object outside
        // both creatures gets no result from the group step and fails the CHECK, because its
        // target is ambiguous.
        uint64_t resolve(std::optional<uint64_t> const& group, uint64_t reference) const
        {
            if (auto groupIter = _groups.find(group); groupIter != _groups.end()) {
                auto const& groupMapping = groupIter->second;
                if (auto iter = groupMapping.oldToNew.find(reference); iter != groupMapping.oldToNew.end() && !groupMapping.nonUnique.contains(reference)) {
                    return iter->second;
                }
            }
            auto nonUnique = _content.nonUnique.contains(reference);
            CHECK(!nonUnique);
            if (auto iter = _content.oldToNew.find(reference); iter != _content.oldToNew.end()) {
                return iter->second;
            }
            // An id that belongs to no object of the content is passed through unchanged rather
            // than treated as an error.
            return reference;
        }

    private:
        struct GroupHash
        {
            // The empty group needs some fixed hash. Sharing it with a creature id costs only
            // time, since the map still compares the keys.
            size_t operator()(std::optional<uint64_t> const& group) const { return group ? std::hash<uint64_t>()(*group) : 0x9e3779b97f4a7c15ull; }
        };

        IdMapping _content;
        std::unordered_map<std::optional<uint64_t>, IdMapping, GroupHash> _groups;
    };

    // Objects that are not cells share the empty group. Cells are grouped by _creatureId even if
    // the content has no creature with that id.
    std::optional<uint64_t> getGroup(ObjectDesc const& object)
    {
        if (object.getObjectType() == ObjectType_Cell) {
            return object.getCellRef()._creatureId;
        }
        return std::nullopt;
    }

    // Needs two passes because a connection may name an object further back in the list, whose new
    // id does not exist until the first pass is over. Both passes derive the group from
    // _creatureId, so that member must keep its value in between.
    void renumberObjects(std::vector<ObjectDesc>& objects)
    {
        std::vector<std::pair<size_t, uint64_t>> positionAndOldIds;
        positionAndOldIds.reserve(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            positionAndOldIds.emplace_back(i, objects[i]._id);
        }
        // New ids are drawn in ascending order of the old ids, not in list order: objects at
        // positions 0, 1, 2 with ids 9, 4, 7 get theirs in the order 1, 2, 0. The positions are
        // carried along so that the objects themselves stay where they are.
        std::ranges::sort(positionAndOldIds, {}, &std::pair<size_t, uint64_t>::second);

        ObjectIdResolver resolver;
        for (auto const& [position, oldId] : positionAndOldIds) {
            auto& object = objects[position];
            auto newId = NumberGenerator::get().createObjectId();
            resolver.insert(getGroup(object), oldId, newId);
            object._id = newId;
        }

        for (auto& object : objects) {
            auto group = getGroup(object);
            for (auto& connection : object._connections) {
                connection._objectId = resolver.resolve(group, connection._objectId);
            }
            if (object.getObjectType() == ObjectType_Cell) {
                auto& constructor = object.getCellRef()._constructor;
                if (constructor && constructor->_lastConstructedCellId) {
                    constructor->_lastConstructedCellId = resolver.resolve(group, *constructor->_lastConstructedCellId);
                }
            }
        }
    }

    // Leaves moved-from elements in source, so their values must not be relied on afterwards. The
    // two vectors must be different ones.
    template <typename Entity>
    void appendMoved(std::vector<Entity>& target, std::vector<Entity>& source)
    {
        target.insert(target.end(), std::make_move_iterator(source.begin()), std::make_move_iterator(source.end()));
    }

    // Duplicates collapse in the set: ids 3, 5, 3 give a set of two for three entities, hence
    // false. An empty vector counts as unique.
    template <typename Entity>
    bool hasUniqueIdsOf(std::vector<Entity> const& entities)
    {
        std::unordered_set<uint64_t> ids;
        for (auto const& entity : entities) {
            ids.insert(entity._id);
        }
        return ids.size() == entities.size();
    }

    template <typename Entity>
    Entity& findById(std::vector<Entity>& entities, uint64_t id)
    {
        auto iter = std::ranges::find(entities, id, &Entity::_id);
        if (iter == entities.end()) {
            CHECK(false);
        }
        return *iter;
    }

    // The element found is not compared with id, so a cache that no longer matches the order of
    // the vector yields a different entity. Only a position past the end is caught, by at().
    template <typename Entity>
    Entity& findByCachedPosition(std::vector<Entity>& entities, std::unordered_map<uint64_t, size_t> const& indexById, uint64_t id)
    {
        auto iter = indexById.find(id);
        if (iter == indexById.end()) {
            CHECK(false);
        }
        return entities.at(iter->second);
    }

    // Inserts a connection to partner into the list of object, keeping the list in angular order and the sum
    // of its angles unchanged.
    void insertConnection(ObjectDesc& object, ObjectDesc const& partner, ContentDesc& content, ContentDescCache const& cache)
    {
        // Checked before anything is changed, so a full list stays as it was.
        CHECK(object._connections.size() < MAX_OBJECT_CONNECTIONS);

        auto direction = partner._pos - object._pos;
        ConnectionDesc newConnection;
        newConnection._objectId = partner._id;
        newConnection._distance = Math::length(direction);
        auto newAngle = Math::angleOfVector(direction);
        auto& connections = object._connections;

        // Used for the first entry only; the directions of the later ones follow from adding up
        // _angleFromPrevious. The first partner must therefore be found in content.
        auto angleOfPartner = [&](ConnectionDesc const& connection) {
            return Math::angleOfVector(content.getObjectRef(connection._objectId, cache)._pos - object._pos);
        };

        if (connections.empty()) {
            // A single entry is its own predecessor, so its angle is the full turn.
            newConnection._angleFromPrevious = 360.0f;
            connections.emplace_back(newConnection);
            return;
        }
        if (connections.size() == 1) {
            // The two entries share the full turn. With the existing partner at 90 degrees, a new
            // one at 200 gets 110 and leaves 250 to the first; a new one at 30 gives a delta of
            // -60, so it gets 300 and the first 60.
            auto angleDelta = newAngle - angleOfPartner(connections.front());
            if (angleDelta >= 0) {
                newConnection._angleFromPrevious = angleDelta;
                connections.front()._angleFromPrevious = 360.0f - angleDelta;
            } else {
                newConnection._angleFromPrevious = 360.0f + angleDelta;
                connections.front()._angleFromPrevious = -angleDelta;
            }
            connections.emplace_back(newConnection);
            return;
        }

        // Walk the gaps from the first partner's direction until the new direction falls into one. The walk is
        // bounded by one full turn, so a list whose angles do not sum to 360 ends in the gap before the first
        // entry.
        auto numConnections = connections.size();
        auto gapStart = angleOfPartner(connections.front());
        // The angle of an entry spans the gap that ends at it, so the gap behind the first entry
        // is closed by entry 1, and the gap behind the last one by entry 0.
        size_t closingIndex = 1;
        auto gapEnd = gapStart + connections[closingIndex]._angleFromPrevious;
        for (size_t step = 0; step < numConnections; ++step) {
            // The second test covers gaps that run past 360 degrees: for a gap from 300 to 420, a
            // new angle of 30 matches as 390. The start is exclusive and the end inclusive, so a
            // direction equal to a partner's falls into the gap that ends there.
            if ((gapStart < newAngle && newAngle <= gapEnd) || (gapStart < newAngle + 360.0f && newAngle + 360.0f <= gapEnd)) {
                break;
            }
            if (step + 1 == numConnections) {
                break;
            }
            closingIndex = (closingIndex + 1) % numConnections;
            // Brings the start back into one turn, so that 420 continues as 60 and can be compared
            // with newAngle again.
            gapStart = gapEnd > 360.0f ? gapEnd - 360.0f : gapEnd;
            gapEnd = gapStart + connections[closingIndex]._angleFromPrevious;
        }

        auto gapAngle = connections[closingIndex]._angleFromPrevious;
        auto share = 0.5f;
        // A gap of zero cannot be divided by; both parts then become zero whatever the share is.
        if (gapAngle != 0) {
            auto angleIntoGap = newAngle - gapStart;
            if (angleIntoGap < 0) {
                angleIntoGap += 360.0f;
            }
            share = angleIntoGap / gapAngle;
        }
        // The gap is split, not extended, which keeps the sum. In the gap from 300 to 420, a new
        // angle of 30 lies 30 - 300 + 360 = 90 degrees in, so the share is 0.75: the new entry
        // gets 90 and the closing one keeps 30.
        newConnection._angleFromPrevious = gapAngle * share;
        connections[closingIndex]._angleFromPrevious = gapAngle * (1.0f - share);
        // The gap that ends at the first entry lies behind the last one, so the new entry goes to
        // the end and the first entry stays in front.
        if (closingIndex == 0) {
            connections.emplace_back(newConnection);
        } else {
            connections.insert(connections.begin() + static_cast<std::ptrdiff_t>(closingIndex), newConnection);
        }
    }
}

void ContentDesc::clear()
{
    _objects.clear();
    _energies.clear();
    _creatures.clear();
    _genomes.clear();
    _spawningPoints.clear();
}

bool ContentDesc::isEmpty() const
{
    return _objects.empty() && _energies.empty() && _spawningPoints.empty();
}

// Takes other by value, so the moves empty a copy unless the caller moved its content in.
// Renumbering comes before the first append; if it fails, this content is still unchanged. Without
// renewIds the ids are taken over as they are, and the caller must know that they do not collide.
ContentDesc& ContentDesc::add(ContentDesc other, bool renewIds)
{
    if (renewIds) {
        other.makeIdsUnique();
    }
    appendMoved(_objects, other._objects);
    appendMoved(_energies, other._energies);
    appendMoved(_creatures, other._creatures);
    appendMoved(_genomes, other._genomes);
    appendMoved(_spawningPoints, other._spawningPoints);
    return *this;
}

// Duplicate ids are tolerated as long as no reference depends on them; an ambiguous reference
// fails a CHECK or, for an ancestor, is dropped. Spawning point references of constructors can
// only be rewritten at the end, after the points have their new ids.
void ContentDesc::makeIdsUnique()
{
    auto& numberGenerator = NumberGenerator::get();

    renumberObjects(_objects);

    IdMapping creatureMapping;
    for (auto& creature : _creatures) {
        auto newId = numberGenerator.createObjectId();
        creatureMapping.insert(creature._id, newId);
        creature._id = newId;
    }
    auto const& nonUniqueCreatureIds = creatureMapping.nonUnique;
    for (auto& object : _objects) {
        if (object.getObjectType() != ObjectType_Cell) {
            continue;
        }
        CHECK(!nonUniqueCreatureIds.contains(object.getCellRef()._creatureId));
        auto& creatureId = object.getCellRef()._creatureId;
        // A creature id without a creature in the content is kept as it is.
        if (auto iter = creatureMapping.oldToNew.find(creatureId); iter != creatureMapping.oldToNew.end()) {
            creatureId = iter->second;
        }
    }
    // Runs after all creatures are renumbered, since an ancestor may come later in the list. An
    // ancestor outside the content keeps its id, while one whose id was used twice can't be told
    // apart and is cleared.
    for (auto& creature : _creatures) {
        if (!creature._ancestorId) {
            continue;
        }
        if (nonUniqueCreatureIds.contains(*creature._ancestorId)) {
            creature._ancestorId.reset();
        } else if (auto iter = creatureMapping.oldToNew.find(*creature._ancestorId); iter != creatureMapping.oldToNew.end()) {
            creature._ancestorId = iter->second;
        }
    }

    IdMapping genomeMapping;
    for (auto& genome : _genomes) {
        auto newId = numberGenerator.createObjectId();
        genomeMapping.insert(genome._id, newId);
        genome._id = newId;
    }
    auto const& nonUniqueGenomeIds = genomeMapping.nonUnique;
    auto const& oldToNewGenomeId = genomeMapping.oldToNew;
    for (auto& creature : _creatures) {
        // Stricter than for the other references: the genome must exist in the content and its old
        // id must be unique, otherwise renumbering fails.
        CHECK(!nonUniqueGenomeIds.contains(creature._genomeId));
        CHECK(oldToNewGenomeId.contains(creature._genomeId));
        creature._genomeId = oldToNewGenomeId.at(creature._genomeId);
    }

    for (auto& energy : _energies) {
        energy._id = numberGenerator.createObjectId();
    }

    std::unordered_map<uint64_t, uint64_t> oldToNewSpawningPointId;
    for (auto& spawningPoint : _spawningPoints) {
        auto newId = numberGenerator.createObjectId();
        oldToNewSpawningPointId.emplace(spawningPoint._id, newId);
        spawningPoint._id = newId;
        // These genomes are held by the spawning point itself and are not part of _genomes, so
        // their new ids are not entered in any mapping.
        for (auto& entry : spawningPoint._genomes) {
            entry._genome._id = numberGenerator.createObjectId();
        }
    }
    for (auto& object : _objects) {
        if (object.getObjectType() != ObjectType_Cell) {
            continue;
        }
        auto& constructor = object.getCellRef()._constructor;
        if (constructor && constructor->_spawningPointId) {
            // A spawning point id that is not found in the content stays unchanged.
            if (auto iter = oldToNewSpawningPointId.find(*constructor->_spawningPointId); iter != oldToNewSpawningPointId.end()) {
                constructor->_spawningPointId = iter->second;
            }
        }
    }
}

// Each vector is judged by itself, so an object and a creature may have the same id. The genomes
// inside spawning points are not compared.
bool ContentDesc::hasUniqueIds() const
{
    return hasUniqueIdsOf(_objects) && hasUniqueIdsOf(_creatures) && hasUniqueIdsOf(_genomes) && hasUniqueIdsOf(_energies) && hasUniqueIdsOf(_spawningPoints);
}

// Counts from the cells themselves and does not consult CreatureDesc::_numCells.
std::unordered_map<uint64_t, uint64_t> ContentDesc::countCellsByCreatureId() const
{
    std::unordered_map<uint64_t, uint64_t> result;
    for (auto const& object : _objects) {
        if (auto const* cell = std::get_if<CellDesc>(&object._type)) {
            ++result[cell->_creatureId];
        }
    }
    return result;
}

ContentDesc& ContentDesc::addCreature(std::vector<ObjectDesc> const& cells, CreatureDesc const& creature, GenomeDesc const& genome)
{
    // A genome already present under this id wins; the contents of the two are not compared.
    if (std::ranges::find(_genomes, genome._id, &GenomeDesc::_id) == _genomes.end()) {
        _genomes.emplace_back(genome);
    }
    // The genome id and cell count of the passed creature are overridden, so the caller need not
    // set them. Its own id is kept and written into each cell below.
    auto addedCreature = creature;
    addedCreature._genomeId = genome._id;
    addedCreature._numCells = static_cast<int32_t>(cells.size());
    _creatures.emplace_back(addedCreature);

    for (auto object : cells) {
        CHECK(object.getObjectType() == ObjectType_Cell);
        object.getCellRef()._creatureId = creature._id;
        _objects.emplace_back(std::move(object));
    }
    return *this;
}

// Stores positions rather than pointers, so the index survives a reallocation when elements are
// appended. Energies and spawning points have no entry.
ContentDescCache ContentDesc::createCache() const
{
    auto result = std::make_shared<_ContentDescCache>();
    for (size_t i = 0; i < _objects.size(); ++i) {
        result->_objectIndexById.emplace(_objects[i]._id, i);
    }
    for (size_t i = 0; i < _creatures.size(); ++i) {
        result->_creatureIndexById.emplace(_creatures[i]._id, i);
    }
    for (size_t i = 0; i < _genomes.size(); ++i) {
        result->_genomeIndexById.emplace(_genomes[i]._id, i);
    }
    return result;
}

ObjectDesc& ContentDesc::getObjectRef(uint64_t id, ContentDescCache const& cache)
{
    return cache ? findByCachedPosition(_objects, cache->_objectIndexById, id) : findById(_objects, id);
}

// The non-const overload only searches and changes nothing itself, so removing const for the call
// has no effect on the content; the result is const again.
ObjectDesc const& ContentDesc::getObjectRef(uint64_t id, ContentDescCache const& cache) const
{
    return const_cast<ContentDesc&>(*this).getObjectRef(id, cache);
}

CreatureDesc& ContentDesc::getCreatureRef(uint64_t id, ContentDescCache const& cache)
{
    return cache ? findByCachedPosition(_creatures, cache->_creatureIndexById, id) : findById(_creatures, id);
}

CreatureDesc const& ContentDesc::getCreatureRef(uint64_t id, ContentDescCache const& cache) const
{
    return const_cast<ContentDesc&>(*this).getCreatureRef(id, cache);
}

// With a cache, an unknown id throws std::out_of_range here, whereas the object and creature
// lookups fail a CHECK.
GenomeDesc& ContentDesc::getGenomeRef(uint64_t id, ContentDescCache const& cache)
{
    if (!cache) {
        return findById(_genomes, id);
    }
    auto iter = cache->_genomeIndexById.find(id);
    if (iter == cache->_genomeIndexById.end()) {
        throw std::out_of_range("invalid unordered_map<K, T> key");
    }
    return _genomes.at(iter->second);
}

GenomeDesc const& ContentDesc::getGenomeRef(uint64_t id, ContentDescCache const& cache) const
{
    return const_cast<ContentDesc&>(*this).getGenomeRef(id, cache);
}

// Both positions must be final, since distances and angles are computed from them here, and both
// objects need room for one more entry. The references stay valid across the two insertions
// because only the connection lists inside the objects grow, not _objects.
ContentDesc& ContentDesc::addConnection(uint64_t id1, uint64_t id2, ContentDescCache const& cache)
{
    auto& object1 = getObjectRef(id1, cache);
    auto& object2 = getObjectRef(id2, cache);
    insertConnection(object1, object2, *this, cache);
    insertConnection(object2, object1, *this, cache);
    return *this;
}
