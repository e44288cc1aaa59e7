#pragma once

#include "Gui/Dialogs/KivoDialog.h"

// Replaces the running simulation by one of another world size that goes on with the same time step, real
// time, parameters, statistics history and content, the content optionally scaled to the new size, and runs
// if the previous one ran.
class ResizeWorldDialog : public KivoDialog
{
public:
    static ResizeWorldDialog& get();

    void open() override;

    void onResizing();

    IntVector2D getNewSize() const { return {_width, _height}; }
    bool isScaleContent() const { return _scaleContent; }

private:
    ResizeWorldDialog();

    void processIntern() override;
    static void keepViewInside(IntVector2D const& worldSize);

    bool _scaleContent = false;
    int _width = 0;
    int _height = 0;
};
