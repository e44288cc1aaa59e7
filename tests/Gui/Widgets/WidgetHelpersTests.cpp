/*
 * Checks the helpers around the widgets: help texts, the memory of seen resources, slider texts,
 * toolbar layout, the preview's coordinate mapping and the flow layout. Most tests call a helper
 * directly and compare its result, while the overflow menu and the flow layout are exercised by
 * drawing frames. Expected sizes are built from the style service's scale, so they do not depend
 * on the display's scaling. The test for seen resources plays several program runs with separate
 * objects that are connected only through the global settings.
 */
#include <chrono>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Base/StringHelper.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/FlowTableLayout.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Widgets/LastSessionBrowserData.h"
#include "Gui/Widgets/PreviewViewport.h"
#include "WidgetsTest.h"

namespace
{
    auto constexpr OptionGlyph = "\uF054";
    // Has to match the key under which LastSessionBrowserData stores its list. Otherwise the test
    // would clear and count an unrelated setting.
    auto constexpr SeenResourcesKey = "windows.browser.last session.simulation ids";

    // The age is turned into a timestamp relative to now, so the results do not depend on the date
    // of the run. Two resources with the same id but different ages have different timestamps.
    std::shared_ptr<_NetworkResourceRawTO> makeResource(std::string const& id, std::chrono::hours age)
    {
        auto result = std::make_shared<_NetworkResourceRawTO>();
        result->id = id;
        result->timestamp = StringHelper::formatUtcTimestamp(std::chrono::system_clock::now() - age);
        return result;
    }

    class WidgetHelpersTests : public WidgetsTest
    {};
}

// A plain TEST is enough, since reading the table needs no window.
TEST(HelpTextTableTests, optionListsUseTheChevronGlyphAndOtherTextsArePlainAscii)
{
    // The ids whose text lists options. The loop below checks both directions, so an id that gains
    // or loses such a list must be added or removed here.
    std::vector<HelpTextId> const withOptions = {
        HelpTextId::ObjectType,
        HelpTextId::CellState,
        HelpTextId::CellFunction,
        HelpTextId::ConstructorEnergyProvision,
        HelpTextId::SensorMode,
        HelpTextId::SensorLineageRestriction,
        HelpTextId::GeneratorSignalShape,
        HelpTextId::AttackerMode,
        HelpTextId::MuscleMode,
        HelpTextId::DefenderMode,
        HelpTextId::ReconnectorMode,
        HelpTextId::ReconnectorLineageRestriction,
        HelpTextId::DetonatorState,
        HelpTextId::MemoryMode,
        HelpTextId::CommunicatorMode,
        HelpTextId::CommunicatorLineageRestriction};
    // Walks all values from 0 to SpawningPointGenomeList, which is taken to be the last id. An id
    // appended after it is covered only once this bound is moved.
    for (uint32_t index = 0; index <= static_cast<uint32_t>(HelpTextId::SpawningPointGenomeList); ++index) {
        auto const id = static_cast<HelpTextId>(index);
        auto text = getTooltipText(id);
        EXPECT_FALSE(text.empty()) << index;
        auto isOptionList = std::find(withOptions.begin(), withOptions.end(), id) != withOptions.end();
        // An option starts on a new line with the glyph and a space. A listed id without this
        // marker fails, and so does an unlisted id that has it.
        EXPECT_EQ(isOptionList, text.find(std::string("\n") + OptionGlyph + " ") != std::string::npos) << index;
        if (!isOptionList) {
            // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass the
            // comparison with 128. The cast prevents that.
            EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; })) << index;
        }
    }
    // An id behind the end of the table throws instead of giving an empty text. The number has to
    // be raised if the table ever grows past it.
    EXPECT_THROW(getTooltipText(static_cast<HelpTextId>(162)), std::out_of_range);
}

