/*
 * Checks the texts, colours and default values that the genome editor shows against fixed
 * expectations. Small builders put together a genome of one gene and hand-made issues, so a text
 * can be tested without the analysis that would find the issue. Several tests walk a table of
 * cases, in which each row holds its input next to the expected result. The fixture adds nothing
 * to GuiTest, and every test builds its own data, so no test depends on what another one left
 * behind.
 */
#include <array>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Gui/GenomeEditor/CellTypeDefaults.h"
#include "Gui/GenomeEditor/ChangeColorDialog.h"
#include "Gui/GenomeEditor/GenomeEditorIcons.h"
#include "Gui/GenomeEditor/GenomeIssueTexts.h"
#include "Gui/GenomeEditor/LineageTabColor.h"
#include "Gui/GenomeEditor/SignalChannelLabels.h"
#include "GuiTestHarness.h"

namespace
{
    // All nodes go into a single gene, so cellTypes[i] becomes node i of gene 0. The flag makes
    // the explanation of a void boundary node longer by the sentence on meta-mutations.
    GenomeDesc genomeWithNodes(std::vector<CellTypeGenomeDesc> const& cellTypes, bool applyMetaMutations = false)
    {
        GenomeDesc result;
        result._applyMetaMutations = applyMetaMutations;
        GeneDesc gene;
        for (auto const& cellType : cellTypes) {
            NodeDesc node;
            node._cellType = cellType;
            gene._nodes.push_back(node);
        }
        result._genes.push_back(gene);
        return result;
    }

    // Sets only the type and the node. The other fields keep their defaults, and expected texts
    // below rely on them, such as "gene 0" in the first tooltip heading.
    GenomeIssue issueOf(GenomeIssueType type, std::optional<int> nodeIndex = std::nullopt)
    {
        GenomeIssue result;
        result._type = type;
        result._nodeIndex = nodeIndex;
        return result;
    }

    // Takes the issue by value, so the caller's original stays a cause. The causing index marks an
    // issue as a consequence: it gets the arrow instead of the warning sign and yields to a cause
    // when the most severe issue is chosen.
    GenomeIssue consequence(GenomeIssue issue)
    {
        issue._causingIssueIndex = 0;
        return issue;
    }
}

// The colours come from the GUI style, so the texts are checked with a running style.
class GenomeTextsTests : public GuiTest
{};

