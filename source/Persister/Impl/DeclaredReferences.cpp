/*
 * Checks that the ids stored in a content description name records held by that same content. The
 * known ids are collected first, then each list is walked field by field, with the bound of a
 * field telling which kind of record it refers to. An unknown spawning point id is counted,
 * optionally overwritten with LostSpawningPointId, and the check goes on; an unknown id of another
 * kind ends the check with a message. The walk remembers only the field's address, and a second
 * walk over that one record finds the path for the message.
 */
#include "DeclaredReferences.h"

#include <type_traits>
#include <unordered_set>
#include <vector>

#include "Base/StringHelper.h"
#include "Data/Description/Fields/FieldBoundsWalk.h"

namespace
{
    using IdSet = std::unordered_set<uint64_t>;

    // Duplicate ids collapse into one entry, which is enough because the lookup asks only whether
    // an id exists.
    template <typename Desc>
    IdSet collectIds(std::vector<Desc> const& records)
    {
        IdSet result;
        for (auto const& record : records) {
            result.insert(record._id);
        }
        return result;
    }

    std::string describeKind(RefersTo kind)
    {
        switch (kind) {
        case RefersTo::Object:
            return "object";
        case RefersTo::Creature:
            return "creature";
        case RefersTo::Genome:
            return "genome";
        case RefersTo::SpawningPoint:
            return "spawning point";
        case RefersTo::Nothing:
            break;
        }
        return "record";
    }

    // Points into the record being checked, so it is valid only while that record stays where it
    // is. A null field means that nothing has been found.
    struct UnheldField
    {
        uint64_t const* field = nullptr;
        RefersTo kind = RefersTo::Nothing;
    };

    // Looks the declared references of one record up, without paths: the path of a finding is looked for only then.
    class ReferenceLookup
    {
    public:
        static constexpr bool NeedsPaths = false;

        // The sets are complete before the first record is visited, so a record may refer to one
        // that comes later in the content.
        ReferenceLookup(ContentDesc const& content, bool markLost)
            : _objectIds(collectIds(content._objects))
            , _creatureIds(collectIds(content._creatures))
            , _genomeIds(collectIds(content._genomes))
            , _spawningPointIds(collectIds(content._spawningPoints))
            , _markLost(markLost)
        {}

        template <typename Number>
        void visit(std::string const&, Number& value, FieldBound const& bound)
        {
            if (bound.refersTo == RefersTo::Nothing) {
                return;
            }
            // The walk also visits numbers of other types; the compile-time test keeps the id
            // code, which needs a 64-bit field to point to and overwrite, out of those
            // instantiations.
            if constexpr (std::is_same_v<Number, uint64_t>) {
                if (getIds(bound.refersTo).contains(value)) {
                    return;
                }
                if (bound.refersTo == RefersTo::SpawningPoint) {
                    noteLostSpawningPoint(value);
                } else if (!_unheld.field) {
                    // Only the first such field is kept, so a later one in the same record cannot
                    // replace it.
                    _unheld = {&value, bound.refersTo};
                }
            }
        }

        // A lost spawning point does not count as done, so the rest of the record is still looked
        // at.
        bool isDone() const { return _unheld.field != nullptr; }

        // Clears only what belongs to one record. The number of lost points and the unheld field
        // carry over from record to record and from list to list.
        void startRecord()
        {
            _firstLostInRecord = nullptr;
            _firstLostIdInRecord = 0;
        }
        UnheldField const& getUnheld() const { return _unheld; }
        uint64_t const* getFirstLostInRecord() const { return _firstLostInRecord; }
        uint64_t getFirstLostIdInRecord() const { return _firstLostIdInRecord; }
        uint64_t getNumLost() const { return _numLost; }

    private:
        IdSet const& getIds(RefersTo kind) const
        {
            switch (kind) {
            case RefersTo::Object:
                return _objectIds;
            case RefersTo::Creature:
                return _creatureIds;
            case RefersTo::Genome:
                return _genomeIds;
            case RefersTo::SpawningPoint:
            case RefersTo::Nothing:
                break;
            }
            // Reached for spawning points only, as visit has already returned for fields that
            // refer to nothing.
            return _spawningPointIds;
        }

        void noteLostSpawningPoint(uint64_t& value)
        {
            // A field that already carries the marker is not counted again, so checking content
            // that was marked before finds no new losses in it.
            if (value == LostSpawningPointId) {
                return;
            }
            ++_numLost;
            if (!_firstLostInRecord) {
                _firstLostInRecord = &value;
                // The id is copied before the marking below, because afterwards the field holds
                // only the marker and the message could not name the lost point.
                _firstLostIdInRecord = value;
            }
            if (_markLost) {
                value = LostSpawningPointId;
            }
        }