TEST(HelpTextTableTests, eachNamedIdReadsTheTextOfItsField)
{
    // The first and last id of each group of the table, so that a name out of step with the table shows.
    std::vector<std::pair<HelpTextId, std::string>> const cases = {
        {HelpTextId::ObjectId, "Unique 64 bit id of the object. It is assigned by the simulation and cannot be changed."},
        {HelpTextId::ConnectionReferenceAngle, "Reference angle between this connection and the previous one."},
        {HelpTextId::EnergyParticleId, "Unique 64 bit id of the energy particle."},
        {HelpTextId::FreeCellAge, "Age of the free cell in time steps."},
        {HelpTextId::CellUsableEnergy, "Energy that keeps the cell alive"},
        {HelpTextId::CellConstructor, "If enabled, the cell can build other cells specified by a gene."},
        {HelpTextId::GenomeName, "Name of the genome."},
        {HelpTextId::MutationRatesEditor, "Opens the editor for all mutation rates."},
        {HelpTextId::GeneName, "Name of the gene."},
        {HelpTextId::GeneHomogeneousCellType, "When active, all nodes of the gene have the same cell type."},
        {HelpTextId::MutationWeightProbability, "Probability per node and connection that the weight"},
        {HelpTextId::MutationWeightDeviation, "Standard deviation of the Gaussian change of the connection weight. The result is limited to [-2, 2]."},
        {HelpTextId::MutationConstructorOnOff, "Probability that the constructor of the node is switched on or off."},
        {HelpTextId::NodeAngle, "Angle of the cell built from the node"},
        {HelpTextId::NodeConstructorGene, "Whether the node holds a constructor"},
        {HelpTextId::ConstructorAutoTriggerInterval, "If set, the constructor triggers itself"},
        {HelpTextId::ConstructorGeneIndex, "Index of the gene that the constructor builds."},
        {HelpTextId::DepotCapacity, "Maximum usable energy that the depot can store."},
        {HelpTextId::DetonatorCountdown, "Number of cycles until the explosion after the trigger. One cycle comprises 6 time steps."},
        {HelpTextId::CommunicatorLineageRestriction, "Restricts the reception to the relationship with the own creature."},
        {HelpTextId::SignalChannelValue, "Value of the signal channel."},
        {HelpTextId::NeighborSignalWeights, "Weights with which the signals of the neighbouring cells"},
        {HelpTextId::CreatureId, "Unique 64 bit id of the creature."},
        {HelpTextId::CreatureOpenGenome, "Opens the genome of the creature in the genome editor."},
        {HelpTextId::SpawningPointId, "Unique 64 bit id of the spawning point."},
        {HelpTextId::SpawningPointGenomeList, "The spawning point builds each creature from a randomly chosen genome of this list."},
    };
    for (auto const& [id, expectedStart] : cases) {
        // Only the start of a text is compared, so a long text can be given by its first words. A
        // text shorter than expected gives a shorter substring and fails the comparison.
        EXPECT_EQ(expectedStart, getTooltipText(id).substr(0, expectedStart.size())) << static_cast<uint32_t>(id);
    }
}

TEST_F(WidgetHelpersTests, seenResourcesAreNewOnAFirstRunWhenRecentAndAfterwardsWhenUnseenOrChanged)
{
    // An empty list is what makes the next load a first run. Keys left by an earlier test would
    // turn it into a later one.
    GlobalSettings::get().setStringVector(SeenResourcesKey, {});
    auto recent = makeResource("recent", std::chrono::hours(1));
    auto old = makeResource("old", std::chrono::hours(100));

    LastSessionBrowserData firstRun;
    firstRun.load();
    // Without any stored keys the age alone decides: 1 hour is below the limit of 72 hours and 100
    // hours is above it.
    EXPECT_TRUE(firstRun.isNew(*recent));
    EXPECT_FALSE(firstRun.isNew(*old));
    // Stores the keys of both resources, so the next object no longer sees a first run.
    firstRun.save({recent, old});

    LastSessionBrowserData secondRun;
    secondRun.load();
    // The same id with another timestamp. At 90 hours it is still older than the limit, so it can
    // count as new only because its key changed.
    auto oldChanged = makeResource("old", std::chrono::hours(90));
    // Far older than the limit as well, so only the missing key makes it new.
    auto unseen = makeResource("unseen", std::chrono::hours(200));
    EXPECT_TRUE(secondRun.isNew(*recent)) << "seen before but still younger than 72 hours";
    EXPECT_FALSE(secondRun.isNew(*old));
    EXPECT_TRUE(secondRun.isNew(*oldChanged)) << "a changed resource has a new key";
    EXPECT_TRUE(secondRun.isNew(*unseen));
    secondRun.markSeen(*unseen);
    // No resources are passed, so what is written in addition to the stored keys comes from
    // markSeen.
    secondRun.save({});

    LastSessionBrowserData thirdRun;
    thirdRun.load();
    EXPECT_FALSE(thirdRun.isNew(*unseen)) << "marked as seen in the run before";
    // The keys are those of recent, old and unseen. The changed resource was only queried, so it
    // has none.
    EXPECT_EQ(3, GlobalSettings::get().getStringVector(SeenResourcesKey, {}).size()) << "keys are never removed";
}

