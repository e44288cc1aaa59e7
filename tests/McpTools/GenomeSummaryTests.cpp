/*
 * Checks how GenomeMassEditService summarises genomes: which values are listed, how lists are
 * sorted and cut, and what is counted per genome or per creature. createWorld turns lists of node
 * colours into genomes with one creature each, nodeField selects a value of the nodes by its JSON
 * path, and the tests compare the result of summarize with counts worked out by hand. The last
 * argument of summarize decides whether a shared genome counts once or once for each creature
 * carrying it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "McpTools/Impl/Genome/GenomeMassEditService.h"

#include "GenomeTestWorld.h"

using namespace GenomeTestWorld;

namespace
{
    GenomeSummaryField nodeField(std::string const& path)
    {
        return GenomeSummaryField{.level = GenomeEditLevel_Node, .geneFilter = {}, .nodeFilter = {}, .path = JsonPath::parse(path)};
    }

    // One creature per genome; genome i has one gene whose nodes have the given colours.
    ContentDesc createWorld(std::vector<std::vector<int32_t>> const& nodeColorsPerGenome, std::vector<int32_t> const& lineages)
    {
        ContentDesc result;
        for (size_t index = 0; index < nodeColorsPerGenome.size(); ++index) {
            std::vector<NodeDesc> nodes;
            for (auto color : nodeColorsPerGenome[index]) {
                nodes.emplace_back(createNode(BaseGenomeDesc(), color));
            }
            result._genomes.emplace_back(createGenome("", {createGene("", nodes)}));
            // The lineage is set through the returned reference at once, before another creature
            // joins the container. The list of lineages needs an entry for each genome, as at()
            // throws on a shorter one.
            addCreature(result, result._genomes.back()._id, {{float(index), 0}}, 0)._lineageId = lineages.at(index);
        }
        return result;
    }
}

TEST(GenomeSummaryTest, mostFrequentValuesAreDroppedBeyondFiftyDistinctOnes)
{
    std::vector<int32_t> fiftyColors;
    for (int i = 0; i < 50; ++i) {
        fiftyColors.emplace_back(i);
    }
    // Fifty distinct values are still listed, cut to five. Each occurs once, so the tie puts 0 and
    // 1 first.
    auto world = createWorld({fiftyColors}, {1});
    auto summary = GenomeMassEditService::get().summarize(world, {}, {nodeField("color")}, false);
    EXPECT_EQ(5, summary.fields.at(0).mostFrequent.size());
    EXPECT_EQ(boost::json::value(0), summary.fields[0].mostFrequent[0].first);
    EXPECT_EQ(boost::json::value(1), summary.fields[0].mostFrequent[1].first);

    // Colour 50 makes 51 distinct values, which empties the list although 7 now occurs three
    // times. The other statistics still cover 51 + 2 = 53 values with the sum 1275 + 14 = 1289.
    fiftyColors.emplace_back(50);
    world = createWorld({fiftyColors, {7, 7}}, {1, 2});
    summary = GenomeMassEditService::get().summarize(world, {}, {nodeField("color")}, false);
    auto const& field = summary.fields.at(0);
    EXPECT_TRUE(field.mostFrequent.empty());
    EXPECT_EQ(53, field.numValues);
    EXPECT_EQ(53, field.numNumbers);
    EXPECT_EQ(0, field.min);
    EXPECT_EQ(50, field.max);
    EXPECT_DOUBLE_EQ((50.0 * 51 / 2 + 14) / 53, field.mean);
}

TEST(GenomeSummaryTest, countsAreSortedByFrequencyWithTiesInKeyOrder)
{
    // Colours 1 and 2 occur twice and lead. The six lineages tie with one creature each, so 9
    // falls out of the five listed, while the colours keep all six entries.
    auto world = createWorld({{3, 1}, {1, 2}, {2}, {4}, {5}, {6}}, {9, 8, 7, 6, 5, 4});
    auto summary = GenomeMassEditService::get().summarize(world, {}, {}, false);
    EXPECT_EQ(6, summary.numLineages);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}), summary.largestLineages);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}), summary.nodesPerColor);
    EXPECT_EQ(5, summary.exampleCellIds.size());
    EXPECT_EQ(world._objects[0]._id, summary.exampleCellIds[0]);
    EXPECT_EQ(world._objects[4]._id, summary.exampleCellIds[4]);
}

TEST(GenomeSummaryTest, countPerCreatureWeighsSharedGenomes)
{
    auto world = createWorld({{1, 2}}, {3});
    addCreature(world, world._genomes[0]._id, {{5, 5}}, 0)._lineageId = 3;
    // Without cells this creature still counts for numCreatures and for lineage 4.
    addCreature(world, world._genomes[0]._id, {}, 0)._lineageId = 4;

    auto perGenome = GenomeMassEditService::get().summarize(world, {}, {nodeField("color")}, false);
    auto perCreature = GenomeMassEditService::get().summarize(world, {}, {nodeField("color")}, true);
    for (auto const& summary : {perGenome, perCreature}) {
        EXPECT_EQ(3, summary.numCreatures);
        EXPECT_EQ(1, summary.numGenomes);
        EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{3, 2}, {4, 1}}), summary.largestLineages);
        // Two creatures have a cell, but they share the genome, which gives one example.
        EXPECT_EQ(1, summary.exampleCellIds.size());
    }
    EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{"base", 2}}), perGenome.nodesPerCellType);
    EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{"base", 6}}), perCreature.nodesPerCellType);
    EXPECT_EQ(2, perGenome.fields[0].numValues);
    // Two nodes times three creatures.
    EXPECT_EQ(6, perCreature.fields[0].numValues);
    EXPECT_DOUBLE_EQ(1.5, perCreature.fields[0].mean);
}

TEST(GenomeSummaryTest, distinctJsonTextsAreDistinctValues)
{
    auto world = createWorld({{1}}, {1});
    // The colour is the integer 1 and the angle a floating-point 1.0: equal as numbers, yet
    // expected as two entries.
    world._genomes[0]._genes[0]._nodes[0]._referenceAngle = 1.0f;
    auto summary = GenomeMassEditService::get().summarize(world, {}, {nodeField("*")}, false);
    auto const& field = summary.fields.at(0);
    // to_number throws on a value that is not a number, so the kind is tested first.
    auto isOne = [](auto const& entry) { return entry.first.is_number() && entry.first.template to_number<double>() == 1.0; };
    EXPECT_EQ(2, std::ranges::count_if(field.mostFrequent, isOne));
}
