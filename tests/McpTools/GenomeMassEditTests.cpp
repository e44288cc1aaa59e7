/*
 * Runs edits through GenomeMassEditService::apply on a small content and checks what happened to
 * genomes, creatures and the returned statistics. apply works directly on the content passed to
 * it, so the tests copy it first and compare the whole afterwards. A refused call throws and must
 * leave the content equal to that copy; a successful one returns counts together with example
 * changes, corrections and issues. The final tests call describeChanges and collectChanges
 * directly, without the service, to fix the paths, order and limit of reported differences.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "McpTools/Impl/Genome/GenomeChanges.h"
#include "McpTools/Impl/Genome/GenomeMassEditService.h"

#include "GenomeTestWorld.h"

using namespace GenomeTestWorld;

namespace
{
    // The edit has no gene filter and so reaches every gene of a selected genome, which means two
    // changes for each genome of the fixture.
    GenomeEdit setStiffness(double value)
    {
        return edit(GenomeEditLevel_Gene, GenomeSetOperation{.path = JsonPath::parse("stiffness"), .value = value});
    }

    // The constructor in the root gene's node is what leads to gene 1. Removing it leaves "arm"
    // unreachable, which the test for new issues relies on.
    GenomeDesc createTwoGeneGenome(std::string const& name)
    {
        return createGenome(name, {createGene("root", {createNode(BaseGenomeDesc(), 0, 1)}), createGene("arm", {createNode(BaseGenomeDesc(), 1)})});
    }

    // Genome "shared" carried by creatures 0, 1 and 2; genomes "second" and "third" by creatures 3 and 4.
    class GenomeMassEditTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The genomes have to be in place before the creatures, because each creature is added
            // with the id of its genome.
            _content._genomes = {createTwoGeneGenome("shared"), createTwoGeneGenome("second"), createTwoGeneGenome("third")};
            // Only the third genome contains a sensor, so an edit of a sensor field can fail there
            // while the first two genomes pass.
            _content._genomes[2]._genes[1]._nodes[0]._cellType = SensorGenomeDesc();
            for (int i = 0; i < 3; ++i) {
                addCreature(_content, _content._genomes[0]._id, {{float(i), 1}}, 0);
            }
            addCreature(_content, _content._genomes[1]._id, {{5, 5}}, 0);
            addCreature(_content, _content._genomes[2]._id, {{6, 6}}, 0);
        }

        GenomeFilter selectCreatures(std::vector<int> const& indices) const
        {
            GenomeFilter result;
            // The list must be set before ids are appended, since it is optional and accessed
            // through the arrow. A list that is set also differs from the default filter, which
            // selects everything.
            result.creatureIds = std::vector<uint64_t>();
            for (auto index : indices) {
                result.creatureIds->emplace_back(_content._creatures[index]._id);
            }
            return result;
        }

        ContentDesc _content;
    };
}

TEST_F(GenomeMassEditTest, editsThatChangeNothingLeaveTheContentAlone)
{
    auto const original = _content;
    // An empty filter selects all 5 creatures and 3 genomes. The stiffness is already 1.0, so the
    // edit finds 3 times 2 genes, 6 values in all, and changes none of them.
    auto result = GenomeMassEditService::get().apply(_content, {}, {setStiffness(1.0)});
    EXPECT_EQ(original, _content);
    EXPECT_EQ(5, result.numCreatures);
    EXPECT_EQ(3, result.numGenomes);
    EXPECT_EQ(0, result.numModifiedGenomes);
    // Without a modified genome there is nothing to show as an example, so the id stays unset.
    EXPECT_FALSE(result.exampleGenomeId.has_value());
    EXPECT_EQ(0, result.exampleChanges.numChanges);
    EXPECT_EQ(3, result.editStatistics.at(0).numGenomes);
    EXPECT_EQ(6, result.editStatistics.at(0).numFound);
    EXPECT_EQ(0, result.editStatistics.at(0).numChanged);
}

TEST_F(GenomeMassEditTest, aSharedGenomeIsCopiedForTheSelectedCreatures)
{
    auto const original = _content;
    // Creature 1 carries the same genome but is not selected. It must keep the original, so the
    // edit goes into a copy that creatures 0 and 2 are moved to.
    auto result = GenomeMassEditService::get().apply(_content, selectCreatures({0, 2}), {setStiffness(0.5)});

    EXPECT_EQ(1, result.numGenomes);
    EXPECT_EQ(2, result.numCreatures);
    EXPECT_EQ(1, result.numModifiedGenomes);
    EXPECT_EQ(1, result.numCopiedGenomes);
    // Three genomes plus one copy make four. The assertion stops the test before the last entry is
    // taken for the copy.
    ASSERT_EQ(4, _content._genomes.size());
    auto const& copy = _content._genomes.back();
    EXPECT_NE(original._genomes[0]._id, copy._id);
    EXPECT_FLOAT_EQ(0.5f, copy._genes[0]._stiffness);
    EXPECT_EQ(original._genomes[0], _content._genomes[0]);
    EXPECT_EQ(copy._id, _content._creatures[0]._genomeId);
    EXPECT_EQ(original._genomes[0]._id, _content._creatures[1]._genomeId);
    EXPECT_EQ(copy._id, _content._creatures[2]._genomeId);
    // The example refers to the edited copy and not to the genome it came from; the cell is the
    // first object, which belongs to creature 0.
    EXPECT_EQ(copy._id, result.exampleGenomeId);
    EXPECT_EQ(_content._objects[0]._id, result.exampleCellId);
    EXPECT_EQ(2, result.exampleChanges.numChanges);
    EXPECT_EQ("genes[0].stiffness", result.exampleChanges.examples.at(0).path);
}

TEST_F(GenomeMassEditTest, aGenomeCarriedOnlyBySelectedCreaturesIsEditedInPlace)
{
    auto const originalId = _content._genomes[0]._id;
    // All three carriers are selected, so nobody needs the old version: no copy is made and the
    // genome keeps its id.
    auto result = GenomeMassEditService::get().apply(_content, selectCreatures({0, 1, 2}), {setStiffness(0.5)});
    EXPECT_EQ(0, result.numCopiedGenomes);
    ASSERT_EQ(3, _content._genomes.size());
    EXPECT_EQ(originalId, _content._genomes[0]._id);
    EXPECT_FLOAT_EQ(0.5f, _content._genomes[0]._genes[1]._stiffness);
    EXPECT_EQ(originalId, result.exampleGenomeId);
}

TEST_F(GenomeMassEditTest, anEditFailingOnOneGenomeChangesNothing)
{
    auto const original = _content;
    GenomeEdit outOfRange = edit(GenomeEditLevel_Node, GenomeSetOperation{.path = JsonPath::parse("cellType.sensor.minRange"), .value = 2.5});
    // The stiffness edit is valid for all genomes, and the second edit fails only on the third.
    // The unchanged content therefore shows that nothing is written until the edits have succeeded
    // on every genome. The index in "edits[1]" counts from zero.
    auto message = getErrorMessage([&] { GenomeMassEditService::get().apply(_content, {}, {setStiffness(0.5), outOfRange}); });
    EXPECT_TRUE(message.starts_with("edits[1] on genome " + std::to_string(original._genomes[2]._id) + ": ")) << message;
    EXPECT_EQ(original, _content);
}

TEST_F(GenomeMassEditTest, aMalformedEditIsReportedWithItsIndexBeforeAnything)
{
    auto const original = _content;
    GenomeEdit badEdit = edit(GenomeEditLevel_Genome, GenomeRemoveGenesOperation{});
    // The message names no genome, unlike a failure while editing one: the level does not fit the
    // operation whatever the genome contains.
    EXPECT_EQ("edits[1]: Removing genes needs the level 'gene'.", getErrorMessage([&] {
                  GenomeMassEditService::get().apply(_content, {}, {setStiffness(0.5), badEdit});
              }));
    EXPECT_EQ(original, _content);

    GenomeFilter badFilter;
    // The bounds contradict each other, as 2 is greater than 1. Such a filter is an error and not
    // a selection that matches nothing.
    badFilter.minCells = 2;
    badFilter.maxCells = 1;
    EXPECT_EQ("The minimum number of cells must not be greater than the maximum.", getErrorMessage([&] {
                  GenomeMassEditService::get().apply(_content, badFilter, {setStiffness(0.5)});
              }));
}

TEST_F(GenomeMassEditTest, removingEveryGeneIsRefused)
{
    auto const original = _content;
    auto message = getErrorMessage([&] { GenomeMassEditService::get().apply(_content, {}, {edit(GenomeEditLevel_Gene, GenomeRemoveGenesOperation{})}); });
    EXPECT_EQ("The edits would remove all genes of genome " + std::to_string(original._genomes[0]._id) + ". Nothing was changed.", message);
    EXPECT_EQ(original, _content);

    // A genome that had no genes beforehand loses none, so the same edit is accepted. "no error"
    // is what getErrorMessage returns when nothing is thrown.
    _content._genomes[0]._genes.clear();
    GenomeFilter onlyEmpty;
    onlyEmpty.genomeIds = std::vector{_content._genomes[0]._id};
    EXPECT_EQ("no error", getErrorMessage([&] {
                  GenomeMassEditService::get().apply(_content, onlyEmpty, {edit(GenomeEditLevel_Gene, GenomeRemoveGenesOperation{})});
              }));
}

// The validation would turn an infinite angle into one that is not a number; such an edit is refused instead.
TEST_F(GenomeMassEditTest, anEditLeavingAValueNoGenomeCanHoldIsRefused)
{
    auto const original = _content;
    // As a double 1e39 is finite, but it exceeds the largest float of about 3.4e38, so a float
    // could hold it only as infinity.
    auto infiniteAngle = edit(GenomeEditLevel_Genome, GenomeSetOperation{.path = JsonPath::parse("frontAngle"), .value = 1e39});
    auto message = getErrorMessage([&] { GenomeMassEditService::get().apply(_content, {}, {infiniteAngle}); });
    EXPECT_EQ(
        "The edits would leave genome " + std::to_string(original._genomes[0]._id)
            + " with a value outside its range in 'frontAngle': it must be at most the largest float, 3.4028235e+38. Nothing was changed.",
        message);
    EXPECT_EQ(original, _content);
}

// A value just beyond its bound stays beyond it between the edits, so that it is refused although its nearest
// float is the bound, and a later edit in the same call can still bring it back.
TEST_F(GenomeMassEditTest, aValueJustBeyondItsBoundIsRefusedUnlessALaterEditBringsItBack)
{
    auto const original = _content;
    // Neighbouring floats just above 1 are about 1.2e-7 apart, so an excess of 1e-8 would vanish
    // in a conversion to float. The refusal shows that the range is checked on the more precise
    // value.
    auto message = getErrorMessage([&] { GenomeMassEditService::get().apply(_content, {}, {setStiffness(1.00000001)}); });
    EXPECT_EQ(
        "The edits would leave genome " + std::to_string(original._genomes[0]._id)
            + " with a value outside its range in 'genes[0].stiffness': it must be between 0 and 1. Nothing was changed.",
        message);
    EXPECT_EQ(original, _content);

    auto clampToOne = edit(GenomeEditLevel_Gene, GenomeClampOperation{.path = JsonPath::parse("stiffness"), .min = std::nullopt, .max = 1.0});
    // The order matters: the clamp runs second and lowers the value to exactly 1 before the final
    // range check. An unset minimum leaves the lower side open.
    GenomeMassEditService::get().apply(_content, {}, {setStiffness(1.00000001), clampToOne});
    EXPECT_EQ(1.0f, _content._genomes[0]._genes[0]._stiffness);
}

// A gene index within the range of its field but beyond the genes of its genome is refused, not moved.
TEST_F(GenomeMassEditTest, anEditLeavingAGeneIndexBeyondTheGenomeIsRefused)
{
    auto const original = _content;
    // Each genome has two genes, so only the indices 0 and 1 exist and 99 points past them.
    auto farGene = edit(GenomeEditLevel_Node, GenomeSetOperation{.path = JsonPath::parse("constructor.geneIndex"), .value = 99});
    auto message = getErrorMessage([&] { GenomeMassEditService::get().apply(_content, {}, {farGene}); });
    EXPECT_NE(std::string::npos, message.find(".constructor.geneIndex', but genome ")) << message;
    EXPECT_NE(std::string::npos, message.find("Nothing was changed.")) << message;
    EXPECT_EQ(original, _content);
}

TEST_F(GenomeMassEditTest, theValidationCorrectsEditedGenomes)
{
    // Unlike the refused values above, a distance of 3.0 is accepted and then lowered to 1.5 by
    // the validation. The genome counts as both modified and corrected.
    auto setDistance = edit(GenomeEditLevel_Gene, GenomeSetOperation{.path = JsonPath::parse("connectionDistance"), .value = 3.0});
    auto result = GenomeMassEditService::get().apply(_content, selectCreatures({3}), {setDistance});
    EXPECT_EQ(1, result.numCorrectedGenomes);
    EXPECT_EQ(1, result.numModifiedGenomes);
    EXPECT_FLOAT_EQ(1.5f, _content._genomes[1]._genes[0]._connectionDistance);
    ASSERT_EQ(2, result.exampleCorrections.numChanges);
    EXPECT_EQ("genes[0].connectionDistance", result.exampleCorrections.examples[0].path);
    // A correction starts from the value that the edit left, 3.0, and not from the one the genome
    // had before the call.
    EXPECT_EQ(3.0, result.exampleCorrections.examples[0].before->to_number<double>());
    EXPECT_EQ(1.5, result.exampleCorrections.examples[0].after->to_number<double>());
}

TEST_F(GenomeMassEditTest, newGenomeIssuesAreReported)
{
    // Without its constructor the root gene no longer reaches gene 1.
    auto removeConstructor = edit(GenomeEditLevel_Node, GenomeSetOperation{.path = JsonPath::parse("constructor"), .value = nullptr});
    // Restricts the edit to the nodes of the root gene. Setting null removes the constructor.
    removeConstructor.nodeFilter.genes.indices = std::vector{0};
    auto result = GenomeMassEditService::get().apply(_content, selectCreatures({3}), {removeConstructor});
    EXPECT_EQ(1, result.numGenomesWithNewIssues);
    EXPECT_EQ("gene 1: gene unreachable from the root gene", result.exampleIssue);

    // This call has to follow the first one. Gene 1 is still unreachable in the content, but it
    // was so before this edit, and only issues that the edit itself brings in are counted.
    auto reorderOnly = GenomeMassEditService::get().apply(_content, selectCreatures({3}), {setStiffness(0.7)});
    EXPECT_EQ(1, reorderOnly.numModifiedGenomes);
    EXPECT_EQ(0, reorderOnly.numGenomesWithNewIssues);
    EXPECT_FALSE(reorderOnly.exampleIssue.has_value());
}

TEST(GenomeChangesTest, reportsTheDifferencesWithTheirPaths)
{
    auto before = createTwoGeneGenome("a");
    before._genes[0]._nodes.resize(4);
    EXPECT_EQ(0, describeChanges(before, before).numChanges);

    auto after = before;
    // The changed id is deliberately not among the three expected differences: describeChanges
    // does not report it.
    after._id = before._id + 1;
    after._genes[0]._nodes[3]._color = 4;
    after._genes[1]._nodes[0]._color = 5;
    after._genes[1]._name = "renamed";
    auto changes = describeChanges(before, after);
    ASSERT_EQ(3, changes.numChanges);
    EXPECT_EQ("genes[0].nodes[3].color", changes.examples[0].path);
    // Within a gene its own fields come before its nodes, so the name precedes the colour of node
    // 0 although it was changed later.
    EXPECT_EQ("genes[1].name", changes.examples[1].path);
    EXPECT_EQ(boost::json::value("renamed"), changes.examples[1].after);
    EXPECT_EQ(boost::json::value("arm"), changes.examples[1].before);
    EXPECT_EQ("genes[1].nodes[0].color", changes.examples[2].path);

    auto resized = before;
    resized._genes[0]._nodes.emplace_back();
    changes = describeChanges(before, resized);
    // A list of a different length gives one entry with both sizes, here 4 and 5, and the fields
    // of the added node are not listed separately.
    ASSERT_EQ(1, changes.numChanges);
    EXPECT_TRUE(changes.examples[0].isResize);
    EXPECT_EQ("genes[0].nodes", changes.examples[0].path);
    EXPECT_EQ(4, changes.examples[0].entriesBefore);
    EXPECT_EQ(5, changes.examples[0].entriesAfter);
}

TEST(GenomeChangesTest, keepsTheFirstTwentyAndCountsAll)
{
    auto before = createGenome("", {createGene("", std::vector<NodeDesc>(25))});
    auto after = before;
    for (auto& node : after._genes[0]._nodes) {
        node._color = 3;
    }
    auto changes = describeChanges(before, after);
    // The count goes on after the examples are full: of 25 changed nodes, those with the indices 0
    // to 19 are kept as examples.
    EXPECT_EQ(25, changes.numChanges);
    ASSERT_EQ(20, changes.examples.size());
    EXPECT_EQ("genes[0].nodes[19].color", changes.examples.back().path);
}

TEST(GenomeChangesTest, membersAddedAndRemovedAreReportedAfterTheCommonOnes)
{
    GenomeChanges changes;
    // The members of the second document come first, in its own order, followed by those that only
    // the first one has. That gives "d", "c" and then "b"; "a" is left out because 1 and 1.0 are
    // equal. The arrays under "c" have the same length, so the difference is reported at the
    // element, "x.c[0]". An added member has no value before, a removed one none after.
    collectChanges(parse(R"({"a": 1, "b": 2, "c": [1]})"), parse(R"({"d": 4, "a": 1.0, "c": [2]})"), "x", changes);
    ASSERT_EQ(3, changes.numChanges);
    EXPECT_EQ("x.d", changes.examples[0].path);
    EXPECT_FALSE(changes.examples[0].before.has_value());
    EXPECT_EQ("x.c[0]", changes.examples[1].path);
    EXPECT_EQ("x.b", changes.examples[2].path);
    EXPECT_FALSE(changes.examples[2].after.has_value());
}
