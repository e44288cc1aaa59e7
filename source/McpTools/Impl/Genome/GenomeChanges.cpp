/*
 * Lists the differences between two genomes by serializing both to JSON and walking the two trees
 * in parallel. collectChanges recurses with the path so far and records each difference through
 * addChange, which counts all of them but keeps a limited number as examples. For a genome given
 * as JSON, the values that the reading altered are first put back into the "before" tree, so
 * rounding by the reader shows up as a change too. formatGenomeChanges then turns the kept
 * examples into text and uses the full count for the rest.
 */
#include "GenomeChanges.h"

#include "Base/StringHelper.h"
#include "McpTools/Impl/McpWrittenAsGiven.h"
#include "Network/McpArguments.h"
#include "Persister/Interface/SerializerService.h"

#include "GenomeJsonViews.h"
#include "GenomeReportFormat.h"
#include "JsonCondition.h"
#include "MessageFormat.h"

namespace
{
    void addChange(GenomeChanges& changes, GenomeChange change)
    {
        // Counted before the limit is checked, so that the number of unlisted changes can be
        // derived later.
        ++changes.numChanges;
        if (changes.examples.size() < GenomeChanges::MaxExamples) {
            changes.examples.emplace_back(std::move(change));
        }
    }

    std::string formatChangeValue(boost::json::value const& value)
    {
        return StringHelper::truncate(McpArguments::toCompactJson(value), 100, 1);
    }

    std::string joinChangePath(std::string const& path, std::string_view name)
    {
        // At the root there is no path yet, so the name stands without a leading dot.
        return path.empty() ? std::string(name) : path + "." + std::string(name);
    }

    // Each value that the agent gave and the reading did not hold as given goes back into the genome as read. Members,
    // and elements of arrays of equal length, are followed down to single values, so that a change names the one value
    // (one weight, not all 192).
    void putBackGivenValues(boost::json::value const& given, boost::json::value& read)
    {
        if (given.is_object() && read.is_object()) {
            for (auto const& member : given.get_object()) {
                // A given member that the reading did not produce is passed over here and adds
                // nothing to the tree.
                if (auto* readMember = read.get_object().if_contains(member.key())) {
                    putBackGivenValues(member.value(), *readMember);
                }
            }
            return;
        }
        // Arrays of different lengths have no matching positions; they are compared and put back
        // as a whole below.
        if (given.is_array() && read.is_array() && given.get_array().size() == read.get_array().size()) {
            for (size_t index = 0; index < given.get_array().size(); ++index) {
                putBackGivenValues(given.get_array()[index], read.get_array()[index]);
            }
            return;
        }
        if (!isWrittenAsGiven(given, read)) {
            read = given;
        }
    }

    GenomeChanges compareWithoutIds(boost::json::value before, boost::json::value after)
    {
        // Both trees are taken by value, so the ids can be removed without touching the caller's
        // data. Each must be an object at the top.
        removeMember(before.get_object(), "id");
        removeMember(after.get_object(), "id");
        GenomeChanges result;
        collectChanges(before, after, "", result);
        return result;
    }
}

GenomeChanges describeChanges(GenomeDesc const& before, GenomeDesc const& after)
{
    auto const& serializer = SerializerService::get();
    return compareWithoutIds(serializer.serializeGenomeToJson(before, false), serializer.serializeGenomeToJson(after, false));
}

GenomeChanges describeChangesOfGiven(boost::json::object const& given, GenomeDesc const& read, GenomeDesc const& written)
{
    auto const& serializer = SerializerService::get();
    boost::json::value before = serializer.serializeGenomeToJson(read, false);
    // If a weight given as 0.3 was read as 0.3125 and does not count as written as given, "before"
    // holds 0.3 again and the comparison reports 0.3 -> 0.3125.
    putBackGivenValues(given, before);
    return compareWithoutIds(std::move(before), serializer.serializeGenomeToJson(written, false));
}

void collectChanges(boost::json::value const& before, boost::json::value const& after, std::string const& path, GenomeChanges& changes)
{
    if (before.is_array() && after.is_array()) {
        auto const& beforeArray = before.get_array();
        auto const& afterArray = after.get_array();
        // The walk stops at a changed length, since the positions no longer correspond: without
        // its first element, [1,2,3] would otherwise differ at each remaining position.
        if (beforeArray.size() != afterArray.size()) {
            addChange(
                changes,
                GenomeChange{
                    .path = path,
                    .before = std::nullopt,
                    .after = std::nullopt,
                    .entriesBefore = static_cast<int32_t>(beforeArray.size()),
                    .entriesAfter = static_cast<int32_t>(afterArray.size()),
                    .isResize = true});
            return;
        }
        for (size_t index = 0; index < beforeArray.size(); ++index) {
            collectChanges(beforeArray[index], afterArray[index], formatMessage("{}[{}]", path, index), changes);
        }
        return;
    }
    if (before.is_object() && after.is_object()) {
        auto const& beforeObject = before.get_object();
        auto const& afterObject = after.get_object();
        for (auto const& member : afterObject) {
            auto memberPath = joinChangePath(path, member.key());
            if (auto old = beforeObject.find(member.key()); old != beforeObject.end()) {
                collectChanges(old->value(), member.value(), memberPath, changes);
            } else {
                addChange(changes, GenomeChange{.path = memberPath, .before = std::nullopt, .after = member.value()});
            }
        }
        for (auto const& member : beforeObject) {
            if (!afterObject.contains(member.key())) {
                addChange(changes, GenomeChange{.path = joinChangePath(path, member.key()), .before = member.value(), .after = std::nullopt});
            }
        }
        return;
    }
    // Reached by single values and by pairs of different kinds, such as an array against an
    // object, which are reported whole.
    if (!jsonValuesEqual(before, after)) {
        addChange(changes, GenomeChange{.path = path, .before = before, .after = after});
    }
}

std::string formatGenomeChanges(GenomeChanges const& changes)
{
    std::string result;
    for (auto const& change : changes.examples) {
        // Tested first because a resize entry has neither before nor after and would otherwise be
        // listed as an added null.
        if (change.isResize) {
            result += formatMessage("\n  {}: {} -> {} entries", change.path, change.entriesBefore, change.entriesAfter);
        } else if (!change.before) {
            result += formatMessage("\n  {}: added {}", change.path, formatChangeValue(change.after.value_or(nullptr)));
        } else if (change.after) {
            result += formatMessage("\n  {}: {} -> {}", change.path, formatChangeValue(*change.before), formatChangeValue(*change.after));
        } else {
            result += formatMessage("\n  {}: removed {}", change.path, formatChangeValue(*change.before));
        }
    }
    // With 23 changes and 20 examples, 3 are left to mention.
    auto numNotListed = changes.numChanges - static_cast<int32_t>(changes.examples.size());
    if (numNotListed > 0) {
        result += "\n  ... and " + formatQuantity(numNotListed, "change") + " more";
    }
    return result;
}
