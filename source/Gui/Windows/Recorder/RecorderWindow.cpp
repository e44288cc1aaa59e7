/*
 * Restores and saves the window's state, lays out its frame and carries out the toolbar's actions.
 * Each frame first drops a selection past the end of the list, then draws the toolbar, the table,
 * the settings and the status bar. Adding and deleting work on a copy of the waypoint list, hand
 * it back whole to the recorder controller and then fit the selection to it. A recording starts
 * only after the file dialog has returned a path.
 */
#include "RecorderWindow.h"

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/KivoException.h"
#include "Base/StringHelper.h"
#include "Gui/Controllers/FileTransferController.h"
#include "Gui/Controllers/RecorderController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"

namespace
{
    auto const SettingsOpenKey = "windows.recorder.settings.open";
    auto const SettingsHeightKey = "windows.recorder.settings.height";
    auto const VideoDirectoryKey = "windows.recorder.video directory";

    // Keeps a trailing separator: "videos/a.mp4" gives "videos/" where the separator is a slash.
    std::string folderOf(std::filesystem::path const& path)
    {
        return path.parent_path().string() + std::string(1, std::filesystem::path::preferred_separator);
    }
}

RecorderWindow& RecorderWindow::get()
{
    static RecorderWindow instance;
    return instance;
}

RecorderWindow::RecorderWindow()
    : KivoWindow("Recorder", "windows.recorder", false, true, {60, 80}, {700, 572}, {300, 100})
{}

void RecorderWindow::initIntern()
{
    auto& settings = GlobalSettings::get();
    _settingsOpen = settings.getBool(SettingsOpenKey, _settingsOpen);
    // The height is kept in pixels, so it follows a change of the content scale: 200 with a factor
    // of 1.5 becomes 300.
    _settingsHeight = settings.getFloat(SettingsHeightKey, GuiStyleService::get().scale(248)) * WindowController::get().getContentScaleChange();
    _videoDirectory = settings.getString(VideoDirectoryKey, std::filesystem::current_path().string());
}

void RecorderWindow::shutdownIntern()
{
    auto& settings = GlobalSettings::get();
    settings.setBool(SettingsOpenKey, _settingsOpen);
    settings.setFloat(SettingsHeightKey, _settingsHeight);
    settings.setString(VideoDirectoryKey, _videoDirectory);
}

void RecorderWindow::processIntern()
{
    // The list can change outside the window (a loaded flight file); every action relies on a valid selection.
    if (_selectedWaypoint && *_selectedWaypoint >= static_cast<int>(RecorderController::get().getWaypoints().size())) {
        _selectedWaypoint.reset();
    }
    processToolbar();
    auto const& style = GuiStyleService::get();
    // Leaves 44 scaled units for the status bar. ImGui requires EndChild even when BeginChild
    // returns false, so it stands outside the condition.
    if (ImGui::BeginChild("##child1", {0, ImGui::GetContentRegionAvail().y - style.scale(44)})) {
        auto tableHeight = ImGui::GetContentRegionAvail().y - (_settingsOpen ? _settingsHeight : style.scale(35));
        if (ImGui::BeginChild("##child2", {0, tableHeight})) {
            processWaypointTable();
        }
        ImGui::EndChild();
        processSettings();
    }
    ImGui::EndChild();
    processStatusBar();
}

void RecorderWindow::onAddWaypoint()
{
    auto& controller = RecorderController::get();
    auto waypoints = controller.getWaypoints();
    // With three waypoints, a selection of 0 inserts at 1, and no selection inserts at 3.
    auto position = _selectedWaypoint ? *_selectedWaypoint + 1 : static_cast<int>(waypoints.size());
    auto waypoint = controller.createWaypointFromView();
    // The new waypoint takes its pace from its predecessor. Position 0 occurs only with an empty
    // list, where there is nothing to copy.
    if (position >= 2) {
        waypoint.duration = waypoints[position - 1].duration;
        waypoint.timeLapse = waypoints[position - 1].timeLapse;
    } else if (position == 1) {
        // The first waypoint's duration plays no part in a flight that does not loop.
        waypoint.timeLapse = waypoints[0].timeLapse;
    }
    waypoints.insert(waypoints.begin() + position, waypoint);
    controller.setWaypoints(waypoints);
    _selectedWaypoint = position;
}

void RecorderWindow::onDeleteWaypoint()
{
    auto& controller = RecorderController::get();
    auto waypoints = controller.getWaypoints();
    // Needs a selection; the toolbar disables the button without one.
    waypoints.erase(waypoints.begin() + *_selectedWaypoint);
    controller.setWaypoints(waypoints);
    auto count = static_cast<int>(waypoints.size());
    // Deleting the last waypoint selects the new last one. Elsewhere the index stays and now means
    // the successor.
    if (*_selectedWaypoint >= count) {
        _selectedWaypoint = count > 0 ? std::optional(count - 1) : std::nullopt;
    }
}

void RecorderWindow::onDeleteAllWaypoints()
{
    GenericMessageDialog::get().yesNo("Delete", "Do you really want to delete all waypoints?", [this] {
        RecorderController::get().setWaypoints({});
        _selectedWaypoint.reset();
    });
}

void RecorderWindow::onOpenFlight()
{
    // An index into the old list means nothing in the loaded one.
    FileTransferController::get().onOpenCameraFlightDialog([this] { _selectedWaypoint.reset(); });
}

void RecorderWindow::onSaveFlight()
{
    FileTransferController::get().onSaveCameraFlightDialog();
}

void RecorderWindow::onRecordVideo()
{
    GenericFileDialog::get().showSaveFileDialog(
        "Record video", "Video (*.mp4){.mp4},.*", _videoDirectory, [this](std::filesystem::path const& path) { onVideoPathChosen(path); });
}

void RecorderWindow::onVideoPathChosen(std::filesystem::path path)
{
    path = withVideoExtension(path);
    // Remembered before the start, so the folder is kept even if recording fails.
    _videoDirectory = folderOf(path);
    try {
        RecorderController::get().startVideoRecording(path);
    } catch (KivoException const& exception) {
        GenericMessageDialog::get().information("Record video", std::string("The video could not be recorded.\n\n") + exception.what());
    }
}

std::filesystem::path RecorderWindow::withVideoExtension(std::filesystem::path path)
{
    // The extension is appended, not replaced: "clip.avi" becomes "clip.avi.mp4", while "CLIP.MP4"
    // stays as it is.
    if (StringHelper::toLowerAscii(path.extension().string()) != ".mp4") {
        path += ".mp4";
    }
    return path;
}
