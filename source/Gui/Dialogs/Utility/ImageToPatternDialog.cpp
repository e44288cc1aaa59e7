/*
 * Leads from a file choice to objects in the world: show opens the file dialog, onImageChosen
 * loads the picture and checks it against the world's size, and long work creates the pattern and
 * adds it as the selection. An unreadable or too large picture ends with a message before any work
 * starts. The folder last used is read from the settings in init and written back in shutdown.
 */
#include "ImageToPatternDialog.h"

#include <optional>
#include <string>
#include <utility>

#include "Base/GlobalSettings.h"
#include "Base/ImageLoaderService.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"

#include "FolderOfPath.h"

namespace
{
    auto const StartingPathKey = "dialogs.open image.starting path";
}

ImageToPatternDialog& ImageToPatternDialog::get()
{
    static ImageToPatternDialog instance;
    return instance;
}

void ImageToPatternDialog::init()
{
    // The folder above the working directory serves as the default when no path has been stored.
    auto folder = std::filesystem::current_path();
    if (folder.has_parent_path()) {
        folder = folder.parent_path();
    }
    _startingPath = GlobalSettings::get().getString(StartingPathKey, folder.string());
}

void ImageToPatternDialog::shutdown()
{
    GlobalSettings::get().setString(StartingPathKey, _startingPath);
}

void ImageToPatternDialog::show()
{
    GenericFileDialog::get().showOpenFileDialog(
        "Open image", "Image (*.png){.png},.*", _startingPath, [this](std::filesystem::path const& path) { onImageChosen(path); });
}

void ImageToPatternDialog::onImageChosen(std::filesystem::path const& path)
{
    // Kept before the picture is loaded, so the next choice starts in this folder even if the file
    // turns out unreadable.
    _startingPath = getFolderOfPath(path);
    auto picture = ImageLoaderService::get().loadImage(path);
    if (!picture) {
        GenericMessageDialog::get().information("Error", "The image could not be read.");
        return;
    }
    auto simulation = SimulationFacade::get();
    // One object per pixel and one world unit between neighbours: a larger picture would wrap around the
    // world onto itself (and a huge one would exhaust the memory).
    auto worldSize = simulation->getWorldSize();
    // Each axis must fit by itself: in a world of 1000 x 500 a picture of 800 x 600 is refused for
    // its height, while one of exactly 1000 x 500 is accepted.
    if (picture->size.x > worldSize.x || picture->size.y > worldSize.y) {
        GenericMessageDialog::get().information(
            "Error",
            "The image is too large for the world: " + std::to_string(picture->size.x) + " x " + std::to_string(picture->size.y)
                + " pixels do not fit into a world of " + std::to_string(worldSize.x) + " x " + std::to_string(worldSize.y) + ".");
        return;
    }
    // A picture of millions of pixels takes seconds to become objects: it is done as long work.
    auto palette = simulation->getSimulationParameters().customizationColors.baseValue;
    // Colours and centre are taken now and copied into the work, so the pattern lands where the
    // view stood at the choice, wherever it moves meanwhile.
    auto center = Viewport::get().getCenterInWorldPos();
    LongWorkController::get().start(
        "Putting the pattern of " + path.filename().string() + " into the world ...",
        [picture = std::move(*picture), center, palette](LongWorkProgress&) {
            SimulationFacade::get()->addAndSelectSimulationData(DescCreationService::get().createPatternFromImage(picture, center, palette));
        },
        [](std::optional<std::string> const& error) {
            if (error) {
                GenericMessageDialog::get().information("Error", *error);
            }
        });
}
