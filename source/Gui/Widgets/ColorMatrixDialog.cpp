/*
 * Edits a working copy of a colour matrix inside a modal popup. Opening copies the caller's
 * parameters, matrix and change function into the dialog, and the per-frame process call draws the
 * content through the popup. The table and the bulk buttons write to that copy alone, so the
 * caller sees nothing until "Adopt" passes a fresh matrix to the change function.
 */
#include "ColorMatrixDialog.h"

#include <algorithm>
#include <type_traits>

#include <imgui.h>

#include "Base/NumberGenerator.h"
#include "Gui/Core/GuiStyleService.h"

#include "KivoGui.h"

template <typename T>
ColorMatrixDialog<T>::ColorMatrixDialog()
    : _popup("", {560, 480}, false, "")
{}

// Overwrites whatever an earlier session left in the working copy, which is why "Cancel" can close
// without restoring anything.
template <typename T>
void ColorMatrixDialog<T>::open(
    KivoGuiColorMatrix::ExpandedColorMatrixParameters<T> const& parameters,
    KivoGuiColorMatrix::Matrix<T> const& matrix,
    ChangeFunction const& changeFunction)
{
    _parameters = parameters;
    // Copies the matrix as one flat run of MAX_COLORS * MAX_COLORS values starting at the first
    // element, so rows must lie in memory without gaps.
    std::copy_n(&matrix[0][0], MAX_COLORS * MAX_COLORS, &_matrix[0][0]);
    _changeFunction = changeFunction;
    _popup.setTitle(parameters.name);
    _popup.open();
}

template <typename T>
void ColorMatrixDialog<T>::process()
{
    _popup.process([this] { processContent(); });
}

namespace
{
    // Bulk edits of a bool matrix; a hidden diagonal keeps its values.
    template <typename Edit>
    void editAll(KivoGuiColorMatrix::Matrix<bool>& matrix, bool hideDiagonal, Edit const& edit)
    {
        // With a hidden diagonal, MAX_COLORS cells are left out, and those values still reach the
        // caller unchanged on "Adopt".
        for (int row = 0; row < MAX_COLORS; ++row) {
            for (int column = 0; column < MAX_COLORS; ++column) {
                if (!hideDiagonal || row != column) {
                    matrix[row][column] = edit(matrix[row][column]);
                }
            }
        }
    }

    void drawBulkButtons(KivoGuiColorMatrix::Matrix<bool>& matrix, bool hideDiagonal)
    {
        auto const& style = ImGui::GetStyle();
        // Used for measuring only; the texts must match the captions of the buttons below or the
        // row is misaligned.
        char const* labels[] = {"Clear", "Select all", "Invert", "Randomize"};
        float buttonsWidth = 0;
        for (auto label : labels) {
            buttonsWidth += ImGui::CalcTextSize(label).x + 2 * style.FramePadding.x;
        }
        ImGui::SameLine();
        // Pushes the buttons to the right edge. With 500 pixels available, 300 of buttons and a
        // spacing of 8, the shift is 500 - 300 - 32 = 168; buttons and their three gaps then end
        // at 492, one spacing before the edge. The lower bound of 0 keeps the row from sliding
        // back over "Cancel" in a narrow popup.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - buttonsWidth - 4 * style.ItemSpacing.x));
        if (ImGui::Button("Clear")) {
            editAll(matrix, hideDiagonal, [](bool) { return false; });
        }
        ImGui::SameLine();
        if (ImGui::Button("Select all")) {
            editAll(matrix, hideDiagonal, [](bool) { return true; });
        }
        ImGui::SameLine();
        if (ImGui::Button("Invert")) {
            editAll(matrix, hideDiagonal, [](bool value) { return !value; });
        }
        ImGui::SameLine();
        if (ImGui::Button("Randomize")) {
            // Draws a new value per cell and ignores the old one.
            editAll(matrix, hideDiagonal, [](bool) { return NumberGenerator::get().getRandomInt(2) == 0; });
        }
    }
}

template <typename T>
void ColorMatrixDialog<T>::processContent()
{
    auto& styleService = GuiStyleService::get();
    // The negative height makes the child end 50 scaled units above the bottom, which leaves room
    // for the separator and the button row.
    if (ImGui::BeginChild("##matrix", {0, -styleService.scale(50.0f)})) {
        // The layout values are set on a copy each frame, so the stored parameters stay as they
        // were passed in at the opening.
        auto tableParameters = _parameters;
        tableParameters.width = styleService.scaleInverse(ImGui::GetContentRegionAvail().x);
        tableParameters.cellWidth = std::is_same_v<T, bool> ? 28.0f : 40.0f;
        KivoGui::ColorMatrixTable(tableParameters, &_matrix);
    }
    // Dear ImGui requires this call whatever BeginChild returned, hence its place outside the
    // condition.
    ImGui::EndChild();

    KivoGui::Separator();
    if (KivoGui::Button("Adopt")) {
        // Calling an empty std::function would throw; without a change function "Adopt" just
        // closes the popup.
        if (_changeFunction) {
            ColorMatrix<T> adopted;
            std::copy_n(&_matrix[0][0], MAX_COLORS * MAX_COLORS, &adopted.values[0][0]);
            _changeFunction(adopted);
        }
        _popup.close();
    }
    // Refers to the item submitted last, so it has to stay directly behind the "Adopt" button.
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        _popup.close();
    }
    // Must be resolved at compile time: drawBulkButtons accepts only a bool matrix, and a plain if
    // would not compile for int and float.
    if constexpr (std::is_same_v<T, bool>) {
        drawBulkButtons(_matrix, _parameters.hideDiagonal);
    }
}

// The member definitions live in this source file, so each element type in use needs an
// instantiation here, matching the extern declarations in the header. Another type would otherwise
// fail at link time.
template class ColorMatrixDialog<bool>;
template class ColorMatrixDialog<int>;
template class ColorMatrixDialog<float>;
