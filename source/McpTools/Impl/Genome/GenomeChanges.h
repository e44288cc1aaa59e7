#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "Data/Description/GenomeDesc.h"

// One difference between two genomes in their JSON form.
struct GenomeChange
{
    std::string path;                          // e.g. genes[1].nodes[0].color; array positions as [i]
    std::optional<boost::json::value> before;  // absent for an added member
    std::optional<boost::json::value> after;   // absent for a removed member
    int32_t entriesBefore = 0;                 // with isResize: the array lengths
    int32_t entriesAfter = 0;
    bool isResize = false;
};

struct GenomeChanges
{
    static constexpr size_t MaxExamples = 20;

    std::vector<GenomeChange> examples;  // the first MaxExamples differences in the order found
    int32_t numChanges = 0;              // all differences found
};

// Compares the genomes' JSON forms without their ids.
GenomeChanges describeChanges(GenomeDesc const& before, GenomeDesc const& after);

// What became of a genome that an agent gave in JSON: read is the genome as the JSON reader made it of given, written
// the genome that the tool writes. Each value the agent gave that the reading did not hold as given (a weight in steps
// of 1/32) counts from the value given, so that the changes of the reading and of the corrections after it are
// listed alike; fields that the agent left out count from their defaults.
GenomeChanges describeChangesOfGiven(boost::json::object const& given, GenomeDesc const& read, GenomeDesc const& written);

// Objects member by member (added members first in the order of after, then removed ones), arrays of equal
// length element by element; an array whose length changed is one resize entry.
void collectChanges(boost::json::value const& before, boost::json::value const& after, std::string const& path, GenomeChanges& changes);

// The examples one per line, each behind a line break and an indent ("\n  genes[0].stiffness: 2 -> 1"), and
// how many more there are.
std::string formatGenomeChanges(GenomeChanges const& changes);
