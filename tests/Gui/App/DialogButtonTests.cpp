/*
 * Moves onto an icon and presses it within the same frame, rests there, and checks that the
 * expected modal dialog is still on top. The rows of dialogButtons() drive one test: for each row
 * the window is shown alone, the icon is located by where the last frame drew it, clicked, and the
 * dialog's title is looked up in the drawn text. Each pass ends by closing the dialogs and the
 * window, because the rows share one running program and several of them share a window.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Gui/App/MainLoopController.h"
#include "Gui/GenomeEditor/GenomeEditorIcons.h"
#include "Gui/GenomeEditor/GenomeEditorWindow.h"
#include "Gui/Windows/Control/SpatialControlWindow.h"
#include "Gui/Windows/Mcp/McpWindow.h"
#include "Gui/Windows/Parameters/SimulationParametersMainWindow.h"
#include "Gui/Windows/Recorder/RecorderWindow.h"
#include "Gui/Windows/SimulationView.h"
#include "MainLoopTest.h"

// A person moves onto a button and clicks at once: the dialog opens in the next frame, while the button is
// still hovered and its tooltip's delay runs out. Every window's dialog buttons, in the program's real
// drawing order, in which most dialogs are drawn before the windows that open them.
namespace
{
    struct DialogButton
    {
        std::string caseName;
        std::string windowTitle;
        // Points to the window's singleton; the row does not own it.
        KivoWindow* window;
        std::string icon;
        int occurrence;  // among the icon's places inside the window, in drawing order
        std::string dialogTitle;
    };

    class DialogButtonTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite()
        {
            setUpProgram();
            SimulationView::get().setRenderSimulation(false);
        }
        static void TearDownTestSuite() { tearDownProgram(); }

        void reachOperatingScreen()
        {
            ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().isOperating(); }, 20));
            // Dialogs left open from start-up are modal and would keep the clicks from reaching
            // the windows.
            closeOpenDialogs();
        }

        void showAlone(DialogButton const& button)
        {
            button.window->setOn(true);
            // ImGui finds a window by its name only once it has been drawn; without this frame the
            // calls below would have no effect when the window is new.
            runFrame();
            ImGui::SetWindowPos(button.windowTitle.c_str(), {0, 30});
            ImGui::SetWindowSize(button.windowTitle.c_str(), {WindowWidth, WindowHeight - 40.0f});
            ImGui::SetWindowFocus(button.windowTitle.c_str());
            runFrames(3);
        }

        std::optional<ImVec2> findIconInWindow(DialogButton const& button)
        {
            auto rect = findWindow(button.windowTitle);
            if (!rect) {
                return std::nullopt;
            }
            int seen = 0;
            for (auto const& [min, max] : drawnText().findAll(button.icon)) {
                auto inside = min.x >= rect->pos.x && max.x <= rect->pos.x + rect->size.x && min.y >= rect->pos.y && max.y <= rect->pos.y + rect->size.y;
                // The count goes up only for icons inside the window, because && stops before
                // seen++ otherwise. With occurrence 2, the first two matches raise seen to 2 and
                // the third is returned.
                if (inside && seen++ == button.occurrence) {
                    return ImVec2{(min.x + max.x) / 2, (min.y + max.y) / 2};
                }
            }
            return std::nullopt;
        }

        void clickAtOnceAndStay(ImVec2 const& position)
        {
            moveMouse(position);
            // No frame runs between the move and the press, so the button is hovered and pressed
            // for the first time in the same frame.
            setMouseButton(ImGuiMouseButton_Left, true);
            runFrame();
            setMouseButton(ImGuiMouseButton_Left, false);
            runFrame();
            // Real time has to pass with the mouse at rest for the tooltip's delay to run out; the
            // frames afterwards would then draw the tooltip.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            runFrames(3);
        }
    };

    // Built on call rather than as a constant, so the windows' get() runs after the program is set
    // up and not during static initialization.
    std::vector<DialogButton> dialogButtons()
    {
        auto const FolderOpenIcon = "\uF07C";
        auto const SaveIcon = "\uF0C7";
        auto const CogIcon = "\uF013";
        return {
            {"resizeWorld", "Spatial control", &SpatialControlWindow::get(), "\uF565", 0, "Resize world"},
            {"mcpSettings", "MCP server", &McpWindow::get(), CogIcon, 0, "MCP server settings"},
            {"openParameters", "Simulation parameters", &SimulationParametersMainWindow::get(), FolderOpenIcon, 0, "Open simulation parameters"},
            {"saveParameters", "Simulation parameters", &SimulationParametersMainWindow::get(), SaveIcon, 0, "Save simulation parameters"},
            {"openFlight", "Recorder", &RecorderWindow::get(), FolderOpenIcon, 0, "Open"},
            {"openGenome", "Genome editor", &GenomeEditorWindow::get(), GenomeEditorIcons::FolderOpen, 0, "Open genome"},
            {"saveGenome", "Genome editor", &GenomeEditorWindow::get(), GenomeEditorIcons::Save, 0, "Save"},
            {"changeColors", "Genome editor", &GenomeEditorWindow::get(), GenomeEditorIcons::Palette, 0, "Change color"},
            {"createSpawningPoint", "Genome editor", &GenomeEditorWindow::get(), GenomeEditorIcons::Seedling, 2, "Create spawning point"},
        };
    }
}

TEST_F(DialogButtonTests, aClickInTheFirstFrameOfHoveringOpensTheButtonsDialog)
{
    reachOperatingScreen();
    for (auto const& button : dialogButtons()) {
        SCOPED_TRACE(button.caseName);
        showAlone(button);
        auto position = findIconInWindow(button);
        ASSERT_TRUE(position) << "the frame drew:\n" << drawnText().describe();
        clickAtOnceAndStay(*position);

        // Asked after the rest on the button, so a dialog that opened and was closed again by then
        // fails the test.
        ASSERT_TRUE(ImGui::GetTopMostPopupModal());
        EXPECT_TRUE(drawnText().contains(button.dialogTitle)) << drawnText().describe();
        // ImGui reads this position as no mouse at all, so nothing stays hovered when the next row
        // starts.
        moveMouse({-FLT_MAX, -FLT_MAX});
        closeOpenDialogs();
        button.window->setOn(false);
        runFrame();
    }
}