TEST_F(GenomeTextsTests, issueDescriptionsNameCauseExplanationAndCorrection)
{
    auto base = CellTypeGenomeDesc(BaseGenomeDesc());
    auto voidNode = CellTypeGenomeDesc(VoidGenomeDesc());
    // Begins with a space because it follows the normal explanation. Only the second case sets the
    // flag. The first case ends with the plain sentence, so its ends_with check also shows that
    // nothing is appended without the flag.
    auto meta = " Meta-mutations may change the structural mutation rates, which decide whether the node gets a random cell type or the gene is removed.";

    // The wording depends on what the genome holds at the listed nodes. Nodes {3, 4, 5} are
    // ordinary nodes behind void node 2, so the text names node 2 as the cause. With {4} the
    // listed node is void itself, so it is the one described as cut off. The gene flag changes
    // only the correction.
    auto cutOff = [](std::vector<int32_t> nodes, bool removesGene = false) {
        auto issue = issueOf(GenomeIssueType_NodesCutOffFromLastNode);
        issue._nodeIndices = nodes;
        issue._geneRemoved = removesGene;
        return issue;
    };
    // Node 0 of the genome used with this issue has no constructor, so there is no target gene to
    // name and the text shows "gene ?". The three indices become a list with "and" before the last
    // one: 0, 2 and 3.
    auto separation = issueOf(GenomeIssueType_TooManyGenesWithSeparation, 0);
    separation._separationGeneIndices = {0, 2, 3};
    // The genes of the cycle appear in the given order, joined by arrows. The first gene is not
    // repeated at the end, so {1, 2} gives gene 1, arrow, gene 2.
    auto cycle = issueOf(GenomeIssueType_CycleAvoidingRootGene, 0);
    cycle._cycleGeneIndices = {1, 2};

    // Cause and correction are compared in full, the explanation only by its end. A change in the
    // first part of an explanation is therefore not noticed here.
    struct Case
    {
        GenomeIssue issue;
        GenomeDesc genome;
        std::string cause;
        std::string explanationEnd;
        std::string correction;
    };
    std::vector<Case> cases = {
        {issueOf(GenomeIssueType_VoidNodeAtGeneBoundary, 0),
         genomeWithNodes({voidNode, base}),
         "The first node is void.",
         "The first and the last node of a gene must not be void.",
         "The node gets a random cell type."},
        {issueOf(GenomeIssueType_VoidNodeAtGeneBoundary, 3),
         genomeWithNodes({base, base, base, voidNode}, true),
         "The last node is void.",
         meta,
         "The node gets a random cell type."},
        {cutOff({3, 4, 5}),
         genomeWithNodes({base, base, voidNode, base, base, base, base}),
         "Void node 2 cuts nodes 3-5 off from the last node.",
         "the whole gene is lost.",
         "Nodes 3-5 become void."},
        {cutOff({4}),
         genomeWithNodes({base, base, base, base, voidNode, base}),
         "Void node 4 is cut off from the last node.",
         "lost.",
         "Their constructors are turned off."},
        {cutOff({4}, true),
         genomeWithNodes({base, base, base, base, voidNode, base}),
         "Void node 4 is cut off from the last node.",
         "lost.",
         "The gene is removed."},
        {separation,
         genomeWithNodes({base}),
         "Constructs gene ? with separation in addition to genes 0, 2 and 3.",
         "starting at the root gene.",
         "Separation is turned off, so gene ? becomes part of the same creature."},
        {cycle,
         genomeWithNodes({base}),
         std::string("Closes the cycle gene 1 ") + GenomeEditorIcons::ArrowRight + " gene 2.",
         "within the same creature.",
         "The constructor is turned off."},
        {issueOf(GenomeIssueType_ConstructsRemovedGene, 0),
         genomeWithNodes({base}),
         "Constructs gene 0, which is removed.",
         "another warning.",
         "The constructor is turned off."},
        {consequence(issueOf(GenomeIssueType_GeneUnreachableFromRoot)),
         genomeWithNodes({base}),
         "Becomes unreachable from the root gene.",
         "to this gene.",
         "The gene is removed."},
    };
    for (auto const& [issue, genome, cause, explanationEnd, correction] : cases) {
        auto description = getGenomeIssueDescription(issue, genome);
        EXPECT_EQ(cause, description._cause);
        EXPECT_TRUE(description._explanation.ends_with(explanationEnd)) << description._explanation;
        EXPECT_EQ(correction, description._correction) << cause;
    }
    EXPECT_EQ("Nodes cut off from last node", getGenomeIssueDescription(cutOff({4}), cases[3].genome)._title);
}

TEST_F(GenomeTextsTests, tooltipsJoinOneParagraphPerIssueAndTheMostSevereIsTheFirstWarning)
{
    auto genome = genomeWithNodes({VoidGenomeDesc(), BaseGenomeDesc()});
    auto warning = issueOf(GenomeIssueType_VoidNodeAtGeneBoundary, 0);
    auto follower = consequence(issueOf(GenomeIssueType_GeneUnreachableFromRoot));
    // The second heading names gene 2 and no node, because the follower has no node index. The
    // first heading names both gene and node.
    follower._geneIndex = 2;

    // Each paragraph has three lines: heading, cause with explanation, and correction. An empty
    // line parts the paragraphs and nothing follows the last one. The whole string is compared, so
    // even an extra line break would fail.
    auto text = getGenomeIssuesText({warning, follower}, genome);
    EXPECT_EQ(
        std::string(GenomeEditorIcons::Warning)
            + " Void node at gene boundary (gene 0, node 0)\nThe first node is void. The first and the last node of a gene must not be void.\n"
              "Correction in the genome of offspring: The node gets a random cell type.\n\n"
            + GenomeEditorIcons::ArrowRight
            + " Gene unreachable from root (gene 2)\nBecomes unreachable from the root gene. Another correction removes the last chain of "
              "constructors that leads from the root gene to this gene.\nCorrection in the genome of offspring: The gene is removed.",
        text);
    EXPECT_EQ("", getGenomeIssuesText({}, genome));

    EXPECT_FALSE(getMostSevereGenomeIssue({}));
    // A cause wins even if a consequence comes before it in the list. If there are only
    // consequences, as in the next check, the first of them is returned. An empty list gives no
    // value.
    EXPECT_EQ(warning, getMostSevereGenomeIssue({follower, warning, warning}));
    EXPECT_EQ(follower, getMostSevereGenomeIssue({follower, consequence(warning)}));

    EXPECT_EQ("node 7", getNodesText({7}));
    // Consecutive numbers shrink to a range: 1, 2 gives 1-2, then 4, 5, 6 gives 4-6, and 9 stays
    // alone. The list is not sorted first, so the descending 2, 1 forms no range and keeps its
    // order. A single node takes the singular word.
    EXPECT_EQ("nodes 1-2, 4-6, 9", getNodesText({1, 2, 4, 5, 6, 9}));
    EXPECT_EQ("nodes 2, 1", getNodesText({2, 1}));
}

