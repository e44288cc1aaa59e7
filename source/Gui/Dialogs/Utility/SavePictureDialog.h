#pragma once

#include <filesystem>
#include <string>

#include "Base/Vector2D.h"
#include "Gui/Dialogs/KivoDialog.h"

// Saves a picture of the current view as PNG at a resolution of the user's choice, independent of the
// window size.
class SavePictureDialog : public KivoDialog
{
public:
    static SavePictureDialog& get();

    void onSavePicture();

    // The completion of the file dialog: says that the picture is being saved, then, once that is on the screen,
    // renders the view at the chosen size and writes the PNG file.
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

    static void savePicture(std::filesystem::path const& path, IntVector2D const& size);

    int _width = 0;
    int _height = 0;
    std::string _referencePath;
};
