/*
 * Renders widgets with fixed values and checks the resulting pixels. The shared path is capture:
 * it draws a callback in the test window, waits until the picture has settled and returns it. The
 * gallery test compares that picture with one stored file per style, while the panel test needs no
 * file and compares pixels within a single picture. The widgets are bound to members of the
 * fixture, so their state lasts over the frames of a test and starts from the same values in each
 * test. The style is global and has to be set before drawing.
 */
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Documentation/MarkdownParser.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/ColorMatrixDialog.h"
#include "Gui/Widgets/FlowTableLayout.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Widgets/MarkdownView.h"
#include "Rendering/ReferencePictures.h"
#include "WidgetsTest.h"

// One window holding one of each widget kind, compared with reviewed reference pictures in the dark and the
// light style. KIVO_UPDATE_REFERENCE_PICTURES=1 writes them anew (review them before committing).
namespace
{
    std::filesystem::path const ReferenceFolder = KIVO_WIDGETS_REFERENCE_FOLDER;
    // Used for both styles, so dark and light are held to the same limit.
    auto constexpr ChannelTolerance = 8;

    class WidgetGalleryTests : public WidgetsTest
    {
    protected:
        // The style service is shared by the whole process, and both tests here end in the light
        // style. Without the reset, tests that run later would start with it.
        void TearDown() override
        {
            GuiStyleService::get().setDarkMode(true);
            WidgetsTest::TearDown();
        }

        void drawGallery()
        {
            // Two columns of half the window less 12 leave 24 for the gap between them and the
            // window's padding: a window of 1000 would give two columns of 488.
            auto columnWidth = WindowWidth / 2.0f - 12;
            // A height of 0 makes the child take the height that remains. EndChild is due whatever
            // BeginChild returns.
            ImGui::BeginChild("left", {columnWidth, 0});
            drawParameterWidgets();
            ImGui::EndChild();
            ImGui::SameLine();
            ImGui::BeginChild("right", {columnWidth, 0});
            drawStructureWidgets();
            ImGui::EndChild();
        }

        void drawParameterWidgets()
        {
            KivoGui::Group({.text = "Parameters", .tooltip = "Help of the group"});
            // The value 0.7 differs from its default of 0.5, so the picture shows the widget in
            // its changed state. The input for count below does the same with 5 and 3.
            KivoGui::SliderFloat({.name = "Speed", .min = 0, .max = 1, .defaultValue = &defaultSpeed, .tooltip = "Help"}, &speed);
            KivoGui::SliderFloat({.name = "Per color", .min = 0, .max = 3, .colorDependence = true}, perColor.data());
            KivoGui::SliderInt({.name = "Limit", .min = 0, .max = 100, .infinity = true}, &limit, &limitEnabled);
            KivoGui::InputInt({.name = "Count", .defaultValue = 3}, count);
            KivoGui::InputFloat({.name = "Energy", .step = 10, .format = "%.1f"}, energy);
            KivoGui::InputTextForString({.name = "Title", .hint = "Project name"}, title);
            KivoGui::InputFilter({.width = 300, .hint = "Filter (case insensitive)"}, filter);
            KivoGui::Switcher({.name = "Mode", .values = {"Auto", "Manual"}}, &mode);
            KivoGui::ComboColor({.name = "Color"}, color);
            KivoGui::Checkbox({.name = "Sticky"}, &sticky);
            KivoGui::FourBitCheckboxes({.name = "Channels"}, &bits[0], &bits[1], &bits[2], &bits[3]);
            KivoGui::CheckboxColors({.name = "Colors"}, &colorMask);
            KivoGui::SegmentedControl({.values = {"Cells", "Genomes", "Lineages"}, .height = 26}, segment);
            KivoGui::InputFloatColorMatrix({.name = "Matrix", .min = 0, .max = 1}, matrix, matrixDialog);
            KivoGui::ColorPickerButton({.name = "Background"}, background);
            KivoGui::ColorVectorPicker({.name = "Cell colors"}, cellColors);
        }

        void drawStructureWidgets()
        {
            // The elements cover a selected, a plain and a disabled button as well as a separator,
            // so a change to the look of one of them alters the picture.
            KivoGui::Toolbar(
                {.name = "Tools", .separator = true},
                {KivoGui::ToolbarElement({.text = "\uF04B", .description = "Run", .selected = true}),
                 KivoGui::ToolbarElement({.text = "\uF04C", .description = "Pause"}),
                 KivoGui::ToolbarElement::makeSeparator(),
                 KivoGui::ToolbarElement({.text = "\uF0E2", .description = "Undo", .disabled = true})});
            KivoGui::TabBar({.name = "Views", .style = 1}, {{.text = "Statistics"}, {.text = "Log"}}, tab);
            if (KivoGui::BeginTreeNode({.text = "Section", .rank = 1})) {
                KivoGui::ParameterButton({.buttonText = "Open", .name = "Parameter button", .showDisabledRevertButton = true});
                KivoGui::ActionButton({.text = "Action", .icon = "\uF0C7", .frame = true});
                ImGui::SameLine();
                KivoGui::Badge({.text = "NEW", .textColor = ImColor(255, 255, 255), .backgroundColor = ImColor(40, 120, 200), .background = true});
                KivoGui::ToggleButton({.name = "Toggle"}, toggle);
                if (ImGui::BeginTable("rows", 2)) {
                    for (int row = 0; row < 2; ++row) {
                        ImGui::TableNextRow();
                        ImGui::TableNextColumn();
                        // Row 0 is drawn as selected and row 1 as not selected, which puts both
                        // looks into the picture.
                        KivoGui::SelectableRow("Row " + std::to_string(row), row == 0, 0, {0, 0});
                        ImGui::TableNextColumn();
                        ImGui::TextUnformatted("cell");
                    }
                    ImGui::EndTable();
                }
            }
            KivoGui::EndTreeNode();
            markdownView.process(markdown, {});
            KivoGui::StatusBar({.texts = {"Ready"}, .warningText = "Warning"});
        }

