/*
 * Drives widgets that hold one value per color, and matrices with one cell per pair of colors,
 * through simulated clicks and drags. Each test passes a draw callback that captures its local
 * variables by reference, so frames that run later read and write the test's own values. Mouse
 * actions look up their target by its drawn text, which is why frames run between an action and
 * the next lookup. In the matrix tests a dialog object outlives the frames, and the tests check
 * when its edits reach the caller's matrix.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Gui/Widgets/ColorMatrixDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "WidgetsTest.h"

namespace
{
    auto constexpr ExpandIcon = "\uF0FE";
    auto constexpr NumColors = MAX_COLORS;

    class PerColorWidgetsTests : public WidgetsTest
    {
    protected:
        using Matrix = KivoGuiColorMatrix::Matrix<float>;

        // Writes through a pointer to the first cell, so it relies on the cells of a matrix lying
        // in one contiguous block.
        static void fill(Matrix& matrix, float value) { std::fill_n(&matrix[0][0], NumColors * NumColors, value); }
        // Compares floats exactly. That works for cells that were assigned the value itself, such
        // as the zeros written by fill, but not for computed values.
        static int countCellsEqualTo(Matrix const& matrix, float value)
        {
            return static_cast<int>(std::count(&matrix[0][0], &matrix[0][0] + NumColors * NumColors, value));
        }
    };
}

TEST_F(PerColorWidgetsTests, collapsedSliderEditsAllTenValuesAndExpandedRowEditsOnlyItsColor)
{
    // Nine values of 0.1 and one of 0.5 give the collapsed slider the range label "0.100...0.500".
    std::array<float, NumColors> values = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.5f};
    auto numReports = 0;
    drawInWindow([&] { numReports += KivoGui::SliderFloat({.name = "Per color", .min = 0, .max = 1, .colorDependence = true}, values.data()); });
    EXPECT_TRUE(drawnText().contains("0.100...0.500")) << drawnText().describe();

    drag(centerOf("0.100...0.500"), {100, 0});
    EXPECT_GT(numReports, 0);
    // All ten must hold exactly the same number, and the lower bound rules out that they were
    // merely levelled to the old 0.1.
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [&](float value) { return value == values[0] && value > 0.1f; }));

    // Gives each row a distinct label, so that a row can be found by its text: color 3 gets 0.1 *
    // 4 and is drawn as "0.400".
    for (int color = 0; color < NumColors; ++color) {
        values[color] = 0.1f * (color + 1);
    }
    clickText(ExpandIcon);
    runFrame();
    ASSERT_TRUE(drawnText().contains("0.400")) << "the expanded widget shows one row per colour:\n" << drawnText().describe();
    // Starts the count again so that it covers the drag of the single row only.
    numReports = 0;
    drag(centerOf("0.400"), {100, 0});
    EXPECT_GT(numReports, 0);
    EXPECT_GT(values[3], 0.4f);
    for (int color = 0; color < NumColors; ++color) {
        if (color != 3) {
            EXPECT_FLOAT_EQ(0.1f * (color + 1), values[color]) << "colour " << color;
        }
    }
}

TEST_F(PerColorWidgetsTests, expandingOneWidgetLeavesOthersWithTheSameNameCollapsed)
{
    std::array<bool, NumColors> first = {};
    std::array<bool, NumColors> second = {};
    drawInWindow([&] {
        // The pushed ids are all that tells the two checkboxes apart, because their names are
        // identical.
        ImGui::PushID("first window");
        KivoGui::Checkbox({.name = "Shared name", .colorDependence = true}, first.data());
        ImGui::PopID();
        ImGui::PushID("second window");
        KivoGui::Checkbox({.name = "Shared name", .colorDependence = true}, second.data());
        ImGui::PopID();
    });
    // The set of expanded widgets is not owned by this test, so the growth by one is checked
    // rather than an absolute size.
    auto numExpandedBefore = KivoGui::expandedWidgets().size();
    clickText(ExpandIcon);  // the last drawn toggle: the second widget's
    runFrame();
    EXPECT_EQ(numExpandedBefore + 1, KivoGui::expandedWidgets().size());
    EXPECT_TRUE(drawnText().contains(ExpandIcon)) << "the first widget keeps its collapsed toggle";
}

TEST_F(PerColorWidgetsTests, matrixDialogEditsTheRightCellAndAdoptsOrDropsTheEdits)
{
    Matrix matrix;
    fill(matrix, 0);
    // The only cell drawn as "0.25". Its row and column differ, so an edit that landed in [5][2]
    // would fail the checks at the end.
    matrix[2][5] = 0.25f;
    ColorMatrixDialog<float> dialog;
    drawInWindow([&] { KivoGui::InputFloatColorMatrix({.name = "Attack strength", .min = 0, .max = 1}, matrix, dialog); });

    clickText("Edit matrix");
    runFrames(2);
    ASSERT_TRUE(drawnText().contains("Adopt")) << drawnText().describe();
    drag(centerOf("0.25"), {60, 0});
    clickText("Cancel");
    runFrames(2);
    EXPECT_EQ(0.25f, matrix[2][5]) << "cancelled edits are dropped";

    clickText("Edit matrix");
    runFrames(2);
    ASSERT_TRUE(drawnText().contains("0.25")) << "a new opening starts from the caller's matrix";
    drag(centerOf("0.25"), {60, 0});
    clickText("Adopt");
    runFrames(2);
    EXPECT_GT(matrix[2][5], 0.25f);
    // With ten colors, 99 of the 100 cells must still be zero.
    EXPECT_EQ(NumColors * NumColors - 1, countCellsEqualTo(matrix, 0)) << "only the edited cell changed";
}

TEST_F(PerColorWidgetsTests, adoptedMatrixReachesTheCallersMatrixOfTheCurrentFrame)
{
    // Callers may pass a fresh copy of their parameters in every frame; the edit must land in the copy of the
    // frame in which "Adopt" is clicked, not in the one of the opening frame.
    Matrix copies[2];
    fill(copies[0], 0);
    fill(copies[1], 0);
    // Only the first copy holds 0.25, so finding it in the second one later proves that the dialog
    // wrote it there.
    copies[0][2][5] = 0.25f;
    auto current = 0;
    ColorMatrixDialog<float> dialog;
    drawInWindow([&] { KivoGui::InputFloatColorMatrix({.name = "Copied", .min = 0, .max = 1}, copies[current], dialog); });
    clickText("Edit matrix");
    runFrames(2);
    // Switches the copy while the dialog is open; the callback evaluates copies[current] anew in
    // each frame.
    current = 1;
    clickText("Adopt");
    runFrames(2);
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(0.25f, copies[1][2][5]);
}

TEST_F(PerColorWidgetsTests, adoptingWithoutEditsCallsTheChangeFunctionOnceWithTheOpenedMatrix)
{
    KivoGuiColorMatrix::Matrix<int> matrix = {};
    matrix[1][2] = 7;
    ColorMatrixDialog<int> dialog;
    std::vector<ColorMatrix<int>> adopted;
    drawInWindow([&] { dialog.process(); });
    // The dialog is opened between frames and drawn by the process() call of the frames that
    // follow.
    dialog.open({.name = "Counts", .min = 0, .max = 10}, matrix, [&](ColorMatrix<int> const& result) { adopted.push_back(result); });
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Counts")) << "the dialog's title is the parameter's name";
    clickText("Adopt");
    runFrames(2);
    // Two frames ran after the click, so a dialog that reported its result in each of them would
    // be noticed here.
    ASSERT_EQ(1, adopted.size());
    EXPECT_EQ(7, adopted[0].values[1][2]);
    // The mirrored cell must stay zero, which a matrix with rows and columns swapped would fail.
    EXPECT_EQ(0, adopted[0].values[2][1]);
}

TEST_F(PerColorWidgetsTests, boolMatrixBulkButtonsLeaveAHiddenDiagonalAsItWas)
{
    KivoGuiColorMatrix::Matrix<bool> matrix = {};
    matrix[4][4] = true;
    ColorMatrixDialog<bool> dialog;
    drawInWindow([&] { KivoGui::CheckboxColorMatrix({.name = "Links", .hideDiagonal = true}, matrix, dialog); });
    clickText("Edit matrix");
    runFrames(2);
    clickText("Invert");
    clickText("Adopt");
    runFrames(2);
    for (int row = 0; row < NumColors; ++row) {
        for (int column = 0; column < NumColors; ++column) {
            // Off the diagonal, false was inverted to true. On it the old values remain: [4][4] is
            // true and, for example, [0][0] is false.
            auto expected = row == column ? row == 4 : true;
            EXPECT_EQ(expected, matrix[row][column]) << row << ", " << column;
        }
    }
}
