/*
 * Asks for a picture's size, then for its file, and starts a picture job whose outcome is told in
 * a notification or an error message. The steps are chained by callbacks: OK closes the dialog and
 * delays onSavePicture, the file dialog calls onPictureFileChosen, and the job calls
 * onPictureEnded. Size and folder live in the members across these steps and are kept in the
 * global settings between runs.
 */
#include "SavePictureDialog.h"

#include <algorithm>
#include <utility>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Gui/Controllers/PictureJobController.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Rendering/Interface/RenderingFacade.h"

#include "FolderOfPath.h"

namespace
{
    auto const WidthKey = "dialogs.save picture.width";
    auto const HeightKey = "dialogs.save picture.height";
    auto const ReferencePathKey = "dialogs.save picture.reference path";

    // The extents the GPU renders a picture in.
    std::pair<int, int> extentRange()
    {
        // The upper limit is raised to at least 1, since std::clamp requires that the minimum does
        // not exceed the maximum.
        return {1, std::max(1, RenderingFacade::get()->getMaxPictureExtent())};
    }
}

SavePictureDialog& SavePictureDialog::get()
{
    static SavePictureDialog instance;
    return instance;
}

SavePictureDialog::SavePictureDialog()
    : KivoDialog("Save picture", {450, 180}, false, "")
{}

void SavePictureDialog::initIntern()
{
    auto& settings = GlobalSettings::get();
    // The member's present value is handed over as the default for a missing setting.
    _width = settings.getInt(WidthKey, _width);
    _height = settings.getInt(HeightKey, _height);
    _referencePath = settings.getString(ReferencePathKey, _referencePath);
}

void SavePictureDialog::shutdownIntern()
{
    auto& settings = GlobalSettings::get();
    settings.setInt(WidthKey, _width);
    settings.setInt(HeightKey, _height);
    settings.setString(ReferencePathKey, _referencePath);
}

// A size from the settings file may lie beyond what this GPU renders.
void SavePictureDialog::openIntern()
{
    // One unusable extent replaces both, so that the view's proportions are kept: 1920 x 0 becomes
    // the whole view size, not 1920 with the view's height.
    if (_width <= 0 || _height <= 0) {
        auto viewSize = Viewport::get().getViewSize();
        _width = viewSize.x;
        _height = viewSize.y;
    }
    auto [min, max] = extentRange();
    // With a limit of 16384, a stored width of 20000 becomes 16384.
    _width = std::clamp(_width, min, max);
    _height = std::clamp(_height, min, max);
}

void SavePictureDialog::processIntern()
{
    auto range = extentRange();
    KivoGui::InputInt(KivoGui::InputIntParameters{.name = "Width", .textWidth = 130, .range = range}, _width);
    KivoGui::InputInt(KivoGui::InputIntParameters{.name = "Height", .textWidth = 130, .range = range}, _height);
    if (KivoGui::Button("Adopt view size")) {
        auto viewSize = Viewport::get().getViewSize();
        // The button sets the values past the input fields, so the range is applied here as well;
        // a view extent of 0 becomes 1.
        _width = std::clamp(viewSize.x, range.first, range.second);
        _height = std::clamp(viewSize.y, range.first, range.second);
    }

    ImGui::Dummy({ImGui::GetContentRegionAvail().x, ImGui::GetContentRegionAvail().y - GuiStyleService::get().scale(50)});
    KivoGui::Separator();
    if (KivoGui::Button("OK")) {
        close();
        // The file dialog opens once this dialog has gone.
        DelayedExecutionController::get().executeLater([this] { onSavePicture(); });
    }
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
}

void SavePictureDialog::onSavePicture()
{
    GenericFileDialog::get().showSaveFileDialog(
        "Save picture", "Picture (*.png){.png},.*", _referencePath, [this](std::filesystem::path const& chosenPath) { onPictureFileChosen(chosenPath); });
}

void SavePictureDialog::onPictureFileChosen(std::filesystem::path path)
{
    // Taken from the chosen path, so the next file dialog starts in this folder even if the
    // picture fails.
    _referencePath = getFolderOfPath(path);
    if (!path.has_extension()) {
        // Appended to the name itself: "world" becomes "world.png". A name that already has an
        // extension stays as it is.
        path += ".png";
    }
    IntVector2D const size{_width, _height};
    // Catches what creating the file or starting the job throws. A failure after that arrives as
    // an outcome in onPictureEnded; both end in the same message.
    try {
        auto description = "Saving " + path.filename().string() + " of " + std::to_string(size.x) + " x " + std::to_string(size.y) + " pixels ...";
        // The callback holds its own copy of the path, because the job can end after this method
        // has returned.
        PictureJobController::get().start(
            PictureJob::createFile(path, size), description, [path](PictureJobOutcome const& outcome) { onPictureEnded(path, outcome); });
    } catch (std::exception const& exception) {
        showFailure(exception.what());
    }
}

void SavePictureDialog::onPictureEnded(std::filesystem::path const& path, PictureJobOutcome const& outcome)
{
    // Cancelling was the user's own choice and gets a plain notification like success does; only a
    // failure opens a dialog with the reason.
    switch (outcome.kind) {
    case PictureJobOutcome::Kind::Finished:
        NotificationOverlay::get().showMessage(path.filename().string(), false);
        break;
    case PictureJobOutcome::Kind::Cancelled:
        NotificationOverlay::get().showMessage("Picture cancelled", false);
        break;
    case PictureJobOutcome::Kind::Failed:
        showFailure(outcome.failure);
        break;
    }
}

void SavePictureDialog::showFailure(std::string const& reason)
{
    GenericMessageDialog::get().information("Save picture", "The picture could not be saved.\n\n" + reason);
}
