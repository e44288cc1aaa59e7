/*
 * Edits values that depend on a pair of cell colours, as a table with a coloured header row and
 * column. BasicInputColorMatrix is the common path behind the bool, int and float inputs: it draws
 * a button that opens a ColorMatrixDialog, an optional read-only preview and the revert button.
 * The dialog object belongs to the caller and lives across frames, so the code hands it a fresh
 * callback on each call while it is open. ColorMatrixTable draws both the compact preview and the
 * editable form, writing edits directly into the matrix it is given. Its cells are distinguished
 * by row and column IDs, since they share one widget name.
 */
#include "KivoGuiColorMatrix.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "Base/Math.h"
#include "Gui/Core/GuiStyleService.h"

#include "ColorMatrixDialog.h"
#include "KivoGui.h"
#include "ParameterLine.h"
#include "PerColorForm.h"

namespace
{
    auto constexpr NumCells = MAX_COLORS * MAX_COLORS;

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Treats both matrices as one flat run of NumCells elements from the first cell on, so the two
    // types must keep the same contiguous row-by-row layout.
    template <typename T>
    void copyMatrix(ColorMatrix<T> const& source, KivoGuiColorMatrix::Matrix<T>& target)
    {
        std::copy_n(&source.values[0][0], NumCells, &target[0][0]);
    }

    // Exact comparison cell by cell, without tolerance: a float that differs in its last bit
    // already counts as changed.
    template <typename T>
    bool equalsMatrix(KivoGuiColorMatrix::Matrix<T> const& matrix, ColorMatrix<T> const& other)
    {
        return std::equal(&matrix[0][0], &matrix[0][0] + NumCells, &other.values[0][0]);
    }

    // At most 31 characters at 0.8 of the font size, centred in the cell.
    template <typename T>
    void drawCompactValue(T value, std::string const& format)
    {
        char text[32];
        // The format must contain a single conversion that fits T; the caller passes "%d" for int,
        // while a float arrives as double.
        std::snprintf(text, sizeof(text), format.c_str(), value);
        ImGui::SetWindowFontScale(0.8f);
        // Measured after the font scale is set, so the width matches the small text. Text wider
        // than the cell starts at its left edge instead of getting a negative offset.
        auto offset = std::max(0.0f, (ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(text).x) / 2);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + offset);
        ImGui::TextUnformatted(text);
        // Sets the scale to 1 and does not restore an earlier one, so a window using its own font
        // scale would lose it here.
        ImGui::SetWindowFontScale(1.0f);
    }

    template <typename T>
    void drawValueCell(KivoGuiColorMatrix::ExpandedColorMatrixParameters<T> const& parameters, T& value, int row, int column, float cellWidth)
    {
        // Decided at compile time, so the slider and number code is not instantiated for bool.
        if constexpr (std::is_same_v<T, bool>) {
            if (parameters.compact) {
                ImGui::BeginDisabled();
                // The preview ticks a copy, so the matrix stays untouched whatever the checkbox
                // does.
                auto copy = value;
                ImGui::Checkbox(("##" + parameters.name).c_str(), &copy);
                ImGui::EndDisabled();
            } else if (parameters.hideDiagonal && row == column) {
                // The hidden cell still takes a full frame height, which keeps the row as tall as
                // the others. Its value is left as it is.
                ImGui::Dummy({0, ImGui::GetFrameHeight()});
            } else {
                // The box is a square with the frame height as its side, so half the remaining
                // width centres it: 40 available and a side of 20 give an offset of 10.
                ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - ImGui::GetFrameHeight()) / 2));
                ImGui::Checkbox(("##" + parameters.name).c_str(), &value);
            }
        } else {
            if (parameters.compact) {
                // For int the format field is ignored here and for the slider below, because a
                // float format applied to an int would be undefined behaviour.
                drawCompactValue(value, std::is_same_v<T, int> ? std::string("%d") : parameters.format);
            } else {
                KivoGui::BasicSliderParameters<T> sliderParameters;
                sliderParameters.min = parameters.min;
                sliderParameters.max = parameters.max;
                sliderParameters.logarithmic = parameters.logarithmic;
                sliderParameters.format = std::is_same_v<T, int> ? "%d" : parameters.format;
                sliderParameters.textWidth = 0;
                sliderParameters.width = cellWidth;
                KivoGui::BasicSlider(sliderParameters, &value, nullptr, nullptr);
            }
        }
    }
}

