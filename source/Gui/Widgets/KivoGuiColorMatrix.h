#pragma once

#include <optional>
#include <string>

#include <imgui.h>

#include "Base/Vector2D.h"
#include "Data/Parameters/ColorVector.h"
#include "Data/Parameters/SimulationParameters.h"

template <typename T>
class ColorMatrixDialog;

// Parameters with one value per pair of cell colours (row: the acting cell's colour, column: the target
// cell's colour): a line with the button that opens the matrix dialog and a compact read-only preview, and the
// table of the matrix that the dialog edits. Callers find changes by comparing the matrix with its previous value.
class KivoGuiColorMatrix
{
public:
    template <typename T>
    using Matrix = T[MAX_COLORS][MAX_COLORS];

    template <typename T>
    struct ExpandedColorMatrixParameters
    {
        std::string name{};
        T min = 0;
        T max = 0;
        bool logarithmic = false;
        std::string format = "%.2f";
        float textWidth = 100;
        ColorVector<FloatColorRGB> colors = SimulationParametersDefaults::customizationColors();
        std::optional<ColorMatrix<T>> defaultValue{};
        std::optional<ColorMatrix<T>> disabledValue{};
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
        std::string rowLabel = "[cell color]";
        std::string columnLabel = "[target cell color]";
        bool hideDiagonal = false;  // bool tables only
        float width = 0;
        float cellWidth = 0;  // limits the table width; 0: no limit
        bool compact = false;
    };

    struct CheckboxColorMatrixParameters
    {
        std::string name{};
        float textWidth = 100;
        ColorVector<FloatColorRGB> colors = SimulationParametersDefaults::customizationColors();
        std::optional<ColorMatrix<bool>> defaultValue{};
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
        std::string rowLabel = "[cell color]";
        std::string columnLabel = "[target cell color]";
        bool hideDiagonal = false;
    };
    struct InputIntColorMatrixParameters
    {
        std::string name{};
        int min = 0;
        int max = 0;
        bool logarithmic = false;
        float textWidth = 100;
        ColorVector<FloatColorRGB> colors = SimulationParametersDefaults::customizationColors();
        std::optional<ColorMatrix<int>> defaultValue{};
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
    };
    struct InputFloatColorMatrixParameters
    {
        std::string name{};
        float min = 0;
        float max = 0;
        bool logarithmic = false;
        std::string format = "%.2f";
        float textWidth = 100;
        ColorVector<FloatColorRGB> colors = SimulationParametersDefaults::customizationColors();
        std::optional<ColorMatrix<float>> defaultValue{};
        std::optional<ColorMatrix<float>> disabledValue{};
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
    };

    static void CheckboxColorMatrix(CheckboxColorMatrixParameters const& parameters, Matrix<bool>& matrix, ColorMatrixDialog<bool>& dialog);
    static void InputIntColorMatrix(InputIntColorMatrixParameters const& parameters, Matrix<int>& matrix, ColorMatrixDialog<int>& dialog);
    static void
    InputFloatColorMatrix(InputFloatColorMatrixParameters const& parameters, Matrix<float>& matrix, ColorMatrixDialog<float>& dialog, bool* enabled = nullptr);

    // 11 x 11 cells: colour swatches as row and column headers around the values, editable unless compact.
    template <typename T>
    static void ColorMatrixTable(ExpandedColorMatrixParameters<T> const& parameters, Matrix<T>* values);

    // Draws the text rotated by 90 degrees (reading upwards), centred on the window position.
    static void VerticalText(std::string const& text, ImVec2 const& position);

private:
    template <typename T>
    static void BasicInputColorMatrix(ExpandedColorMatrixParameters<T> const& parameters, Matrix<T>& matrix, ColorMatrixDialog<T>& dialog, bool* enabled);
};