TEST_F(GenomeTextsTests, signalChannelLabelsFollowCellTypeModeMaskAndConstructor)
{
    using Labels = std::vector<SignalChannelLabel>;
    // A label is a channel number with two texts: "trigger" stands in the first, "success" in the
    // second. Channels without a text are left out, and a cell with nothing to show, such as the
    // defender, gives no module at all.
    struct Case
    {
        SignalChannelLabelSource source;
        std::vector<CellFunctionModule> modules;
    };
    // Mask 0b101 has bits 0 and 2 set, so the storage mode puts "restored" on channels 0 and 2.
    // With mask 0 the recorder still labels channel 0, because "read / write" does not come from
    // the mask, while the delay mode is left with no label.
    std::vector<Case> cases = {
        {{._cellType = CellType_Defender}, {}},
        {{._cellType = CellType_Depot, ._hasConstructor = true}, {{"Depot", Labels{{0, "transfer", ""}}}, {"Constr", Labels{{4, "", "success"}}}}},
        {{._cellType = CellType_Depot, ._hasConstructor = true, ._constructorNeedsTrigger = true},
         {{"Depot", Labels{{0, "transfer", ""}}}, {"Constr", Labels{{0, "trigger", ""}, {4, "", "success"}}}}},
        {{._cellType = CellType_Memory, ._memoryMode = MemoryMode_SignalDelay, ._memoryChannelMask = 0}, {}},
        {{._cellType = CellType_Memory, ._memoryMode = MemoryMode_SignalRecorder, ._memoryChannelMask = 0}, {{"Memory", Labels{{0, "read / write", ""}}}}},
        {{._cellType = CellType_Memory, ._memoryMode = MemoryMode_SignalStorage, ._memoryChannelMask = 0b101},
         {{"Memory", Labels{{0, "read / write", "restored"}, {2, "", "restored"}}}}},
        {{._cellType = CellType_Muscle, ._muscleMode = MuscleMode_ManualBending}, {{"Muscle", Labels{{0, "activation", ""}}}}},
        {{._cellType = CellType_Muscle, ._muscleMode = MuscleMode_AutoBending}, {{"Muscle", Labels{{0, "activation", ""}, {1, "angle", ""}}}}},
        {{._cellType = CellType_Communicator, ._communicatorMode = CommunicatorMode_Receiver}, {{"Comm", Labels{{1, "", "angle"}, {3, "", "distance"}}}}},
    };
    for (auto const& [source, modules] : cases) {
        EXPECT_EQ(modules, getSignalChannelLabels(source)) << source._cellType;
    }

    // A node of a genome and a cell are described by different types, yet their labels must agree.
    // Both sides get the same mode and mask and a constructor without an automatic interval.
    MemoryGenomeDesc memoryGenome;
    memoryGenome._mode = SignalStorageGenomeDesc();
    memoryGenome._channelBitMask = 0b101;
    NodeDesc memoryNode;
    memoryNode._cellType = memoryGenome;
    memoryNode._constructor = ConstructorGenomeDesc();
    memoryNode._constructor->_autoTriggerInterval.reset();
    MemoryDesc memory;
    memory._mode = SignalStorageDesc();
    memory._channelBitMask = 0b101;
    CellDesc memoryCell;
    memoryCell._cellType = memory;
    memoryCell._constructor = ConstructorDesc();
    memoryCell._constructor->_autoTriggerInterval.reset();
    EXPECT_EQ(getSignalChannelLabelsOfNode(memoryNode), getSignalChannelLabelsOfCell(memoryCell));
    // Two empty lists would be equal as well. The count makes sure that the memory and the
    // constructor module are both present.
    EXPECT_EQ(2u, getSignalChannelLabelsOfNode(memoryNode).size());
}