// A width of 0 fills the available space and a cellWidth of 0 lets the columns share the table
// width. Sizes in the parameters are unscaled. In compact form the labels are left out and the
// cells only display their values.
template <typename T>
void KivoGuiColorMatrix::ColorMatrixTable(ExpandedColorMatrixParameters<T> const& parameters, Matrix<T>* values)
{
    auto const& style = ImGui::GetStyle();
    auto& styleService = GuiStyleService::get();
    auto fontSize = ImGui::GetFontSize();
    auto width = parameters.width != 0 ? scale(parameters.width) : ImGui::GetContentRegionAvail().x;
    auto cellWidth = scale(parameters.cellWidth);
    auto rowLabelWidth = parameters.compact ? 0.0f : fontSize + style.ItemSpacing.x;

    auto tableWidth = std::max(scale(50.0f), width - rowLabelWidth);
    if (cellWidth > 0) {
        // Caps the table at its eleven columns, the header column included, so cells do not grow
        // beyond the requested width. A scaled cell of 40 with padding 4 gives 11 * 49 = 539
        // pixels at most.
        tableWidth = std::min(tableWidth, 11 * (2 * style.CellPadding.x + cellWidth + 1));
    }

    auto numStyleVars = 0;
    if constexpr (std::is_same_v<T, bool>) {
        auto checkboxSide = cellWidth > 0 ? cellWidth : ImGui::GetFrameHeight();
        // A checkbox is as high as the font plus twice the vertical frame padding, so its size is
        // set through that padding. For a cell of 30 and a font of 16 the padding becomes 7, and
        // 16 + 14 fills the cell. The second limit keeps the box inside its column.
        auto innerCellWidth = std::min(checkboxSide, tableWidth / 11 - 2 * style.CellPadding.x - 1);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {style.FramePadding.x, std::max(0.0f, (innerCellWidth - fontSize) / 2)});
        ++numStyleVars;
        if (parameters.compact) {
            ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {scale(1.0f), style.CellPadding.y});
            ++numStyleVars;
        }
    } else {
        if (parameters.compact) {
            ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {scale(1.0f), style.CellPadding.y});
        } else {
            // A narrower slider grab leaves more travel in the small cells.
            ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, scale(4.0f));
        }
        // The number of pushed style variables differs by type and form, one or two, and has to
        // equal the number popped at the end.
        ++numStyleVars;
    }

    ImGui::BeginGroup();
    auto tableX = ImGui::GetCursorPosX();
    if (!parameters.compact) {
        auto labelWidth = ImGui::CalcTextSize(parameters.columnLabel.c_str()).x;
        ImGui::SetCursorPosX(tableX + rowLabelWidth + std::max(0.0f, (tableWidth - labelWidth) / 2));
        ImGui::TextUnformatted(parameters.columnLabel.c_str());
    }
    auto tableTop = ImGui::GetCursorPosY();
    ImGui::SetCursorPos({tableX + rowLabelWidth, tableTop});
    if (ImGui::BeginTable(("##" + parameters.name).c_str(), MAX_COLORS + 1, ImGuiTableFlags_None, {tableWidth, 0})) {
        for (int row = 0; row <= MAX_COLORS; ++row) {
            ImGui::PushID(row);
            for (int column = 0; column <= MAX_COLORS; ++column) {
                ImGui::PushID(column);
                ImGui::TableNextColumn();
                // Converted back to unscaled units, because the colour fields and sliders scale
                // the widths they receive. Outside the preview, 3 units are added to narrow the
                // gap between columns, except in the last one, which has no neighbour on its
                // right.
                auto cellWidthUnscaled = styleService.scaleInverse(ImGui::GetContentRegionAvail().x);
                if (!parameters.compact && column != MAX_COLORS) {
                    cellWidthUnscaled += 3;
                }
                // Row 0 and column 0 hold the colour headers and their common corner stays empty.
                // Matrix indices are thus one lower than table indices: the cell in row 1, column
                // 3 edits values[0][2].
                if (row == 0 && column >= 1) {
                    KivoGui::ColorField(Math::toIntColor(parameters.colors.values[column - 1]), cellWidthUnscaled);
                } else if (column == 0 && row >= 1) {
                    KivoGui::ColorField(Math::toIntColor(parameters.colors.values[row - 1]), cellWidthUnscaled);
                } else if (row >= 1 && column >= 1) {
                    drawValueCell(parameters, (*values)[row - 1][column - 1], row - 1, column - 1, cellWidthUnscaled);
                }
                ImGui::PopID();
            }
            ImGui::TableNextRow();
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    auto cursorAfterTable = ImGui::GetCursorPos();
    if (!parameters.compact) {
        // Drawn last because the table's height is known only now; the label is centred on the
        // middle of that height, in the strip reserved by rowLabelWidth.
        VerticalText(parameters.rowLabel, {tableX + fontSize / 2, (tableTop + cursorAfterTable.y) / 2});
    }
    ImGui::SetCursorPos(cursorAfterTable);
    ImGui::EndGroup();
    ImGui::PopStyleVar(numStyleVars);
}

// The template body is visible only in this source file, so code elsewhere can link just the types
// instantiated here. A further cell type needs its own line.
template void KivoGuiColorMatrix::ColorMatrixTable<bool>(ExpandedColorMatrixParameters<bool> const&, Matrix<bool>*);
template void KivoGuiColorMatrix::ColorMatrixTable<int>(ExpandedColorMatrixParameters<int> const&, Matrix<int>*);
template void KivoGuiColorMatrix::ColorMatrixTable<float>(ExpandedColorMatrixParameters<float> const&, Matrix<float>*);

// Passing null for enabled means there is no checkbox and the control is always active. The dialog
// has to outlive the call and must not be shared between matrices.
template <typename T>
void KivoGuiColorMatrix::BasicInputColorMatrix(
    ExpandedColorMatrixParameters<T> const& parameters,
    Matrix<T>& matrix,
    ColorMatrixDialog<T>& dialog,
    bool* enabled)
{
    ImGui::PushID(parameters.name.c_str());
    if (enabled) {
        ImGui::Checkbox("##enabled", enabled);
        // While the flag is off, the matrix is overwritten on each frame. Earlier edits are
        // therefore gone when the user switches the parameter on again, and editing starts from
        // disabledValue.
        if (!*enabled && parameters.disabledValue) {
            copyMatrix(*parameters.disabledValue, matrix);
        }
        ImGui::SameLine();
    }
    // Read before the toggle is drawn, so the preview follows a click on it from the next frame
    // on.
    auto expanded = PerColorForm::isExpanded();
    PerColorForm::drawToggle(expanded);
    ImGui::SameLine();
    ImGui::BeginDisabled(enabled && !*enabled);

    // Adopted edits go to the matrix of the current call: the caller's matrix object may differ from frame to frame.
    auto copyIntoMatrix = [&matrix](ColorMatrix<T> const& adopted) { copyMatrix(adopted, matrix); };
    ImGui::BeginGroup();
    auto buttonWidth = ImGui::GetContentRegionAvail().x - scale(parameters.textWidth);
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, {0.5f, 0.5f});
    if (ImGui::Button("Edit matrix", {buttonWidth, 0})) {
        dialog.open(parameters, matrix, copyIntoMatrix);
    }
    ImGui::PopStyleVar();
    if (expanded) {
        auto previewParameters = parameters;
        // ColorMatrixTable scales its width again, so the pixel width of the button is converted
        // back first. That makes the preview as wide as the button above it.
        previewParameters.width = GuiStyleService::get().scaleInverse(buttonWidth);
        previewParameters.cellWidth = 0;
        previewParameters.compact = true;
        ColorMatrixTable(previewParameters, &matrix);
    }
    ImGui::EndGroup();
    ImGui::SameLine();

    if (parameters.defaultValue) {
        if (ParameterLine::revertButton(parameters.name, equalsMatrix(matrix, *parameters.defaultValue))) {
            copyMatrix(*parameters.defaultValue, matrix);
        }
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    ParameterLine::labelAndHelp(parameters.name, parameters.highlightText, parameters.tooltip);

    // The callback given to open() refers to the matrix of that earlier call, which may no longer
    // exist, so it is replaced before process() can use it. For the same reason a dialog shared by
    // two matrices would write to whichever was drawn last.
    if (dialog.isOpen()) {
        dialog.setChangeFunction(copyIntoMatrix);
    }
    // Called on each frame and after the disabled scope has ended, so the dialog itself is not
    // greyed out by the enable flag.
    dialog.process();
    ImGui::PopID();
}

// The fields are named in the order in which the parameter struct declares them, as C++ requires
// for designated initialisers. Fields not listed, such as the range, keep their defaults.
void KivoGuiColorMatrix::CheckboxColorMatrix(CheckboxColorMatrixParameters const& parameters, Matrix<bool>& matrix, ColorMatrixDialog<bool>& dialog)
{
    BasicInputColorMatrix<bool>(
        {.name = parameters.name,
         .textWidth = parameters.textWidth,
         .colors = parameters.colors,
         .defaultValue = parameters.defaultValue,
         .highlightText = parameters.highlightText,
         .tooltip = parameters.tooltip,
         .rowLabel = parameters.rowLabel,
         .columnLabel = parameters.columnLabel,
         .hideDiagonal = parameters.hideDiagonal},
        matrix,
        dialog,
        nullptr);
}

void KivoGuiColorMatrix::InputIntColorMatrix(InputIntColorMatrixParameters const& parameters, Matrix<int>& matrix, ColorMatrixDialog<int>& dialog)
{
    BasicInputColorMatrix<int>(
        {.name = parameters.name,
         .min = parameters.min,
         .max = parameters.max,
         .logarithmic = parameters.logarithmic,
         .format = "%d",
         .textWidth = parameters.textWidth,
         .colors = parameters.colors,
         .defaultValue = parameters.defaultValue,
         .highlightText = parameters.highlightText,
         .tooltip = parameters.tooltip},
        matrix,
        dialog,
        nullptr);
}

// The only one of the three inputs with an enable flag, and so the only one that passes on
// disabledValue.
void KivoGuiColorMatrix::InputFloatColorMatrix(
    InputFloatColorMatrixParameters const& parameters,
    Matrix<float>& matrix,
    ColorMatrixDialog<float>& dialog,
    bool* enabled)
{
    BasicInputColorMatrix<float>(
        {.name = parameters.name,
         .min = parameters.min,
         .max = parameters.max,
         .logarithmic = parameters.logarithmic,
         .format = parameters.format,
         .textWidth = parameters.textWidth,
         .colors = parameters.colors,
         .defaultValue = parameters.defaultValue,
         .disabledValue = parameters.disabledValue,
         .highlightText = parameters.highlightText,
         .tooltip = parameters.tooltip},
        matrix,
        dialog,
        enabled);
}

// ImGui lays text out horizontally, so the text is drawn normally and its vertices are then turned
// in the draw list. It reads from bottom to top and is centred on position, given in window
// coordinates. Only the vertices turn: the item rectangle known to ImGui stays horizontal.
void KivoGuiColorMatrix::VerticalText(std::string const& text, ImVec2 const& position)
{
    auto savedCursor = ImGui::GetCursorPos();
    ImGui::SetCursorPos(position);
    auto center = ImGui::GetCursorScreenPos();
    auto drawList = ImGui::GetWindowDrawList();
    // Marks where the new vertices begin, so that nothing drawn earlier in the window is turned
    // along. If the text adds no vertices, both loops do nothing.
    auto firstVertex = drawList->VtxBuffer.Size;
    ImGui::TextUnformatted(text.c_str());

    ImVec2 min{FLT_MAX, FLT_MAX};
    ImVec2 max{-FLT_MAX, -FLT_MAX};
    for (int index = firstVertex; index < drawList->VtxBuffer.Size; ++index) {
        auto const& pos = drawList->VtxBuffer[index].pos;
        min = {std::min(min.x, pos.x), std::min(min.y, pos.y)};
        max = {std::max(max.x, pos.x), std::max(max.y, pos.y)};
    }
    auto centerX = (min.x + max.x) / 2;
    auto centerY = (min.y + max.y) / 2;
    for (int index = firstVertex; index < drawList->VtxBuffer.Size; ++index) {
        auto& pos = drawList->VtxBuffer[index].pos;
        // A quarter turn counter-clockwise around the middle of the text. In a text 60 wide, the
        // middle of the right edge, 30 right of the centre, ends up 30 above it.
        pos = {center.x + (pos.y - centerY), center.y - (pos.x - centerX)};
    }
    ImGui::SetCursorPos(savedCursor);
}
