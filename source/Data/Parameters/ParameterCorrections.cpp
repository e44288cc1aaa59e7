/*
 * Finds what clamping changed by comparing the parameters before and after, both encoded to a
 * property tree and flattened to text by key. Only the comparison of the two structs decides
 * whether that encoding is done at all.
 */
#include "ParameterCorrections.h"

#include <map>

#include <boost/property_tree/ptree.hpp>

#include "Base/StringHelper.h"
#include "ParametersParser.h"
#include "ParametersValidationService.h"

namespace
{
    // A long list would bury the message; the first few show what happened.
    constexpr size_t MaxNamedValues = 3;

    using ValuesByKey = std::map<std::string, std::string>;

    // Leaves are stored under their dotted path: a node "a" with child "b" gives "a.b". If a path
    // occurs twice, the first value stays.
    void collectValues(boost::property_tree::ptree const& tree, std::string const& path, ValuesByKey& result)
    {
        if (tree.empty()) {
            result.emplace(path, tree.data());
            return;
        }
        for (auto const& [name, child] : tree) {
            collectValues(child, path.empty() ? name : path + "." + name, result);
        }
    }

    ValuesByKey getValuesByKey(SimulationParameters const& parameters)
    {
        ValuesByKey result;
        collectValues(ParametersParser::get().encode(parameters), "", result);
        return result;
    }
}

std::vector<std::string> clampLoadedParameters(IntVector2D const& worldSize, SimulationParameters& parameters)
{
    auto const before = parameters;
    ParametersValidationService::get().clampToSpec(worldSize, parameters);
    if (before == parameters) {
        return {};
    }
    auto const oldValues = getValuesByKey(before);
    std::vector<std::string> changes;
    for (auto const& [key, value] : getValuesByKey(parameters)) {
        // Only keys present on both sides with different text are reported. The map keeps them in
        // key order, so the values named in the message are the first by key, not the largest
        // changes.
        auto const old = oldValues.find(key);
        if (old != oldValues.end() && old->second != value) {
            changes.emplace_back("'" + key + "' from " + old->second + " to " + value);
        }
    }
    // Taken before the list is cut: with 5 changes, three are named and "2 more" is added.
    auto const numChanges = changes.size();
    // The structs can differ although the encoded texts do not; then there is nothing to name.
    if (numChanges == 0) {
        return {};
    }
    if (changes.size() > MaxNamedValues) {
        changes.resize(MaxNamedValues);
        changes.emplace_back(std::to_string(numChanges - MaxNamedValues) + " more");
    }
    return {
        std::string(numChanges == 1 ? "A parameter outside its range was brought into it: " : "Parameters outside their ranges were brought into them: ")
        + StringHelper::joinWithAnd(changes) + "."};
}
