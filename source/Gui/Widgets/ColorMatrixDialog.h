#pragma once

#include <functional>

#include "Data/Parameters/ColorVector.h"

#include "KivoGuiColorMatrix.h"
#include "ModalPopup.h"

// The modal editor of one colour-matrix parameter: edits a copy of the matrix in the full table and hands it
// to the change function on "Adopt"; "Cancel" and the title bar's close button drop the edits. The parameter
// editors keep one dialog per parameter; its process runs every frame, also while it is closed.
template <typename T>
class ColorMatrixDialog
{
public:
    using ChangeFunction = std::function<void(ColorMatrix<T> const&)>;

    ColorMatrixDialog();

    // The popup opens in the next process call.
    void open(
        KivoGuiColorMatrix::ExpandedColorMatrixParameters<T> const& parameters,
        KivoGuiColorMatrix::Matrix<T> const& matrix,
        ChangeFunction const& changeFunction);
    void process();

    bool isOpen() const { return _popup.isOpen(); }
    // Replaces the change function of the opening in progress (the input widget points it at the caller's
    // matrix of the current frame, which may be a different object than at the opening).
    void setChangeFunction(ChangeFunction const& changeFunction) { _changeFunction = changeFunction; }

private:
    void processContent();

    ModalPopup _popup;
    KivoGuiColorMatrix::ExpandedColorMatrixParameters<T> _parameters;
    KivoGuiColorMatrix::Matrix<T> _matrix{};
    ChangeFunction _changeFunction;
};

extern template class ColorMatrixDialog<bool>;
extern template class ColorMatrixDialog<int>;
extern template class ColorMatrixDialog<float>;
