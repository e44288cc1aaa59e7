/*
 * Converts the statistics history between time points in memory and the column records of the
 * archive. On save, the points are transposed into columns and equal colour timelines are merged
 * before writing. On load, the same serializeDesc overloads fill the columns, the shared timelines
 * are expanded per colour, differing lengths are reported, and the columns are transposed back
 * into points. Stored lengths may disagree, so the conversion back bounds its column accesses, and
 * it charges the load budget before its large allocations. The intermediate record lives for one
 * call only.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "Base/StringHelper.h"

#include "LoadBudget.h"
#include "RecordFunctions.h"

// The statistics history is stored column-wise: one vector per field, values narrowed to float,
// and colours whose whole timelines are equal stored once. These records exist only here.
namespace cereal
{
    namespace
    {
        // Also determines the keys in the file: 0 to 10 for colour timelines and 5 to 15 for
        // lineage timelines.
        constexpr int NumValues = 11;

        using DataPointValue = double DataPoint::*;
        // The position in this table is the k from which the stored key is made. Reordering or
        // removing an entry would make existing files load into the wrong fields, so a further
        // value belongs at the end, together with a higher NumValues.
        constexpr std::array<DataPointValue, NumValues> DataPointValues = {
            &DataPoint::numCreatures,
            &DataPoint::numGenomes,
            &DataPoint::sumNumCells,
            &DataPoint::sumGenerations,
            &DataPoint::sumGenomeNodes,
            &DataPoint::sumMeanMutationRates,
            &DataPoint::energy,
            &DataPoint::createdCreatures,
            &DataPoint::accumulatedMutations,
            &DataPoint::accumulatedAttackEnergy,
            &DataPoint::accumulatedMuscleDistance,
        };

        // Value k of a colour timeline has key k, value k of a lineage timeline key k + 5.
        constexpr int32_t LineageValueKeyOffset = 5;

        // values[k] is the column of DataPointValues[k], with one entry per time step of the
        // overall timeline.
        struct ColorTimeline
        {
            std::array<std::vector<float>, NumValues> values;
        };

        struct OverallTimeline
        {
            // The length of this column is the number of points; the timestamps and the colour
            // columns are measured against it, and the same index means the same point in each of
            // them.
            std::vector<double> timesteps;
            std::vector<double> timestamps;
            std::unordered_map<uint32_t, ColorTimeline> timelineByColor;
            // As read: the file pairs each stored colour timeline with its list of colours.
            size_t numStoredColorTimelines = 0;
            // Both counts are taken before pairing, which drops the surplus of the longer list and
            // would hide the mismatch from checkColumnLengths. On save they stay 0.
            size_t numStoredColorLists = 0;
        };

        // A lineage has its own time axis, so its columns cover only its own points and need no
        // filling for times at which it is absent.
        struct LineageTimeline
        {
            std::vector<double> timesteps;
            std::vector<double> timestamps;
            // Holds the customizationMask of each point, as referenceIds holds its
            // representativeCellId.
            std::vector<uint32_t> flags;
            std::vector<uint64_t> referenceIds;
            std::array<std::vector<float>, NumValues> values;
        };

        // The cumulative values per lineage key; absent in older files, which then load with zeros.
        struct LineageKeyTotalsColumns
        {
            // Row i of all six columns forms one entry. The lineage id and the customization mask
            // together are its key, so a lineage id alone may occur repeatedly.
            std::vector<uint32_t> lineageIds;
            std::vector<uint32_t> customizationMasks;
            std::vector<uint64_t> createdCreatures;
            // The totals keep double precision, unlike the timeline values, which are narrowed to
            // float.
            std::vector<double> accumulatedMutations;
            std::vector<double> accumulatedAttackEnergy;
            std::vector<double> accumulatedMuscleDistance;
        };

        struct HistoryRecord
        {
            OverallTimeline overall;
            std::unordered_map<uint32_t, LineageTimeline> lineages;
            LineageKeyTotalsColumns lineageKeyTotals;
        };

        // Makes the keys that are computed from a value index; they carry no name, like the fixed
        // keys below.
        SerializationKey dataKey(int32_t id)
        {
            return SerializationKey{id, nullptr};
        }

        namespace OverallKeys
        {
            // Key numbers are counted per record, so 1 and 2 recur in the other namespaces.
            // Changing a number breaks the reading of existing files.
            constexpr SerializationKey Timesteps{1, nullptr};
            constexpr SerializationKey Timestamps{2, nullptr};
            constexpr SerializationKey ColorTimelines{16, nullptr};
            constexpr SerializationKey ColorLists{17, nullptr};
        }
        namespace LineageKeys
        {
            constexpr SerializationKey Timesteps{1, nullptr};
            constexpr SerializationKey Timestamps{2, nullptr};
            constexpr SerializationKey Flags{3, nullptr};
            constexpr SerializationKey ReferenceIds{4, nullptr};
        }
        namespace LineageKeyTotalsKeys
        {
            constexpr SerializationKey LineageIds{1, nullptr};
            constexpr SerializationKey CustomizationMasks{2, nullptr};
            constexpr SerializationKey CreatedCreatures{3, nullptr};
            constexpr SerializationKey AccumulatedMutations{4, nullptr};
            constexpr SerializationKey AccumulatedAttackEnergy{5, nullptr};
            constexpr SerializationKey AccumulatedMuscleDistance{6, nullptr};
        }
        namespace HistoryKeys
        {
            constexpr SerializationKey Overall{0, nullptr};
            constexpr SerializationKey Lineages{1, nullptr};
            constexpr SerializationKey LineageKeyTotals{2, nullptr};
        }

        // The reader fills every column as far as its own length and its timeline's reach and leaves the rest 0, so
        // a column of another length than its timeline's is cut or filled with zeros: said, as no writer stores one.
        class ColumnLengthCheck
        {
        public:
            // describeColumn is a callable rather than a string so that the description is built
            // only for the first mismatch; columns of the right length cost one comparison.
            template <typename DescribeColumn>
            void check(size_t length, size_t expected, char const* unit, DescribeColumn&& describeColumn)
            {
                if (length == expected) {
                    return;
                }
                // The post-increment lets only the first mismatch see 0 and store its sentence;
                // later ones just raise the count.
                if (_numMismatches++ == 0) {
                    _first = "The statistics history holds " + StringHelper::formatCount(length, "entry", "entries") + " in " + describeColumn() + " for "
                        + StringHelper::formatCount(expected, unit);
                }
            }

            // Gives at most one note per history, however many columns differ, and none if all
            // lengths agree.
            void noteCorrection() const
            {
                if (_numMismatches == 0) {
                    return;
                }
                auto sentence = _first;
                // The first mismatch is already described in the sentence, hence the subtraction:
                // three mismatches give the first one in full and "2 more columns differ".
                if (_numMismatches > 1) {
                    sentence += ", and " + StringHelper::formatCount(_numMismatches - 1, "more column differs", "more columns differ") + " in length";
                }
                noteReadCorrection(sentence + ": the columns were cut or filled with zeros to the lengths of their timelines.");
            }

        private:
            uint64_t _numMismatches = 0;
            std::string _first;
        };

        void checkValueColumns(ColumnLengthCheck& check, std::array<std::vector<float>, NumValues> const& values, size_t expected, std::string const& owner)
        {
            for (int k = 0; k < NumValues; ++k) {
                check.check(values[k].size(), expected, "time step", [&] { return "value " + std::to_string(k) + " of " + owner; });
            }
        }

        // Only compares and reports, leaving the record as it is. The cutting and filling happens
        // in convertFromTimelines and convertFromColumns, which take the same columns as
        // reference: the time steps for timelines and the lineage ids for totals.
        void checkColumnLengths(HistoryRecord const& record)
        {
            ColumnLengthCheck check;
            auto const& overall = record.overall;
            auto const numPoints = overall.timesteps.size();
            check.check(overall.timestamps.size(), numPoints, "time step", [] { return std::string("the timestamps"); });
            // Here the lengths count stored timelines, not points: 3 lists beside 2 timelines mean
            // that the last list was left without a partner.
            check.check(overall.numStoredColorLists, overall.numStoredColorTimelines, "colour timeline", [] { return std::string("the colour lists"); });
            // The map is unordered, so with several faulty colours it is not fixed which of them
            // the note names.
            for (auto const& [color, timeline] : overall.timelineByColor) {
                checkValueColumns(check, timeline.values, numPoints, "colour " + std::to_string(color));
            }
            for (auto const& [lineageId, timeline] : record.lineages) {
                auto const owner = "lineage " + std::to_string(lineageId);
                auto const numLineagePoints = timeline.timesteps.size();
                check.check(timeline.timestamps.size(), numLineagePoints, "time step", [&] { return "the timestamps of " + owner; });
                check.check(timeline.flags.size(), numLineagePoints, "time step", [&] { return "the flags of " + owner; });
                check.check(timeline.referenceIds.size(), numLineagePoints, "time step", [&] { return "the reference ids of " + owner; });
                checkValueColumns(check, timeline.values, numLineagePoints, owner);
            }
            auto const& totals = record.lineageKeyTotals;
            // The lineage ids set the number of rows, so this column is the measure and is not
            // checked itself.
            auto const numKeys = totals.lineageIds.size();
            auto const checkTotals = [&](size_t length, char const* column) {
                check.check(length, numKeys, "lineage key", [&] { return std::string(column) + " of the lineage key totals"; });
            };
            checkTotals(totals.customizationMasks.size(), "the customization masks");
            checkTotals(totals.createdCreatures.size(), "the created creatures");
            checkTotals(totals.accumulatedMutations.size(), "the accumulated mutations");
            checkTotals(totals.accumulatedAttackEnergy.size(), "the accumulated attack energy");
            checkTotals(totals.accumulatedMuscleDistance.size(), "the accumulated muscle distance");
            check.noteCorrection();
        }

        LineageKeyTotalsColumns convertToColumns(std::vector<LineageKeyTotals> const& totals)
        {
            LineageKeyTotalsColumns result;
            for (auto const& entry : totals) {
                result.lineageIds.push_back(entry.lineageId);
                result.customizationMasks.push_back(entry.customizationMask);
                result.createdCreatures.push_back(entry.createdCreatures);
                result.accumulatedMutations.push_back(entry.accumulatedMutations);
                result.accumulatedAttackEnergy.push_back(entry.accumulatedAttackEnergy);
                result.accumulatedMuscleDistance.push_back(entry.accumulatedMuscleDistance);
            }
            return result;
        }

        // Copies only the rows that both sides have. With 3 totals and a column of 2 the third
        // total keeps its initial value; with a column of 5 the last 2 entries are ignored. Value
        // and Target are separate parameters so that column and field may differ in type.
        template <typename Value, typename Target>
        void fillFromColumn(std::vector<LineageKeyTotals>& totals, std::vector<Value> const& column, Target LineageKeyTotals::*field)
        {
            for (size_t i = 0; i < std::min(totals.size(), column.size()); ++i) {
                totals[i].*field = column[i];
            }
        }

        // Sorted by key with one entry per key, as the restoring kernel expects; of duplicates the first stays.
        std::vector<LineageKeyTotals> convertFromColumns(LineageKeyTotalsColumns const& columns)
        {
            // The row count comes from the file, so it is charged before the vector of that size
            // is allocated.
            chargeLoadMemory(columns.lineageIds.size(), sizeof(LineageKeyTotals));
            std::vector<LineageKeyTotals> result(columns.lineageIds.size());
            fillFromColumn(result, columns.lineageIds, &LineageKeyTotals::lineageId);
            fillFromColumn(result, columns.customizationMasks, &LineageKeyTotals::customizationMask);
            fillFromColumn(result, columns.createdCreatures, &LineageKeyTotals::createdCreatures);
            fillFromColumn(result, columns.accumulatedMutations, &LineageKeyTotals::accumulatedMutations);
            fillFromColumn(result, columns.accumulatedAttackEnergy, &LineageKeyTotals::accumulatedAttackEnergy);
            fillFromColumn(result, columns.accumulatedMuscleDistance, &LineageKeyTotals::accumulatedMuscleDistance);
            auto const keyOf = [](LineageKeyTotals const& entry) { return std::pair(entry.lineageId, entry.customizationMask); };
            // std::unique removes only neighbours, so equal keys must be adjacent first. The
            // stable sort keeps their stored order, which is why the first stored one survives.
            // Keys (2,7), (1,9), (2,7) become (1,9), (2,7), with the values of the first (2,7).
            std::stable_sort(result.begin(), result.end(), [&](auto const& left, auto const& right) { return keyOf(left) < keyOf(right); });
            auto const duplicates = std::unique(result.begin(), result.end(), [&](auto const& left, auto const& right) { return keyOf(left) == keyOf(right); });
            result.erase(duplicates, result.end());
            return result;
        }

        // Transposes points into columns for saving. The overall timeline needs two passes,
        // because the colours have to be known before a full column can be built for each.
        HistoryRecord convertToTimelines(StatisticsHistoryData const& history)
        {
            HistoryRecord result;
            auto const numPoints = history.timeline.size();
            auto& overall = result.overall;
            overall.timesteps.reserve(numPoints);
            overall.timestamps.reserve(numPoints);
            for (auto const& point : history.timeline) {
                overall.timesteps.push_back(point.time);
                overall.timestamps.push_back(point.realTime);
                for (auto const& [color, values] : point.customizations) {
                    // A colour is registered as soon as it occurs at any point; try_emplace does
                    // nothing when it is already there.
                    overall.timelineByColor.try_emplace(color);
                }
            }
            for (auto& [color, timeline] : overall.timelineByColor) {
                for (int k = 0; k < NumValues; ++k) {
                    auto& column = timeline.values[k];
                    column.reserve(numPoints);
                    for (auto const& point : history.timeline) {
                        auto const iter = point.customizations.find(color);
                        // A point without this colour contributes 0, which keeps row i aligned
                        // with time step i: values 4, absent, 6 become 4, 0, 6. After loading, the
                        // colour is present at that point with zeros, so its absence is not
                        // restored. The narrowing to float also loses precision: whole numbers are
                        // exact only up to 16777216, and 16777217 is stored as 16777216.
                        column.push_back(iter != point.customizations.end() ? static_cast<float>(iter->second.*DataPointValues[k]) : 0.0f);
                    }
                }
            }
            for (auto const& [lineageId, points] : history.lineageTimelines) {
                LineageTimeline timeline;
                for (auto const& point : points) {
                    timeline.timesteps.push_back(point.time);
                    timeline.timestamps.push_back(point.realTime);
                    timeline.flags.push_back(point.values.customizationMask);
                    timeline.referenceIds.push_back(point.values.representativeCellId);
                    for (int k = 0; k < NumValues; ++k) {
                        // Lineage points hold their values directly, so nothing is looked up and
                        // no zeros are inserted.
                        timeline.values[k].push_back(static_cast<float>(point.values.values.*DataPointValues[k]));
                    }
                }
                result.lineages.emplace(lineageId, std::move(timeline));
            }
            result.lineageKeyTotals = convertToColumns(history.lineageKeyTotals);
            return result;
        }

        // Transposes loaded columns back into points. The time steps decide how many points there
        // are; a shorter column leaves the initial values in the remaining points, and the surplus
        // of a longer one is ignored.
        StatisticsHistoryData convertFromTimelines(HistoryRecord const& record)
        {
            StatisticsHistoryData result;
            auto const& overall = record.overall;
            auto const numPoints = overall.timesteps.size();
            // Every point gets an entry per colour: few stored bytes can stand for a large product.
            chargeLoadMemory(numPoints, sizeof(TimelineEntry));
            // 1000 points and 20 colours are charged as 20000 entries, even if all 20 colours
            // share one stored timeline. This has to precede the allocations below, or the limit
            // would come too late.
            chargeLoadMemory(numPoints * overall.timelineByColor.size(), sizeof(DataPoint) + sizeof(uint32_t) + HashNodeOverheadBytes);
            for (auto const& [lineageId, timeline] : record.lineages) {
                // Lineages are charged one by one because each has its own number of points.
                chargeLoadMemory(timeline.timesteps.size(), sizeof(LineageTimelineEntry));
            }
            result.timeline.resize(numPoints);
            for (size_t i = 0; i < numPoints; ++i) {
                result.timeline[i].time = overall.timesteps[i];
                if (i < overall.timestamps.size()) {
                    result.timeline[i].realTime = overall.timestamps[i];
                }
            }
            for (auto const& [color, timeline] : overall.timelineByColor) {
                for (int k = 0; k < NumValues; ++k) {
                    auto const& column = timeline.values[k];
                    for (size_t i = 0; i < std::min(numPoints, column.size()); ++i) {
                        // The map access creates the colour's entry when its first value arrives
                        // at this point, and the later k fill the same entry. Starting the loop
                        // from the column lengths means that a colour whose columns are all empty
                        // creates no entries.
                        result.timeline[i].customizations[color].*DataPointValues[k] = column[i];
                    }
                }
            }
            for (auto const& [lineageId, timeline] : record.lineages) {
                auto const numLineagePoints = timeline.timesteps.size();
                std::vector<LineageTimelineEntry> points(numLineagePoints);
                for (size_t j = 0; j < numLineagePoints; ++j) {
                    auto& point = points[j];
                    point.time = timeline.timesteps[j];
                    if (j < timeline.timestamps.size()) {
                        point.realTime = timeline.timestamps[j];
                    }
                    if (j < timeline.flags.size()) {
                        point.values.customizationMask = timeline.flags[j];
                    }
                    if (j < timeline.referenceIds.size()) {
                        point.values.representativeCellId = timeline.referenceIds[j];
                    }
                    for (int k = 0; k < NumValues; ++k) {
                        // Each value column is bounded separately, since within one lineage some
                        // columns can be complete and others short.
                        if (j < timeline.values[k].size()) {
                            point.values.values.*DataPointValues[k] = timeline.values[k][j];
                        }
                    }
                }
                result.lineageTimelines.emplace(lineageId, std::move(points));
            }
            result.lineageKeyTotals = convertFromColumns(record.lineageKeyTotals);
            return result;
        }

        // Equal as floats, so 0.0 equals -0.0 and a NaN equals nothing.
        bool areEqual(ColorTimeline const& left, ColorTimeline const& right)
        {
            for (int k = 0; k < NumValues; ++k) {
                // Besides telling timelines apart, the size comparison makes it valid to index
                // both columns with the same i below.
                if (left.values[k].size() != right.values[k].size()) {
                    return false;
                }
                for (size_t i = 0; i < left.values[k].size(); ++i) {
                    // A timeline that contains a NaN does not even equal an identical copy, so it
                    // is stored separately for each of its colours.
                    if (!(left.values[k][i] == right.values[k][i])) {
                        return false;
                    }
                }
            }
            return true;
        }

        // Mixes the previous hash into the new one, so the order of the values matters. Starting
        // from 0, the value 1 gives 0x9e3779ba. Unsigned arithmetic wraps on overflow, which is
        // intended here.
        void combineHash(uint64_t& hash, uint64_t value)
        {
            hash ^= value + 0x9e3779b9ull + (hash << 6) + (hash >> 2);
        }

        uint64_t hashFloat(float value)
        {
            // 0.0 and -0.0 have different bits but count as equal in areEqual, so they must hash
            // alike; otherwise such timelines would usually land under different hashes and not be
            // compared.
            auto bits = value == 0.0f ? 0u : std::bit_cast<uint32_t>(value);
            // This is 64-bit FNV-1a over the four bytes of the float. The shifts take the lowest
            // byte first, so the result does not depend on the byte order of the machine.
            uint64_t hash = 14695981039346656037ull;
            for (int byte = 0; byte < 4; ++byte) {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
            return hash;
        }

        uint64_t hashTimeline(ColorTimeline const& timeline)
        {
            uint64_t hash = 0;
            for (auto const& column : timeline.values) {
                // The length goes in before the values so that column boundaries count: a value at
                // the end of one column is hashed differently from the same value at the start of
                // the next.
                combineHash(hash, column.size());
                for (auto const value : column) {
                    combineHash(hash, hashFloat(value));
                }
            }
            return hash;
        }

        // colorTimelines[i] applies to each colour in colorLists[i]. deduplicate keeps both
        // vectors equally long; after loading their lengths may differ.
        struct DeduplicatedColorTimelines
        {
            std::vector<ColorTimeline> colorTimelines;
            std::vector<std::vector<uint32_t>> colorLists;
        };

        DeduplicatedColorTimelines deduplicate(std::unordered_map<uint32_t, ColorTimeline> const& timelineByColor)
        {
            std::vector<uint32_t> colors;
            for (auto const& [color, timeline] : timelineByColor) {
                colors.push_back(color);
            }
            // The iteration order of an unordered map is not fixed. Sorting makes the order of the
            // stored timelines and of the colours in each list depend on the data alone.
            std::sort(colors.begin(), colors.end());

            DeduplicatedColorTimelines result;
            // The hash only narrows the search. areEqual decides, so a collision costs an extra
            // comparison but does not merge different timelines.
            std::unordered_map<uint64_t, std::vector<size_t>> indicesByHash;
            for (auto const color : colors) {
                auto const& timeline = timelineByColor.at(color);
                auto& candidates = indicesByHash[hashTimeline(timeline)];
                auto const match = std::find_if(
                    candidates.begin(), candidates.end(), [&](size_t index) { return areEqual(result.colorTimelines[index], timeline); });
                // If colours 0 and 5 have equal timelines and colour 2 another one, two timelines
                // are stored, with the lists {0, 5} and {2}.
                if (match != candidates.end()) {
                    result.colorLists[*match].push_back(color);
                } else {
                    // The size is read before the timeline is appended, so it is the index that
                    // the new timeline will get.
                    candidates.push_back(result.colorTimelines.size());
                    result.colorTimelines.push_back(timeline);
                    result.colorLists.push_back({color});
                }
            }
            return result;
        }

        std::unordered_map<uint32_t, ColorTimeline> rebuildTimelineByColor(DeduplicatedColorTimelines const& stored)
        {
            std::unordered_map<uint32_t, ColorTimeline> result;
            // A timeline without a colour list, or a list without a timeline, has no counterpart
            // and is skipped.
            auto const numPairs = std::min(stored.colorTimelines.size(), stored.colorLists.size());
            for (size_t i = 0; i < numPairs; ++i) {
                uint64_t timelineBytes = sizeof(ColorTimeline) + HashNodeOverheadBytes;
                for (auto const& column : stored.colorTimelines[i].values) {
                    // Adds the heap storage of the columns to the fixed size: 11 columns of 100
                    // floats add 4400 bytes, which are then charged once per colour.
                    timelineBytes += column.size() * sizeof(float);
                }
                // One stored timeline is copied for each of its colours.
                chargeLoadMemory(stored.colorLists[i].size(), timelineBytes);
                for (auto const color : stored.colorLists[i]) {
                    // If a colour is listed more than once, the first timeline stays. The charge
                    // above has counted the repetition nevertheless.
                    result.try_emplace(color, stored.colorTimelines[i]);
                }
            }
            return result;
        }
    }

    // One function serves both directions, with the mode deciding between them, so a key and its
    // column are paired in a single place for saving and loading.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ColorTimeline& timeline)
    {
        SerializationScope<Archive> scope(mode, archive);
        for (int k = 0; k < NumValues; ++k) {
            scope.addDesc(dataKey(k), timeline.values[k]);
        }
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, LineageTimeline& timeline)
    {
        SerializationScope<Archive> scope(mode, archive);
        scope.addDesc(LineageKeys::Timesteps, timeline.timesteps);
        scope.addDesc(LineageKeys::Timestamps, timeline.timestamps);
        scope.addDesc(LineageKeys::Flags, timeline.flags);
        scope.addDesc(LineageKeys::ReferenceIds, timeline.referenceIds);
        for (int k = 0; k < NumValues; ++k) {
            // Value 0 gets key 5 and value 10 key 15, which keeps clear of keys 1 to 4 used by the
            // columns above.
            scope.addDesc(dataKey(k + LineageValueKeyOffset), timeline.values[k]);
        }
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, LineageKeyTotalsColumns& columns)
    {
        namespace Keys = LineageKeyTotalsKeys;
        SerializationScope<Archive> scope(mode, archive);
        scope.addDesc(Keys::LineageIds, columns.lineageIds);
        scope.addDesc(Keys::CustomizationMasks, columns.customizationMasks);
        scope.addDesc(Keys::CreatedCreatures, columns.createdCreatures);
        scope.addDesc(Keys::AccumulatedMutations, columns.accumulatedMutations);
        scope.addDesc(Keys::AccumulatedAttackEnergy, columns.accumulatedAttackEnergy);
        scope.addDesc(Keys::AccumulatedMuscleDistance, columns.accumulatedMuscleDistance);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, OverallTimeline& timeline)
    {
        DeduplicatedColorTimelines colors;
        // When saving, the merged form is the source of the two colour columns. When loading, it
        // starts empty and is filled by the scope.
        if (mode == ScopeMode::Save) {
            colors = deduplicate(timeline.timelineByColor);
        }
        {
            // The inner block ends the scope before the loaded columns are used further down.
            SerializationScope<Archive> scope(mode, archive);
            scope.addDesc(OverallKeys::Timesteps, timeline.timesteps);
            scope.addDesc(OverallKeys::Timestamps, timeline.timestamps);
            scope.addDesc(OverallKeys::ColorTimelines, colors.colorTimelines);
            scope.addDesc(OverallKeys::ColorLists, colors.colorLists);
        }
        if (mode == ScopeMode::Load) {
            // Rebuilding has to wait until both colour columns are read, as neither means anything
            // without the other.
            timeline.timelineByColor = rebuildTimelineByColor(colors);
            timeline.numStoredColorTimelines = colors.colorTimelines.size();
            timeline.numStoredColorLists = colors.colorLists.size();
        }
    }

    // Entry point for the whole history: the columns are prepared before the scope when saving and
    // evaluated after it when loading.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, StatisticsHistoryData& history)
    {
        HistoryRecord record;
        if (mode == ScopeMode::Save) {
            record = convertToTimelines(history);
        }
        {
            SerializationScope<Archive> scope(mode, archive);
            scope.addDesc(HistoryKeys::Overall, record.overall);
            scope.addDesc(HistoryKeys::Lineages, record.lineages);
            // Without totals the record is written as before they existed, byte for byte.
            if (mode == ScopeMode::Load || !record.lineageKeyTotals.lineageIds.empty()) {
                // Loading asks for this key in any case. If the file lacks it, the columns stay
                // empty and the history gets an empty list of totals.
                scope.addDesc(HistoryKeys::LineageKeyTotals, record.lineageKeyTotals);
            }
        }
        // After a failed read, columns may be short merely because reading stopped, and reporting
        // their lengths would be misleading.
        if (mode == ScopeMode::Load && !scopeReadFailed) {
            checkColumnLengths(record);
        }
        if (mode == ScopeMode::Load) {
            // Replaces the whole history, so nothing that it held before the load remains.
            history = convertFromTimelines(record);
        }
    }

    // Only the history itself is named here; the column records are reached through its
    // serializeDesc.
    KIVO_INSTANTIATE_RECORD(StatisticsHistoryData)
}
