#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/value.hpp>

#include "GenomeEdit.h"
#include "GenomeFilter.h"
#include "JsonPath.h"

// One field of summarize_genomes: the values at a path on one level, optionally restricted by a filter.
struct GenomeSummaryField
{
    GenomeEditLevel level = GenomeEditLevel_Genome;
    GenomeGeneFilter geneFilter;  // level gene
    GenomeNodeFilter nodeFilter;  // level node
    JsonPath path;
};

struct GenomeFieldStatistics
{
    int32_t numValues = 0;   // weighted, any JSON kind including null
    int32_t numNumbers = 0;  // weighted
    double min = 0;          // unweighted; 0 without numbers
    double max = 0;
    double mean = 0;  // weighted; 0 without numbers
    // At most 5, most frequent first; empty once more than 50 distinct values occurred.
    std::vector<std::pair<boost::json::value, int32_t>> mostFrequent;
};

struct GenomeSummary
{
    int32_t numCreatures = 0;
    int32_t numGenomes = 0;
    int32_t numLineages = 0;
    std::vector<std::pair<int32_t, int32_t>> largestLineages;  // (lineage id, creatures), at most 5, largest first
    int32_t minGenes = 0;
    int32_t maxGenes = 0;
    double meanGenes = 0;
    int32_t minNodes = 0;
    int32_t maxNodes = 0;
    double meanNodes = 0;
    std::vector<std::pair<std::string, int32_t>> nodesPerCellType;  // most frequent first
    std::vector<std::pair<int32_t, int32_t>> nodesPerColor;         // most frequent first
    std::vector<GenomeFieldStatistics> fields;                      // in request order
    std::vector<uint64_t> exampleCellIds;                           // at most 5, cells of creatures with different genomes
};