        IdSet _objectIds;
        IdSet _creatureIds;
        IdSet _genomeIds;
        IdSet _spawningPointIds;
        bool _markLost = false;
        UnheldField _unheld;
        uint64_t _numLost = 0;
        uint64_t const* _firstLostInRecord = nullptr;
        uint64_t _firstLostIdInRecord = 0;
    };

    // Matches by address and not by value, since two fields of one record can hold the same id.
    class FieldPathFinder
    {
    public:
        explicit FieldPathFinder(void const* field)
            : _field(field)
        {}

        template <typename Number>
        void visit(std::string const& path, Number& value, FieldBound const&)
        {
            if (static_cast<void const*>(&value) == _field) {
                _path = path;
            }
        }

        bool isDone() const { return _path.has_value(); }
        std::string getPath() const { return _path.value_or(""); }

    private:
        void const* _field;
        std::optional<std::string> _path;
    };

    // Needs the very record in which the field was found; in a copy no address would match and the
    // path would come back empty.
    template <typename Desc>
    std::string findFieldPath(Desc& record, void const* field)
    {
        FieldPathFinder finder(field);
        walkFieldBounds(finder, record, {});
        return finder.getPath();
    }

    class ContentReferences
    {
    public:
        ContentReferences(ContentDesc& content, bool markLost)
            : _lookup(content, markLost)
        {}

        template <typename Desc>
        void checkRecords(std::vector<Desc>& records, std::string const& recordName)
        {
            for (auto& record : records) {
                // Once a message exists, the remaining records and the later lists are skipped, so
                // the number of lost points then covers only the records walked so far.
                if (_result.firstUnheldReference) {
                    return;
                }
                _lookup.startRecord();
                walkFieldBounds(_lookup, record, {});
                if (auto const& unheld = _lookup.getUnheld(); unheld.field) {
                    // The field still holds its original id here, as only spawning point
                    // references are ever overwritten. Creature 7 with an unknown genome id 42
                    // gives "Creature 7 has 42 in", then the path and "which names no genome in
                    // the file."
                    _result.firstUnheldReference = recordName + " " + std::to_string(record._id) + " has " + std::to_string(*unheld.field) + " in '"
                        + findFieldPath(record, unheld.field) + "', which names no " + describeKind(unheld.kind) + " in the file.";
                }
                // The path has to be looked up now, while the record is at hand; the text is set
                // once and describes the first loss over all lists.
                if (_lookup.getFirstLostInRecord() && _result.firstLostSpawningPoint.empty()) {
                    _result.firstLostSpawningPoint = recordName + " " + std::to_string(record._id) + " names spawning point "
                        + std::to_string(_lookup.getFirstLostIdInRecord()) + " in '" + findFieldPath(record, _lookup.getFirstLostInRecord()) + "'";
                }
            }
        }

        ReferenceFindings takeResult()
        {
            // Moves the findings out, so this is the last call on the object.
            _result.numLostSpawningPoints = _lookup.getNumLost();
            return std::move(_result);
        }

    private:
        ReferenceLookup _lookup;
        ReferenceFindings _result;
    };
}

std::optional<std::string> ReferenceFindings::describeLostSpawningPoints(std::string const& holder, std::string const& verb) const
{
    if (numLostSpawningPoints == 0) {
        return std::nullopt;
    }
    auto sentence = firstLostSpawningPoint + ", which " + holder + " does not hold";
    // The first loss is already named in full, so only the others are counted: 3 losses add "2
    // more seeds name", and a single loss adds nothing.
    if (numLostSpawningPoints > 1) {
        sentence += ", and " + StringHelper::formatCount(numLostSpawningPoints - 1, "more seed names", "more seeds name") + " such points";
    }
    return sentence + ": " + verb + " as the seed of a spawning point that no longer exists.";
}

// The order of the lists decides which finding is reported as the first. Energy particles are
// checked for the references they hold, although no id set is built for them. With markLost set,
// the content itself is changed.
ReferenceFindings checkDeclaredReferences(ContentDesc& content, bool markLost)
{
    ContentReferences references(content, markLost);
    references.checkRecords(content._objects, "Object");
    references.checkRecords(content._energies, "Energy particle");
    references.checkRecords(content._creatures, "Creature");
    references.checkRecords(content._genomes, "Genome");
    references.checkRecords(content._spawningPoints, "Spawning point");
    return references.takeResult();
}