TEST_F(GenomeTextsTests, lineageColoursOfTabsAreFixedPerId)
{
    struct Case
    {
        int colorKey;
        std::array<int, 3> rgb;
    };
    for (auto const& [colorKey, rgb] : std::vector<Case>{{0, {153, 46, 46}}, {1, {11, 170, 147}}, {2, {162, 20, 62}}, {-1, {38, 143, 161}}}) {
        auto color = getLineageTabColor(colorKey);
        // Adding 0.5 before the cast rounds to the nearest integer. Without it a component for 46
        // could come back as 45.999 and be cut to 45. The key -1 is accepted too and has a colour
        // of its own.
        EXPECT_EQ(rgb, (std::array<int, 3>{int(color.x * 255 + 0.5f), int(color.y * 255 + 0.5f), int(color.z * 255 + 0.5f)})) << colorKey;
        EXPECT_EQ(1.0f, color.w);
    }
}

TEST_F(GenomeTextsTests, chosenCellTypesAndModesStartWithTheirDefaults)
{
    EXPECT_EQ(CellTypeGenomeDesc(AttackerGenomeDesc{._mode = AttackCreatureGenomeDesc()}), createDefaultCellType(CellType_Attacker));
    EXPECT_EQ(CellTypeGenomeDesc(ReconnectorGenomeDesc{._mode = ReconnectCreatureGenomeDesc()}), createDefaultCellType(CellType_Reconnector));
    // std::get throws if the variant holds another type, so a wrong default fails the test before
    // its fields are compared.
    auto sensor = std::get<SensorGenomeDesc>(createDefaultCellType(CellType_Sensor));
    EXPECT_EQ(SensorMode_DetectCreature, sensor.getMode());
    EXPECT_EQ(255, sensor._maxRange);
    auto memory = std::get<MemoryGenomeDesc>(createDefaultCellType(CellType_Memory));
    EXPECT_EQ(65535, memory._channelBitMask);
    EXPECT_EQ(10, std::get<SignalDelayGenomeDesc>(memory._mode)._delay);
    EXPECT_EQ(MemoryModeGenomeDesc(SignalIntegratorGenomeDesc()), createDefaultMemoryMode(MemoryMode_SignalIntegrator));
    EXPECT_EQ(MuscleModeGenomeDesc(AutoCrawlingGenomeDesc()), createDefaultMuscleMode(MuscleMode_AutoCrawling));
    // The number of a cell type must equal the position of its description in the variant. A type
    // inserted into only one of the two orders would shift those after it and fail here.
    for (int cellType = 0; cellType < CellType_Count; ++cellType) {
        EXPECT_EQ(cellType, static_cast<int>(createDefaultCellType(cellType).index()));
    }
    try {
        // The invalid mode must end in a failed CHECK, which throws. FAIL is reached only if
        // nothing was thrown. It records the failure and returns, so the catch block below does
        // not run for it.
        createDefaultSensorMode(4);
        FAIL() << "a mode beyond the list must fail";
    } catch (KivoException const& exception) {
        EXPECT_STREQ("CHECK failed with expression: false", exception.what());
    }
}

TEST_F(GenomeTextsTests, recolouringChangesOnlyNodesOfTheSourceColourInTheChosenGenes)
{
    // Each inner list is one gene and each number the colour of one node, so a case shows all
    // colours of the genome at a glance.
    auto genomeOfColors = [](std::vector<std::vector<int>> const& colorsPerGene) {
        GenomeDesc result;
        for (auto const& colors : colorsPerGene) {
            GeneDesc gene;
            for (auto color : colors) {
                NodeDesc node;
                node._color = color;
                gene._nodes.push_back(node);
            }
            result._genes.push_back(gene);
        }
        return result;
    };
    struct Case
    {
        std::optional<int> geneIndex;
        int source;
        int target;
        std::vector<std::vector<int>> expected;
    };
    // A gene index limits the change to that gene: with 2, the nodes of colour 3 in genes 0 and 1
    // stay as they are. Without an index all genes are covered. A source colour that does not
    // occur, such as 4, or a target equal to the source leaves the genome unchanged.
    for (auto const& [geneIndex, source, target, expected] : std::vector<Case>{
             {2, 3, 5, {{3, 1}, {3}, {5, 0, 5}}},
             {std::nullopt, 3, 5, {{5, 1}, {5}, {5, 0, 5}}},
             {std::nullopt, 4, 5, {{3, 1}, {3}, {3, 0, 3}}},
             {0, 3, 3, {{3, 1}, {3}, {3, 0, 3}}},
         }) {
        // recolorNodes works in place, so every case starts from a fresh genome.
        auto genome = genomeOfColors({{3, 1}, {3}, {3, 0, 3}});
        recolorNodes(genome, geneIndex, source, target);
        EXPECT_EQ(genomeOfColors(expected)._genes, genome._genes) << source << " to " << target;
    }
}
