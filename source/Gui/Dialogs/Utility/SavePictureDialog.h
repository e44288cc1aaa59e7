#pragma once

#include <filesystem>
#include <string>

#include "Base/Vector2D.h"
#include "Gui/Controllers/PictureJobController.h"
#include "Gui/Dialogs/KivoDialog.h"

// Saves a picture of the current view as PNG at a resolution of the user's choice, independent of the
// window size.
class SavePictureDialog : public KivoDialog
{
public:
    static SavePictureDialog& get();

    void onSavePicture();

    // The completion of the file dialog: starts the picture of the view at the chosen size, made and written as a
    // PNG file between frames while the progress dialog shows how far it is.
    void onPictureFileChosen(std::filesystem::path path);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    std::string const& getReferencePath() const { return _referencePath; }

private:
    SavePictureDialog();

    void initIntern() override;
    void shutdownIntern() override;
    void openIntern() override;
    void processIntern() override;

    static void onPictureEnded(std::filesystem::path const& path, PictureJobOutcome const& outcome);
    static void showFailure(std::string const& reason);

    int _width = 0;
    int _height = 0;
    std::string _referencePath;
};
