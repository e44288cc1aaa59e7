#pragma once

#include "Gui/Dialogs/KivoDialog.h"

// Shows the picture being made between frames, with the share done and a Cancel button; it opens by itself
// when a picture starts, once no other dialog is shown, and closes when it ends. Closing it by its title bar
// cancels the picture as well. A dialog opened over it, as the exit question, leaves the picture going on.
class PictureProgressDialog : public KivoDialog
{
public:
    static PictureProgressDialog& get();

    void process() override;

private:
    PictureProgressDialog();

    void processIntern() override;

    bool _shownForPicture = false;
};
