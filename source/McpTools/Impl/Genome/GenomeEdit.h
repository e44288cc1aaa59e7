#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <boost/json/value.hpp>

#include "Data/Description/GeneDesc.h"
#include "Data/Description/NodeDesc.h"

#include "GenomeFilter.h"
#include "JsonPath.h"

// One edit of mass_edit_genomes: an operation on every genome, gene or node of a selected genome.

using GenomeEditLevel = int32_t;
enum GenomeEditLevel_ : int32_t
{
    GenomeEditLevel_Genome = 0,
    GenomeEditLevel_Gene = 1,
    GenomeEditLevel_Node = 2
};

// How often randomize and jitter draw a new number.
using RandomDrawScope = int32_t;
enum RandomDrawScope_ : int32_t
{
    RandomDrawScope_Value = 0,
    RandomDrawScope_Node = 1,
    RandomDrawScope_Gene = 2,
    RandomDrawScope_Genome = 3
};

struct GenomePatchOperation
{
    boost::json::value value;  // an object in the JSON format of the level
};

struct GenomeSetOperation
{
    JsonPath path;
    boost::json::value value;
};

struct GenomeAddOperation
{
    JsonPath path;
    double value = 0;
};

struct GenomeScaleOperation
{
    JsonPath path;
    double factor = 1;
};

struct GenomeClampOperation
{
    JsonPath path;
    std::optional<double> min;
    std::optional<double> max;
};

struct GenomeRandomizeOperation
{
    JsonPath path;
    std::optional<double> min;
    std::optional<double> max;
    std::vector<boost::json::value> values;  // chosen from instead of min and max when not empty
    RandomDrawScope per = RandomDrawScope_Value;
};

struct GenomeJitterOperation
{
    JsonPath path;
    double sigma = 0;
    RandomDrawScope per = RandomDrawScope_Value;
};

struct GenomeRemapEntry
{
    boost::json::value from;
    boost::json::value to;
};

struct GenomeRemapOperation
{
    JsonPath path;
    std::vector<GenomeRemapEntry> map;
};

struct GenomeInsertNodeOperation
{
    NodeDesc node;
    std::optional<int32_t> index;  // absent or beyond the end: appended
};

struct GenomeRemoveNodesOperation
{};

struct GenomeInsertGeneOperation
{
    GeneDesc gene;
    std::optional<int32_t> index;  // absent or beyond the end: appended
};

struct GenomeReplaceGeneOperation
{
    GeneDesc gene;
};

struct GenomeRemoveGenesOperation
{};

// The alternatives' order is the order of the operation names ("patch" = 0 ... "remove_genes" = 12).
using GenomeEditOperation = std::variant<
    GenomePatchOperation,
    GenomeSetOperation,
    GenomeAddOperation,
    GenomeScaleOperation,
    GenomeClampOperation,
    GenomeRandomizeOperation,
    GenomeJitterOperation,
    GenomeRemapOperation,
    GenomeInsertNodeOperation,
    GenomeRemoveNodesOperation,
    GenomeInsertGeneOperation,
    GenomeReplaceGeneOperation,
    GenomeRemoveGenesOperation>;

struct GenomeEdit
{
    GenomeEditLevel level = GenomeEditLevel_Genome;
    GenomeGeneFilter geneFilter;  // read on the level gene; empty matches every gene
    GenomeNodeFilter nodeFilter;  // read on the level node; empty matches every node
    GenomeEditOperation operation;
};

// What one edit did, summed over the genomes of one mass edit.
struct GenomeEditStatistics
{
    int32_t numGenomes = 0;  // genomes in which the edit matched a genome, gene or node
    int32_t numMatched = 0;  // 1 per genome on the level genome, else the matched genes or nodes
    int32_t numFound = 0;    // values found at the path, or units patched
    int32_t numChanged = 0;  // values or units whose content changed
    int32_t numSkipped = 0;  // found values that are not numbers where numbers are needed

    bool operator==(GenomeEditStatistics const&) const = default;
};

// "genome", "gene" or "node".
char const* getGenomeEditLevelName(GenomeEditLevel level);
