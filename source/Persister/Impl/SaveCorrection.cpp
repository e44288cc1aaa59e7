/*
 * Compares a world with the bounds that loading enforces and builds a corrected copy with
 * sentences about the changes. WorldCorrection runs one pass after another: each looks for
 * deviations in the caller's world and writes them into a copy that the first change creates.
 * View, parameter and spawning point passes add their sentences at once, while record passes
 * gather counts by field that takeResult turns into sentences at the end. No pass shown here adds
 * or removes records itself, so an index into the original also finds the record in the copy.
 */
#include "SaveCorrection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "Data/Description/ValueBoundsCheck.h"
#include "Data/Description/WorldSizeBounds.h"
#include "Data/Description/WorldSpace.h"
#include "Data/Parameters/ParameterCorrections.h"

#include "DeclaredReferences.h"

namespace
{
    // A long list would bury the message; the first fields show what happened.
    constexpr size_t MaxNamedFields = 5;

    // The records of one kind whose values in one field were moved, with the first of them as the example.
    struct FieldCorrections
    {
        std::string recordKind;
        uint64_t firstId = 0;
        CorrectedValue first;
        // Includes the first record, so the message speaks of numRecords - 1 more.
        uint64_t numRecords = 0;
    };

    // The world to write: the caller's own until the first change, which works on a copy.
    class WorldCorrection
    {
    public:
        explicit WorldCorrection(SimulationDesc const& original)
            : _original(original)
            , _space(original._worldSize)
            , _isWorldSizeValid(WorldSizeBounds::contains(original._worldSize))
        {}

        void correctView()
        {
            // View values bypass noteRecord: each one outside its range adds its own sentence, so
            // a center that is off in both components is reported twice.
            correctViewValue("zoom", _original._zoom, ValueBounds::Zoom, [](SimulationDesc& world) -> float& { return world._zoom; });
            correctViewValue("center", _original._center.x, ValueBounds::ViewCoordinate, [](SimulationDesc& world) -> float& { return world._center.x; });
            correctViewValue("center", _original._center.y, ValueBounds::ViewCoordinate, [](SimulationDesc& world) -> float& { return world._center.y; });
        }

        void correctParameters()
        {
            // The clamping works in place, so it gets a copy of the parameters alone; the whole
            // world is copied only when it reports a change.
            auto parameters = _original._parameters;
            auto sentences = clampLoadedParameters(_original._worldSize, parameters);
            if (sentences.empty()) {
                return;
            }
            change()._parameters = std::move(parameters);
            for (auto& sentence : sentences) {
                _sentences.emplace_back(std::move(sentence));
            }
        }

        template <typename Desc>
        void correctRecords(std::vector<Desc> ContentDesc::*list, std::string const& recordKind)
        {
            auto const& records = _original._content.*list;
            for (size_t index = 0; index < records.size(); ++index) {
                // The check reads the original, so a world whose records are all in order is never
                // copied here.
                if (!needsCorrection(records[index])) {
                    continue;
                }
                auto& record = (change()._content.*list)[index];
                noteRecord(recordKind, record._id, correctIntoValueBounds(record));
                // Only record types with a _pos member compile this step; for the others the value
                // bounds are all there is to correct.
                if constexpr (requires { record._pos; }) {
                    wrapIntoWorld(record._pos);
                }
            }
        }

        // Has to run after correctRecords has handled the creatures: the number counted from the
        // cells then replaces whatever the bounds made of the stored one.
        void correctCellCounts()
        {
            auto const numCellsByCreatureId = _original._content.countCellsByCreatureId();
            auto const& creatures = _original._content._creatures;
            for (size_t index = 0; index < creatures.size(); ++index) {
                // The comparison goes by mathematical value, so a stored count of -1 does not
                // match a huge unsigned number as it could after an implicit conversion.
                auto const numCells = numCellsByCreatureId.find(creatures[index]._id);
                // A creature without cells has no count to take; the engine drops it.
                if (numCells == numCellsByCreatureId.end() || std::cmp_equal(creatures[index]._numCells, numCells->second)) {
                    continue;
                }
                auto& creature = change()._content._creatures[index];
                // The count is capped before the cast, as a larger one would turn into another
                // number: 3000000000 cells are written as 2147483647.
                auto const written = static_cast<int32_t>(std::min<uint64_t>(numCells->second, std::numeric_limits<int32_t>::max()));
                noteRecord(
                    "creature", creature._id, {{.field = "numCells", .stored = double(creature._numCells), .written = double(written), .isInteger = true}});
                creature._numCells = written;
            }
        }

        void correctLostSpawningPoints()
        {
            auto& original = const_cast<ContentDesc&>(_original._content);
            // Counting on the caller's world first avoids a copy when no spawning point is lost;
            // the call with true below gets the copy.
            if (checkDeclaredReferences(original, false).numLostSpawningPoints == 0) {
                return;
            }
            if (auto const sentence = checkDeclaredReferences(change()._content, true).describeLostSpawningPoints("the world", "written")) {
                _sentences.emplace_back(*sentence);
            }
        }