        // Sets the style first, because widgets take their colors while they are being drawn.
        PictureData captureGallery(bool darkMode)
        {
            GuiStyleService::get().setDarkMode(darkMode);
            return capture([this] { drawGallery(); });
        }

        // Two frames run before the first read. After that, pictures are read until one equals its
        // predecessor.
        PictureData capture(std::function<void()> const& widgets)
        {
            drawInWindow(widgets);
            runFrames(2);
            auto previous = readWindow();
            // The server shows presented frames a little later: take the picture once two reads agree.
            return runFramesUntilWindowShows([&](PictureData const& picture) {
                // Each picture is compared with the read just before it and then takes its place.
                // For the reads A, B, B the first B differs from A and the second one ends the
                // wait. Without the replacement, everything would be compared with A and the wait
                // could not end that way.
                auto same = picture == previous;
                previous = picture;
                return same;
            });
        }

        float speed = 0.7f;
        float const defaultSpeed = 0.5f;
        // The values run from 0.5 to 3, so the collapsed slider has a range to show rather than
        // one common value.
        std::array<float, MAX_COLORS> perColor = {0.5f, 0.5f, 1, 1, 1, 2, 2, 2, 3, 3};
        // Lies far outside the slider's range of 0 to 100 and goes with its infinity option.
        int limit = std::numeric_limits<int>::max();
        bool limitEnabled = true;
        int count = 5;
        float energy = 120;
        std::string title = "Kivo";
        std::string filter = "cell";
        int mode = 0;
        int color = 3;
        bool sticky = true;
        std::array<bool, 4> bits = {true, false, true, false};
        // Bits 0, 1, 4, 5, 7 and 9 are set, so checked and unchecked colors both appear.
        uint32_t colorMask = 0b1010110011;
        int segment = 1;
        KivoGuiColorMatrix::Matrix<float> matrix = {};
        ColorMatrixDialog<float> matrixDialog;
        FloatColorRGB background = {0.2f, 0.4f, 0.6f};
        // Taken from the simulation's defaults, so changing those also changes the reference
        // pictures.
        ColorVector<FloatColorRGB> cellColors = SimulationParametersDefaults::customizationColors();
        int tab = 0;
        bool toggle = true;
        // Parsed once per test; the frames only draw the finished document.
        MarkdownDocument markdown = parseMarkdown("**Markdown** with a [link](https://example.org) and `code`.");
        MarkdownView markdownView;
    };
}

TEST_F(WidgetGalleryTests, everyWidgetKindLooksAsReviewedInTheDarkAndTheLightStyle)
{
    expectMatchesReferencePicture(captureGallery(true), ReferenceFolder / "widgets-dark.png", ChannelTolerance);
    expectMatchesReferencePicture(captureGallery(false), ReferenceFolder / "widgets-light.png", ChannelTolerance);
}

TEST_F(WidgetGalleryTests, aFloatingPanelHidesTheTextBehindItInTheDarkAndTheLightStyle)
{
    for (auto darkMode : {true, false}) {
        // Adds the style's name to a failure message, since the assertions are the same in both
        // passes.
        SCOPED_TRACE(darkMode ? "dark" : "light");
        GuiStyleService::get().setDarkMode(darkMode);
        auto picture = capture([] {
            for (int row = 0; row < 20; ++row) {
                ImGui::TextUnformatted("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
            }
            ImGui::SetNextWindowPos({20, 20});
            ImGui::SetNextWindowSize({300, 200});
            // Pushed before Begin, because ImGui reads a window's style there. The matching pop
            // keeps the style from reaching later windows.
            KivoGui::PushFloatingPanelStyle(10);
            // Without decoration the panel has no title bar or scrollbar, so its inside is one
            // plain area. Saved settings are switched off so that no stored position applies.
            ImGui::Begin("##panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            ImGui::End();
            KivoGui::PopFloatingPanelStyle();
        });
        // The middle of the panel: 20 + 300 / 2 = 170 and 20 + 200 / 2 = 120.
        auto const background = pixelAt(picture, 170, 120);
        // The panel covers x from 20 to 320 and y from 20 to 220. Staying 30 pixels away from each
        // edge leaves out the border and the corners, and a step of 3 still gives 47 * 80 = 3760
        // samples. They are compared without tolerance, so even faintly visible text fails.
        for (int y = 50; y < 190; y += 3) {
            for (int x = 50; x < 290; x += 3) {
                ASSERT_EQ(background, pixelAt(picture, x, y)) << "the text behind shows through at " << x << ", " << y;
            }
        }
    }
}
