/*
 * Drives the neural net editor with simulated clicks and keys and checks both the drawn texts and
 * the edited net. The fixture owns the net, the modules and the live data; showEditor installs a
 * function that hands them to the editor in every frame, so a test can change them between frames
 * and clicks write back into the net. Positions to click are derived from the rectangles of drawn
 * labels, so a frame must have been drawn before a label can be found.
 */
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "Data/Description/NeuralNetGenomeDesc.h"
#include "Gui/GenomeViews/GenomeViewIcons.h"
#include "Gui/GenomeViews/NeuralNetEditorWidget.h"
#include "GuiTestHarness.h"

// gtest constructs a new fixture for each test, so the net and the editor start afresh every time.
class NeuralNetEditorTests : public GuiTest
{
protected:
    void TearDown() override
    {
        // The installed function captures this, so it is removed before the base class tears down.
        setContent({});
        GuiTest::TearDown();
    }

    // The editor alone in a window of the given width; with fixedHeight a text follows it.
    void showEditor(float width = WindowWidth, bool fixedHeight = false)
    {
        // Width and height mode are captured by value because the function runs in later frames,
        // after showEditor has returned. The data members are reached through this and therefore
        // read anew in each frame.
        setContent([this, width, fixedHeight] {
            ImGui::SetNextWindowPos({0, 0});
            ImGui::SetNextWindowSize({width, static_cast<float>(WindowHeight)});
            ImGui::Begin("Owner", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
            _editor->process(net._weights, net._biases, net._activationFunctions, net._connectionWeights, modules, liveData, fixedHeight);
            if (fixedHeight) {
                ImGui::Text("Below the editor");
            }
            ImGui::End();
        });
        // ImGui takes some sizes from the frame before, so the layout needs a few frames to
        // settle.
        runFrames(3);
    }

    // The card names the selected connection by both labels with only the arrow between them,
    // which is how the tests tell what is selected.
    static std::string cardHeader(std::string const& input, std::string const& output) { return input + GenomeViewIcons::ArrowRight + output; }

    // Input nodes lie 10 pixels right of their right-aligned labels, output nodes 10 pixels left of theirs.
    void clickInputNode(std::string const& label)
    {
        auto rect = drawnText().find(label);
        // A failed ASSERT leaves only this helper; the calling test goes on without the click.
        ASSERT_TRUE(rect) << drawnText().describe();
        clickAt({rect->second.x + 10, (rect->first.y + rect->second.y) / 2});
    }
    void clickOutputNode(std::string const& label)
    {
        auto rect = drawnText().find(label);
        ASSERT_TRUE(rect) << drawnText().describe();
        clickAt({rect->first.x - 10, (rect->first.y + rect->second.y) / 2});
    }

    NeuralNetGenomeDesc net;
    std::vector<CellFunctionModule> modules;
    // Left empty, it stands for no live cell.
    std::optional<_NeuralNetEditorWidget::LiveData> liveData;
    NeuralNetEditorWidget _editor = _NeuralNetEditorWidget::create();
};

TEST_F(NeuralNetEditorTests, clickedNodesSelectTheConnectionThatTheCardEdits)
{
    showEditor();
    // Before any click the connection from input 0 to output 0 is selected.
    EXPECT_TRUE(drawnText().contains(cardHeader("In 0", "Out 0"))) << drawnText().describe();

    // Each click picks one end of the connection, and the second must keep the end picked by the
    // first.
    clickInputNode("Attacked");
    clickOutputNode("Out 5");
    EXPECT_TRUE(drawnText().contains(cardHeader("Attacked", "Out 5"))) << drawnText().describe();
}

TEST_F(NeuralNetEditorTests, editButtonsChangeTheNetButNeverTheConnectionWeightsAndPasteWaitsForCopy)
{
    // The values differ from each other, so a button that touched them would show in the last
    // comparison.
    net._connectionWeights = {0.5f, -0.25f, 0, 0, 0, 1};
    auto const connectionWeights = net._connectionWeights;
    showEditor();

    clickText("Randomize");
    EXPECT_NE(NeuralNetGenomeDesc()._weights, net._weights);
    auto const randomized = net;
    clickText("Paste");
    EXPECT_EQ(randomized, net) << "Paste without a copy does nothing";

    clickText("Copy");
    // Clearing after the copy gives Paste something to restore: the randomized state from before.
    clickText("Clear");
    EXPECT_EQ(std::vector<NeuralNetWeight>(192), net._weights);
    EXPECT_EQ(std::vector<ActivationFunction>(12, ActivationFunction_Identity), net._activationFunctions);
    clickText("Paste");
    EXPECT_EQ(randomized._weights, net._weights);
    EXPECT_EQ(randomized._biases, net._biases);
    EXPECT_EQ(randomized._activationFunctions, net._activationFunctions);

    clickText("Identity");
    // The weights of a default net are the identity, so a fresh net serves as the expected value.
    EXPECT_EQ(NeuralNetGenomeDesc()._weights, net._weights);
    EXPECT_EQ(connectionWeights, net._connectionWeights);
}

TEST_F(NeuralNetEditorTests, theCrossBesideAConnectionWeightSetsExactlyThatWeightToZero)
{
    net._connectionWeights = {0.5f, 0.75f, 0.25f, 0, 0, 0};
    showEditor();
    // Sliders show their value with two decimals, and only the second weight reads 0.75.
    auto slider = drawnText().find("0.75");
    ASSERT_TRUE(slider) << drawnText().describe();
    std::optional<ImVec2> cross;
    // Several weights can share a row, each with a cross. The x test passes over the crosses to
    // the left of the value, the two y tests those in other rows, and the search ends at the first
    // hit.
    for (auto const& [min, max] : drawnText().findAll(GenomeViewIcons::Close)) {
        if (min.x > slider->second.x && min.y < slider->second.y && max.y > slider->first.y) {
            cross = ImVec2{(min.x + max.x) / 2, (min.y + max.y) / 2};
            break;
        }
    }
    ASSERT_TRUE(cross) << drawnText().describe();
    clickAt(*cross);
    EXPECT_EQ((std::vector<float>{0.5f, 0, 0.25f, 0, 0, 0}), net._connectionWeights);
}

TEST_F(NeuralNetEditorTests, theCardEditsWeightBiasAndActivationFunctionOfTheSelectedConnection)
{
    showEditor();
    clickInputNode("In 2");
    clickOutputNode("Out 3");
    auto header = drawnText().find(cardHeader("In 2", "Out 3"));
    ASSERT_TRUE(header) << drawnText().describe();

    // The weight slider lies left of its cross and its "Weight" label; ctrl+click types a value.
    auto weightLabel = drawnText().find("Weight");
    ASSERT_TRUE(weightLabel);
    setModifiers(true);
    clickAt({weightLabel->first.x - 80, (weightLabel->first.y + weightLabel->second.y) / 2});
    // Released before typing, since ImGui does not take characters as text while ctrl is held.
    setModifiers(false);
    typeCharacters("1.99");
    pressKey(GLFW_KEY_ENTER);
    runFrames(2);
    // The index is 3 * 16 + 2 = 50; swapped ends would give 2 * 16 + 3 = 35. At 32 codes per unit,
    // 1.99 is 63.68 and rounds to 64.
    EXPECT_EQ(64, net._weights[3 * 16 + 2].getRaw()) << "1.99 is stored as code 64";

    // The six function buttons fill the row below the bias row, from the card's inner left edge.
    auto biasLabel = drawnText().find("Bias");
    ASSERT_TRUE(biasLabel);
    auto const& style = ImGui::GetStyle();
    // The header starts 9 pixels inside the card, which leaves 260 - 18 = 242 pixels for six
    // buttons and the five gaps between them. With a spacing of 8, a button would be (242 - 40) /
    // 6, about 33.7 pixels wide.
    auto left = header->first.x - 9;
    auto buttonWidth = (260.0f - 18 - 5 * style.ItemSpacing.x) / 6;
    // Half a frame height leads from the middle of the bias row to its lower edge, 14 more pixels
    // into the row of buttons.
    auto rowCenterY = (biasLabel->first.y + biasLabel->second.y) / 2 + ImGui::GetFrameHeight() / 2 + 14;
    // Counted from 0, button 4 is the fifth; half a button width more hits its middle.
    clickAt({left + 4 * (buttonWidth + style.ItemSpacing.x) + buttonWidth / 2, rowCenterY});
    EXPECT_EQ(ActivationFunction_Gaussian, net._activationFunctions[3]);
    // The selected input has number 2, so a function stored under the input instead of the output
    // would show here.
    EXPECT_EQ(ActivationFunction_Identity, net._activationFunctions[2]);
    runFrame();
    EXPECT_TRUE(drawnText().contains("gauss"));
}

TEST_F(NeuralNetEditorTests, theDialogEditsACopyThatOnlyAdoptWritesBack)
{
    showEditor();
    auto const original = net;
    _editor->openDialog();
    runFrames(3);
    ASSERT_TRUE(drawnText().contains("Neural network")) << drawnText().describe();
    clickText("Clear");
    EXPECT_EQ(original, net) << "the dialog edits its working copy";
    clickText("Cancel");
    runFrames(2);
    // Adopt is a button of the dialog, so its absence shows that Cancel closed it.
    EXPECT_FALSE(drawnText().contains("Adopt"));
    EXPECT_EQ(original, net);

    _editor->openDialog();
    runFrames(3);
    clickText("Clear");
    clickText("Adopt");
    runFrames(2);
    EXPECT_EQ(std::vector<NeuralNetWeight>(192), net._weights);
    EXPECT_EQ(original._connectionWeights, net._connectionWeights);
}

TEST_F(NeuralNetEditorTests, theCardFloatsBetweenTheBandsWhenThereIsRoomAndFollowsTheGraphOtherwise)
{
    showEditor();
    auto header = drawnText().find(cardHeader("In 0", "Out 0"));
    ASSERT_TRUE(header) << drawnText().describe();
    auto inputLabel = drawnText().find("In 7");
    auto outputLabel = drawnText().find("Out 7");
    EXPECT_GT(header->first.x, inputLabel->second.x);
    EXPECT_LT(header->second.x, outputLabel->first.x);

    // At 380 pixels the bands leave no room between them, so the card is expected below the last
    // telemetry label.
    showEditor(380);
    header = drawnText().find(cardHeader("In 0", "Out 0"));
    ASSERT_TRUE(header) << drawnText().describe();
    EXPECT_GT(header->first.y, drawnText().find("Velocity")->second.y);
}

TEST_F(NeuralNetEditorTests, onlyAGraphWiderThanANarrowEditorScrollsSideways)
{
    auto graphScrollsSideways = [] {
        // ImGui builds the name of a child window from its parent's name and its own, so only a
        // part is compared. The list also keeps windows of earlier frames; Active picks those in
        // use now.
        for (auto window : ImGui::GetCurrentContext()->Windows) {
            if (std::string(window->Name).find("/NeuralNetGraph") != std::string::npos && window->Active) {
                return window->ScrollbarX;
            }
        }
        ADD_FAILURE() << "no graph";
        return false;
    };
    modules = {CellFunctionModule{.name = "Sensor", .labels = {{0, "trigger", "found"}, {3, "", "distance"}}}};
    struct Case
    {
        float width;
        bool scrolls;
    };
    for (auto [width, scrolls] : {Case{WindowWidth, false}, Case{560, false}, Case{260, true}}) {
        showEditor(width);
        EXPECT_EQ(scrolls, graphScrollsSideways()) << "width " << width;
    }
}

TEST_F(NeuralNetEditorTests, liveValuesAppearBesideMemoryAndTelemetryInputsOnlyForALiveCell)
{
    showEditor();
    // Without live data none of these texts may appear, which also shows that nothing else draws
    // them and makes them usable as marks below.
    for (auto text : {"0.50", "12.5", "yes", "42"}) {
        EXPECT_FALSE(drawnText().contains(text)) << text;
    }
    // The expected texts follow from these values: memory and velocity with two decimals, energy
    // with one, age as a whole number, attacked as a word.
    liveData = _NeuralNetEditorWidget::LiveData{.memoryValues = {0.5f, -0.25f}, .energy = 12.5f, .attacked = true, .age = 42, .velocity = 0.3f};
    showEditor();
    for (auto text : {"0.50", "-0.25", "12.5", "yes", "42", "0.30"}) {
        EXPECT_TRUE(drawnText().contains(text)) << text << "\n" << drawnText().describe();
    }
    // Memory inputs count from 0, so the second value belongs to Mem 1. The vertical centres may
    // differ by 2 pixels.
    auto memory1 = drawnText().find("-0.25");
    EXPECT_NEAR(
        (drawnText().findAll("Mem 1").front().first.y + drawnText().findAll("Mem 1").front().second.y) / 2, (memory1->first.y + memory1->second.y) / 2, 2);
}

// 560 pixels: the card goes below the graph and the connection weights take two rows.
TEST_F(NeuralNetEditorTests, theFixedHeightHoldsTheWholeEditorInTheWideAndInTheNarrowLayout)
{
    modules = {
        CellFunctionModule{.name = "Sensor", .labels = {{0, "trigger", "found"}, {1, "", "angle"}, {2, "", "mass"}, {3, "", "distance"}}},
        CellFunctionModule{.name = "Constr", .labels = {{0, "trigger", ""}, {4, "", "success"}}},
    };
    for (float width : {static_cast<float>(WindowWidth), 560.0f}) {
        // The text after the editor starts where the reserved height ends, so anything reaching
        // below its upper edge would stick out of that height.
        showEditor(width, true);
        auto below = drawnText().find("Below the editor");
        ASSERT_TRUE(below) << "width " << width << "\n" << drawnText().describe();
        for (auto text : {"Velocity", "Mem 3", "Clear", "Paste"}) {
            auto shown = drawnText().find(text);
            ASSERT_TRUE(shown) << text << " at width " << width;
            EXPECT_LT(shown->second.y, below->first.y) << text << " at width " << width;
        }
        auto header = drawnText().find(cardHeader("In 0", "Out 0"));
        ASSERT_TRUE(header) << "width " << width;
        EXPECT_LT(header->second.y, below->first.y) << "width " << width;
    }
}

TEST_F(NeuralNetEditorTests, bandsAndModuleCardsShowTheirWholeLabels)
{
    modules = {
        CellFunctionModule{.name = "Sensor", .labels = {{0, "trigger", "found"}, {3, "", "distance"}}},
        CellFunctionModule{.name = "Constr", .labels = {{0, "trigger", ""}, {4, "", "success"}}},
    };
    showEditor();
    auto drawn = drawnText().describe();
    // Turned texts are laid out where no glyph is clipped away before turning.
    for (auto text : {"INCOMING", "MEMORY", "TELEMETRY", "OUTGOING", "Sensor", "Constr"}) {
        EXPECT_NE(std::string::npos, drawn.find(text)) << text << "\n" << drawn;
    }
    for (auto text : {"found", "distance", "success"}) {
        EXPECT_TRUE(drawnText().contains(text)) << text;
    }
    // The 4 in the module's entry is the output number, and its last text stands to the right of
    // that output's label.
    EXPECT_GT(drawnText().find("success")->first.x, drawnText().find("Out 4")->second.x);
}