TEST_F(WidgetHelpersTests, sliderTextsShowInfinityAndLargeValuesWithSeparators)
{
    struct Case
    {
        float value;
        std::string format;
        bool infinity;
        bool forSlider;
        std::string expected;
    };
    // The largest float stands for infinity, but only if the infinity flag is set; without it the
    // value is written out as a number.
    auto const largest = std::numeric_limits<float>::max();
    // For a slider, a small value returns the format itself, so 999.5 gives "%.2f" for the slider
    // to apply, while 12345 returns finished text with separators. Such text keeps the precision
    // but not the unit: "%.1f m" turns -12345 into "-12,345.0". A format without a precision gets
    // three decimals, as "%d" shows with 1500.
    for (auto const& [value, format, infinity, forSlider, expected] : std::vector<Case>{
             {largest, "%.3f", true, true, "Infinity"},
             {largest, "%.1f", false, false, StringHelper::formatDecimal(largest, 1)},
             {999.5f, "%.2f", false, true, "%.2f"},
             {12345.0f, "%.2f", false, true, "12,345.00"},
             {-12345.0f, "%.1f m", false, true, "-12,345.0"},
             {2.5f, "%.3f", false, false, "2.500"},
             {1500.0f, "%d", false, true, "1,500.000"},
         }) {
        EXPECT_EQ(expected, KivoGui::FormatSliderText(value, format, infinity, forSlider)) << value << " " << format;
    }
    // The value is large enough for its text to be built from the format's precision, and "x"
    // cannot be read as a number.
    EXPECT_THROW(KivoGui::FormatSliderText(5000.0f, "%.xf", false, true), std::invalid_argument);
}

TEST_F(WidgetHelpersTests, toolbarGroupsAreMeasuredWithoutEmptyGroups)
{
    using Element = KivoGui::ToolbarElement;
    auto button = [] { return Element(KivoGui::ToolbarButtonParameters{.text = "\uF04B"}); };
    auto buttonWidth = KivoGui::ToolbarButtonWidth();
    auto const& styleService = GuiStyleService::get();
    EXPECT_EQ(0, KivoGui::CalcToolbarWidth({}));
    EXPECT_EQ(buttonWidth, KivoGui::CalcToolbarWidth({button()}));
    // The leading separator and the doubled one enclose empty groups, which add no width. Two
    // groups of one button remain, with a single gap of 10 between them.
    EXPECT_EQ(
        2 * buttonWidth + styleService.scale(10),
        KivoGui::CalcToolbarWidth({Element::makeSeparator(), button(), Element::makeSeparator(), Element::makeSeparator(), button()}));
    // A group is its buttons at 40 each, 2 between neighbours and 3 at either end. At scale 1,
    // three buttons take 120 + 4 + 6 = 130 and a single one takes 46.
    EXPECT_EQ(3 * styleService.scale(40) + 2 * styleService.scale(2) + 2 * styleService.scale(3), KivoGui::CalcToolbarWidth({button(), button(), button()}));
}

