/*
 * Reduces a statistics history to what a save stores: the overall timeline and key totals are
 * copied whole, while the lineage timelines are cut to the best-scored ones. Living creatures are
 * counted per lineage first, because that table feeds the score. Ids alone are then ranked, and
 * timelines are copied only for the ids that remain.
 */
#include "StatisticsPruning.h"

#include <algorithm>
#include <queue>

namespace cereal
{
    double getLineageScore(
        uint32_t lineageId,
        std::unordered_map<uint32_t, std::vector<LineageTimelineEntry>> const& lineageTimelines,
        std::unordered_map<uint32_t, double> const& creatureCountByLineage)
    {
        // An entry in the count table means at least one living creature, so the live count takes
        // precedence over the last recorded point.
        if (auto const count = creatureCountByLineage.find(lineageId); count != creatureCountByLineage.end()) {
            return count->second;
        }
        auto const timeline = lineageTimelines.find(lineageId);
        // Also keeps back() from being called on an empty timeline.
        if (timeline == lineageTimelines.end() || timeline->second.empty()) {
            return 0.0;
        }
        return timeline->second.back().values.values.numCreatures;
    }

    StatisticsHistoryData pruneStatisticsForSaving(StatisticsHistoryData const& history, ContentDesc const& content)
    {
        StatisticsHistoryData result;
        result.timeline = history.timeline;
        result.lineageKeyTotals = history.lineageKeyTotals;

        std::unordered_map<uint32_t, double> creatureCountByLineage;
        for (auto const& creature : content._creatures) {
            // A missing entry starts at 0.0, so three creatures of lineage 7 leave 3.0 under key
            // 7.
            creatureCountByLineage[static_cast<uint32_t>(creature._lineageId)] += 1.0;
        }

        std::vector<uint32_t> lineageIds;
        lineageIds.reserve(history.lineageTimelines.size());
        for (auto const& [lineageId, timeline] : history.lineageTimelines) {
            lineageIds.push_back(lineageId);
        }

        if (lineageIds.size() > MaxStoredLineages) {
            struct RankedLineage
            {
                double score;
                uint32_t lineageId;
            };
            // Higher scores first, then smaller ids.
            auto const ranksBefore = [](RankedLineage const& left, RankedLineage const& right) {
                // The tie-break by id makes the choice independent of the hash map's iteration
                // order.
                return left.score != right.score ? left.score > right.score : left.lineageId < right.lineageId;
            };
            // A bounded heap whose top is the worst kept lineage: O(n log 250) instead of sorting all.
            std::priority_queue<RankedLineage, std::vector<RankedLineage>, decltype(ranksBefore)> kept(ranksBefore);
            for (auto const lineageId : lineageIds) {
                RankedLineage candidate{getLineageScore(lineageId, history.lineageTimelines, creatureCountByLineage), lineageId};
                if (kept.size() < MaxStoredLineages) {
                    kept.push(candidate);
                } else if (ranksBefore(candidate, kept.top())) {
                    kept.pop();
                    kept.push(candidate);
                }
            }
            lineageIds.clear();
            while (!kept.empty()) {
                lineageIds.push_back(kept.top().lineageId);
                kept.pop();
            }
            // The heap gives up its worst entry first, so reversing puts the best first.
            std::reverse(lineageIds.begin(), lineageIds.end());
        }

        for (auto const lineageId : lineageIds) {
            result.lineageTimelines.emplace(lineageId, history.lineageTimelines.at(lineageId));
        }
        return result;
    }
}