        // Call this once and last: a moved-from optional still counts as filled, so a later
        // change() would hand out a moved-from world instead of a fresh copy.
        SaveCorrection takeResult()
        {
            SaveCorrection result{.corrected = std::move(_copy), .sentences = std::move(_sentences)};
            size_t numNamed = 0;
            // The map is sorted by its key of record kind and field, so creature fields are named
            // before object fields, whichever was found first.
            for (auto const& [key, corrections] : _fieldCorrections) {
                if (++numNamed > MaxNamedFields) {
                    break;
                }
                auto sentence = "'" + corrections.first.field + "' of " + corrections.recordKind + " " + std::to_string(corrections.firstId) + " "
                    + corrections.first.describeChange();
                if (corrections.numRecords > 1) {
                    sentence += " and of " + std::to_string(corrections.numRecords - 1) + " more "
                        + pluralOf(corrections.recordKind, corrections.numRecords - 1);
                }
                result.sentences.emplace_back(sentence + ".");
            }
            // With seven corrected fields, five are named above and this sentence speaks of the 2
            // others.
            if (_fieldCorrections.size() > MaxNamedFields) {
                result.sentences.emplace_back(
                    "The values of " + std::to_string(_fieldCorrections.size() - MaxNamedFields) + " more fields were brought into their bounds.");
            }
            if (_numWrapped > 0) {
                result.sentences.emplace_back(
                    std::to_string(_numWrapped) + (_numWrapped == 1 ? " position outside the world was" : " positions outside the world were")
                    + " written at the same place inside it, as the world wraps around.");
            }
            return result;
        }

    private:
        // Each write must go through here, since the original stays untouched. The copy is made
        // once, so later calls add to the same world and references into it stay valid.
        SimulationDesc& change()
        {
            if (!_copy) {
                _copy.emplace(_original);
            }
            return *_copy;
        }

        template <typename Desc>
        bool needsCorrection(Desc const& record) const
        {
            if (!isWithinValueBounds(record)) {
                return true;
            }
            // A position within its field's bound is finite, which the wrap needs.
            if constexpr (requires { record._pos; }) {
                // With a world size out of bounds there is no meaningful image to compare with, so
                // the position counts as fine.
                return _isWorldSizeValid && _space.correctPosition(record._pos) != record._pos;
            }
            return false;
        }

        // The values are moved first, so that a position that was not finite is 0 here.
        void wrapIntoWorld(RealVector2D& pos)
        {
            // A world of another size is refused by the reader whatever its positions are; the engine makes none.
            if (!_isWorldSizeValid) {
                return;
            }
            // In a world 1000 wide, an x of 1010 becomes 10. A position already inside comes back
            // equal and is not counted.
            auto const wrapped = _space.correctPosition(pos);
            if (wrapped != pos) {
                pos = wrapped;
                ++_numWrapped;
            }
        }

        template <typename Access>
        void correctViewValue(std::string const& field, float value, ValueRange const& range, Access access)
        {
            if (range.contains(value)) {
                return;
            }
            // Clamping alone would let a NaN through, as its comparisons are all false. For a
            // range from 1 to 10, 25 becomes 10, but NaN and both infinities become 1, the value
            // nearest zero.
            auto const written = std::isfinite(value) ? std::clamp(value, range.min, range.max) : std::clamp(0.0f, range.min, range.max);
            // The callback picks the member in the copy that matches the value read from the
            // original.
            access(change()) = written;
            _sentences.emplace_back(
                "'" + field + "' of the view " + CorrectedValue{.field = field, .stored = value, .written = written}.describeChange() + ".");
        }

        void noteRecord(std::string const& recordKind, uint64_t id, std::vector<CorrectedValue> const& values)
        {
            std::string previousKey;
            for (auto const& value : values) {
                auto key = recordKind + " " + withoutListIndices(value.field);
                // An existing entry is left as it is, so the id and values in the message stay
                // those of the first record found. The key is copied in here, which leaves it
                // usable for the comparison and the move below.
                auto [entry, isNew] = _fieldCorrections.try_emplace(key, FieldCorrections{.recordKind = recordKind, .firstId = id, .first = value});
                // The two components of a vector are one field of the record.
                if (key != previousKey) {
                    ++entry->second.numRecords;
                }
                previousKey = std::move(key);
            }
        }

        static std::string pluralOf(std::string const& recordKind, uint64_t count)
        {
            if (count == 1) {
                return recordKind;
            }
            return recordKind == "energy particle" ? "energy particles" : recordKind + "s";
        }

        // Held by reference, so the caller's world must outlive this object and stay unchanged
        // during the passes.
        SimulationDesc const& _original;
        WorldSpace _space;
        // Guards the uses of _space, which is constructed even from a size out of bounds.
        bool _isWorldSizeValid = false;
        // Empty means that nothing was changed, and it is handed to the caller in that state.
        std::optional<SimulationDesc> _copy;
        std::vector<std::string> _sentences;
        std::map<std::string, FieldCorrections> _fieldCorrections;
        uint64_t _numWrapped = 0;
    };
}

// The order of the first two passes is also the order of their sentences; those on records and
// wrapped positions come last, as takeResult appends them.
SaveCorrection correctForSaving(SimulationDesc const& simulation)
{
    WorldCorrection correction(simulation);
    correction.correctView();
    correction.correctParameters();
    correction.correctRecords(&ContentDesc::_objects, "object");
    correction.correctRecords(&ContentDesc::_energies, "energy particle");
    correction.correctRecords(&ContentDesc::_creatures, "creature");
    correction.correctRecords(&ContentDesc::_genomes, "genome");
    correction.correctRecords(&ContentDesc::_spawningPoints, "spawning point");
    correction.correctCellCounts();
    correction.correctLostSpawningPoints();
    return correction.takeResult();
}