TEST_F(WidgetHelpersTests, toolbarMovesWhatDoesNotFitIntoTheOverflowMenuAndRunsActionsAfterDrawing)
{
    std::vector<std::string> clicked;
    std::vector<KivoGui::ToolbarElement> elements;
    for (auto name : {"First", "Second", "Third", "Fourth", "Fifth"}) {
        elements.emplace_back(KivoGui::ToolbarButtonParameters{.text = "\uF04B", .description = name, .onClick = [&clicked, &elements, name] {
                                                                   // The name is recorded first, because clearing the
                                                                   // elements destroys the one that holds this
                                                                   // callback.
                                                                   clicked.emplace_back(name);
                                                                   elements.clear();  // safe: the toolbar has finished drawing
                                                               }});
        // The name is a char pointer, so it is turned into a string to compare the text instead of
        // the address.
        if (std::string(name) == "Second") {
            elements.emplace_back(KivoGui::ToolbarElement::makeSeparator());
        }
    }
    auto const& styleService = GuiStyleService::get();
    // Room for three buttons in two groups, the overflow button and its gap.
    auto threeButtons = 3 * KivoGui::ToolbarButtonWidth() - styleService.scale(6) + styleService.scale(2) + styleService.scale(10);
    // With the 38 for the overflow button, 182 are available inside the padding. A fourth button
    // would need 88 + 10 + 88 = 186 in the row, so the fourth and the fifth have to move into the
    // menu.
    auto width = threeButtons + styleService.scale(38) + ImGui::GetStyle().WindowPadding.x * 2;
    setContent([&] {
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({width, 200});
        ImGui::Begin("Toolbar window", nullptr, ImGuiWindowFlags_NoDecoration);
        KivoGui::Toolbar({.name = "Tools"}, elements);
        ImGui::End();
    });
    runFrames(2);
    clickText("\uF141");
    runFrame();
    EXPECT_FALSE(drawnText().contains("Third")) << "the third button stays in the row, which shows no descriptions";
    EXPECT_TRUE(drawnText().contains("Fourth") && drawnText().contains("Fifth")) << drawnText().describe();
    clickText("Fifth");
    // The callback runs only after the toolbar has been drawn, so one more frame makes sure that
    // the click has taken effect.
    runFrame();
    EXPECT_EQ(std::vector<std::string>{"Fifth"}, clicked);
}

TEST_F(WidgetHelpersTests, previewViewportMapsBothWaysAndFitsAnExtent)
{
    PreviewViewport viewport;
    viewport.setCenter({50, 25});
    // The tighter direction decides: 400 / 100 = 4 is less than 400 / 50 = 8. The result is
    // divided by the display scale, which the mapping multiplies in again.
    viewport.setZoom(PreviewViewport::calcZoomToFit({100, 50}, {400, 400}));
    viewport.setViewPos({10, 20});
    viewport.setViewSize({400, 400});
    EXPECT_FLOAT_EQ(4.0f / GuiStyleService::get().scale(1.0f), PreviewViewport::calcZoomToFit({100, 50}, {400, 400}));
    // The view's middle is at (10 + 200, 20 + 200) = (210, 220) and shows the world point (50,
    // 25). World x = 0 lies 50 to its left, which is 50 * 4 = 200 pixels, so it lands at 210 - 200
    // = 10, whatever the display scale is.
    auto screen = viewport.mapWorldToViewPosition({0, 25});
    EXPECT_FLOAT_EQ(10.0f, screen.x) << "the extent's left edge lies on the view's left edge";
    EXPECT_FLOAT_EQ(220.0f, screen.y);
    // Mapping there and back must return the same point, also outside the fitted extent. The small
    // tolerance allows for float rounding.
    auto world = viewport.mapViewToWorldPosition(viewport.mapWorldToViewPosition({33, -7}));
    EXPECT_NEAR(33.0f, world.x, 1e-4f);
    EXPECT_NEAR(-7.0f, world.y, 1e-4f);
}

TEST_F(WidgetHelpersTests, flowLayoutUsesAsManyColumnsAsFitUpToItsMaximum)
{
    struct Case
    {
        float columnWidth;
        int maxColumns;
        std::vector<int> columnsOfFourItems;
    };
    // A column wider than the window still gives one column. At 150 more columns would fit, but
    // the maximum of 3 makes the fourth item wrap to column 0. A maximum of 0 sets no limit, so at
    // 400 the window's width alone leads to two columns.
    for (auto const& [columnWidth, maxColumns, expected] : std::vector<Case>{
             {5000, 0, {0, 0, 0, 0}},
             {150, 3, {0, 1, 2, 0}},
             {400, 0, {0, 1, 0, 1}},
         }) {
        std::vector<int> columns;
        drawInWindow([&] {
            // The callback runs once per frame, so without clearing, the indices of several frames
            // would pile up.
            columns.clear();
            // The layout scales the width it is given, so the intended pixel width is divided by
            // the scale first.
            FlowTableLayout layout(columnWidth / GuiStyleService::get().scale(1), maxColumns);
            // The items and end() belong to a successful begin() only.
            if (layout.begin()) {
                for (int item = 0; item < 4; ++item) {
                    // begin() already stands in the first cell, so next() is called between items
                    // and not before the first one.
                    if (item > 0) {
                        layout.next();
                    }
                    columns.push_back(layout.getColumnIndex());
                    ImGui::TextUnformatted("item");
                }
                layout.end();
            }
        });
        EXPECT_EQ(expected, columns) << columnWidth << " " << maxColumns;
    }
}
