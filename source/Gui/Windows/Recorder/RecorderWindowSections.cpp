/*
 * Draws the four parts of the recorder window and turns input into calls to the recorder
 * controller. The toolbar derives from the controller's state which buttons are usable. The table
 * edits a copy of the waypoints and hands it back once after the last row, while a setting is
 * written back as soon as its widget reports a change. The status bar shows a running recording, a
 * running flight or the planned flight, and for the last it uses a cached estimate of the video.
 * The table and the settings share the selection and the loop switch with the toolbar, so a change
 * in one part alters what the others offer.
 */
#include <imgui.h>

#include "Base/StringHelper.h"
#include "Gui/Controllers/RecorderController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/ThemeColors.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Widgets/NumberField.h"
#include "Gui/Windows/SimulationView.h"

#include "RecorderWindow.h"

namespace
{
    // Font Awesome code points in UTF-8.
    auto const IconOpenFolder = "\xef\x81\xbc";
    auto const IconSave = "\xef\x83\x87";
    auto const IconPlus = "\xef\x81\xa7";
    auto const IconMinus = "\xef\x81\xa8";
    auto const IconDeleteAll = "\xef\x8b\xad";  // U+F2ED trash can
    auto const IconPlay = "\xef\x81\x8b";
    auto const IconVideo = "\xef\x80\xbd";
    auto const IconStop = "\xef\x81\x8d";
    auto const IconEye = "\xef\x81\xae";
    auto const IconCrosshairs = "\xef\x81\x9b";

    constexpr float SettingsLabelWidth = 280;
}

void RecorderWindow::processToolbar()
{
    auto& controller = RecorderController::get();
    auto recording = controller.isRecordingVideo();
    auto waypointCount = controller.getWaypoints().size();
    // A path needs at least two waypoints, and a flight or recording that is already running must
    // end before another one starts.
    auto playDisabled = waypointCount < 2 || controller.isFlightRunning() || recording;
    using Button = KivoGui::ToolbarButtonParameters;
    // Built anew in every frame, so the disabled flags follow the controller without any
    // notification. Saving stays possible during a recording because it changes nothing; the
    // buttons that alter the flight are locked. A looped flight can be played but not recorded, as
    // it has no end.
    std::vector<KivoGui::ToolbarElement> elements = {
        Button{
            .text = IconOpenFolder,
            .description = "Open camera flight",
            .tooltip = "Loads the waypoints and the settings from a file.",
            .disabled = recording,
            .onClick = [this] { onOpenFlight(); }},
        Button{
            .text = IconSave,
            .description = "Save camera flight",
            .tooltip = "Saves the waypoints and the settings to a file.",
            .disabled = waypointCount == 0,
            .onClick = [this] { onSaveFlight(); }},
        KivoGui::ToolbarElement::makeSeparator(),
        Button{
            .text = IconPlus,
            .description = "Add waypoint",
            .tooltip = "Adds the current view as waypoint behind the selected one or at the end.",
            .disabled = recording,
            .onClick = [this] { onAddWaypoint(); }},
        Button{.text = IconMinus, .description = "Delete waypoint", .disabled = recording || !_selectedWaypoint, .onClick = [this] { onDeleteWaypoint(); }},
        Button{
            .text = IconDeleteAll,
            .description = "Delete all waypoints",
            .disabled = recording || waypointCount == 0,
            .onClick = [this] { onDeleteAllWaypoints(); }},
        KivoGui::ToolbarElement::makeSeparator(),
        Button{
            .text = IconPlay,
            .description = "Play",
            .tooltip = "Flies the camera along the path in real time. The time-lapse only applies to the video.",
            .disabled = playDisabled,
            .onClick = [] { RecorderController::get().playFlight(); }},
        Button{
            .text = IconVideo,
            .description = "Record video",
            .tooltip = "Flies the camera along the path and records the simulation without the user interface as MP4 video. The video has the size "
                       "of the view. The recording continues while KIVO is minimized.",
            .disabled = playDisabled || controller.isLoopFlight(),
            .onClick = [this] { onRecordVideo(); }},
        Button{
            .text = IconStop,
            .description = "Stop",
            .tooltip = "Stops the camera flight. A recorded video keeps the frames up to this point.",
            .disabled = !controller.isFlightRunning() && !recording,
            .onClick = [] { RecorderController::get().stopFlightAndRecording(); }},
    };
    KivoGui::Toolbar(KivoGui::ToolbarParameters{.name = "Recorder"}, elements);
}

// Fields write into a local copy of the list, and the changed flag collects over all rows whether
// it has to be handed back. The selection, by contrast, is updated at once.
void RecorderWindow::processWaypointTable()
{
    auto& controller = RecorderController::get();
    auto const& style = GuiStyleService::get();
    auto waypoints = controller.getWaypoints();
    auto changed = false;

    // Locks the rows while a video is recorded, so the flight cannot change under it. Has to be
    // closed on every path, which is why EndDisabled stands outside the table's condition.
    ImGui::BeginDisabled(controller.isRecordingVideo());
    auto flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuterH | ImGuiTableFlags_BordersInnerV
        | ImGuiTableFlags_BordersOuterV | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY;
    // EndTable may be called only if BeginTable returned true, unlike the Begin and End pair of a
    // child window.
    if (ImGui::BeginTable("Waypoints", 7, flags, {-1, -1})) {
        ImGui::TableSetupColumn("Waypoint", ImGuiTableColumnFlags_WidthFixed, style.scale(70));
        ImGui::TableSetupColumn("Center x", ImGuiTableColumnFlags_WidthFixed, style.scale(80));
        ImGui::TableSetupColumn("Center y", ImGuiTableColumnFlags_WidthFixed, style.scale(80));
        ImGui::TableSetupColumn("Zoom", ImGuiTableColumnFlags_WidthFixed, style.scale(65));
        ImGui::TableSetupColumn("Duration", ImGuiTableColumnFlags_WidthFixed, style.scale(75));
        ImGui::TableSetupColumn("Time-lapse", ImGuiTableColumnFlags_WidthFixed, style.scale(80));
        ImGui::TableSetupColumn("View", ImGuiTableColumnFlags_WidthFixed, style.scale(60));
        // Keeps the header row in place while the waypoints scroll below it.
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::PushStyleColor(ImGuiCol_TableHeaderBg, static_cast<ImU32>(style.colors().tableHeaderRowColor));
        ImGui::TableHeadersRow();
        ImGui::PopStyleColor();

        for (int i = 0; i < static_cast<int>(waypoints.size()); ++i) {
            auto& waypoint = waypoints[i];
            // The rows use the same widget names, so the index in the ID stack is what keeps their
            // fields apart.
            ImGui::PushID(i);
            ImGui::TableNextRow(ImGuiTableRowFlags_None, style.scale(23));
            // Set when a field or the take-over button of this row is used; the row then becomes
            // the selected one.
            auto activated = false;

            ImGui::TableSetColumnIndex(0);
            // An empty optional equals no index, so without a selection no row is marked.
            auto selected = _selectedWaypoint == i;
            // The selectable covers the whole row, and the overlap flag lets the fields and
            // buttons drawn on top of it still receive their clicks.
            if (KivoGui::SelectableRowToggle(
                    "##row", &selected, ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap, {0, style.scale(23)})) {
                // A second click on the selected row clears the selection, and new waypoints then
                // go to the end of the list.
                _selectedWaypoint = selected ? std::optional(i) : std::nullopt;
            }
            ImGui::SameLine();
            ImGui::Text("%d", i + 1);

            // Draws one number cell and merges its outcome into the flags of the table and of the
            // row.
            auto field = [&](int column, char const* id, float& value, char const* format) {
                ImGui::TableSetColumnIndex(column);
                ImGui::PushItemWidth(-1);
                // The compound assignment keeps an edit from an earlier cell; a plain one would
                // lose it as soon as the next cell reports no change.
                changed |= NumberField::editReal(id, value, format);
                // Refers to the item drawn last, so it has to follow the number field directly.
                activated |= ImGui::IsItemActivated();
                ImGui::PopItemWidth();
            };
            field(1, "##centerX", waypoint.centerX, "%.1f");
            field(2, "##centerY", waypoint.centerY, "%.1f");
            field(3, "##zoom", waypoint.zoom, "%.2f");
            // A duration is the time of the way to its waypoint. The first waypoint has such a way
            // only if the flight loops back to it; otherwise the cell just says "Start".
            if (i > 0 || controller.isLoopFlight()) {
                field(4, "##duration", waypoint.duration, "%.1f s");
            } else {
                ImGui::TableSetColumnIndex(4);
                KivoGui::BasicText(KivoGui::TextParameters{.text = "Start", .highlightText = std::nullopt, .style = KivoGui::TextStyle::Muted});
            }
            field(5, "##timeLapse", waypoint.timeLapse, "%.2fx");

            ImGui::TableSetColumnIndex(6);
            // Moves only the view. The waypoint stays as it is, so the changed flag is left alone.
            if (KivoGui::ActionButton(KivoGui::ActionButtonParameters{.text = IconEye, .tooltip = "Shows the waypoint"})) {
                controller.applyWaypointToView(waypoint);
            }
            ImGui::SameLine();
            if (KivoGui::ActionButton(KivoGui::ActionButtonParameters{.text = IconCrosshairs, .tooltip = "Takes over the current view"})) {
                // Takes over center and zoom one by one instead of assigning the whole waypoint,
                // which would overwrite its duration and time-lapse.
                auto view = controller.createWaypointFromView();
                waypoint.centerX = view.centerX;
                waypoint.centerY = view.centerY;
                waypoint.zoom = view.zoom;
                changed = true;
                activated = true;
            }
            // Comes after all widgets of the row, so using a field selects the row whatever the
            // toggle above has decided.
            if (activated) {
                _selectedWaypoint = i;
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::EndDisabled();
    // Hands the list back at most once per frame, and not at all when nothing was edited.
    if (changed) {
        controller.setWaypoints(waypoints);
    }
}

// Every setting follows one pattern: read the value into a local, let the widget edit it, and call
// the setter only if the widget reports a change. The controller thus stays the single owner of
// the values.
void RecorderWindow::processSettings()
{
    auto& controller = RecorderController::get();
    ImGui::Spacing();
    ImGui::Spacing();
    // Only open settings have a height to drag. The new height takes effect in the next frame, as
    // processIntern has already sized the table for this one.
    if (_settingsOpen) {
        // The settings lie below the splitter: dragging it up makes them taller.
        KivoGui::MovableHorizontalSeparator(KivoGui::MovableHorizontalSeparatorParameters{.additive = false}, _settingsHeight);
    }
    // The result is stored in the member that also supplies the default, so the state is known to
    // the layout and can be saved at shutdown.
    _settingsOpen = KivoGui::BeginTreeNode(KivoGui::TreeNodeParameters{.text = "Settings", .defaultOpen = _settingsOpen});
    if (_settingsOpen) {
        if (ImGui::BeginChild("##recorderSettings", {0, 0})) {
            // The settings are locked during a recording as the waypoints are; the section itself
            // can still be opened and closed.
            ImGui::BeginDisabled(controller.isRecordingVideo());
            auto const textWidth = SettingsLabelWidth;

            // The slider takes its default as a pointer, so the number needs a variable that lives
            // until the call is over.
            float const smoothingDefault = 1;
            auto smoothing = controller.getSmoothing();
            if (KivoGui::SliderFloat(
                    KivoGui::SliderFloatParameters{
                        .name = "Smoothing",
                        .min = 0,
                        .max = 10,
                        .format = "%.2f s",
                        .textWidth = textWidth,
                        .defaultValue = &smoothingDefault,
                        .tooltip = "The path through the waypoints is smoothed with a Gaussian kernel. Its width is given in seconds. The larger it "
                                   "is, the more the path cuts the corners at the waypoints. The first and the last waypoint are always reached "
                                   "unless the flight loops."},
                    &smoothing)) {
                controller.setSmoothing(smoothing);
            }
            auto fps = controller.getFps();
            if (KivoGui::InputInt(KivoGui::InputIntParameters{.name = "Frames per second", .textWidth = textWidth, .defaultValue = 30}, fps)) {
                controller.setFps(fps);
            }
            auto bitRate = controller.getBitRate();
            if (KivoGui::InputInt(
                    KivoGui::InputIntParameters{
                        .name = "Bit rate (MBit/s)",
                        .textWidth = textWidth,
                        .defaultValue = 30,
                        .tooltip = "Higher bit rates keep more details of the simulation in the video but produce larger files."},
                    bitRate)) {
                controller.setBitRate(bitRate);
            }
            auto timestepsPerSecond = controller.getTimestepsPerSecond();
            if (KivoGui::InputInt(
                    KivoGui::InputIntParameters{
                        .name = "Time steps per second at 1x",
                        .textWidth = textWidth,
                        .defaultValue = 60,
                        .tooltip = "Speed of the simulation in the video at a time-lapse of 1x. A time-lapse of 10x shows ten times as many time "
                                   "steps per second while the camera moves as fast as without time-lapse. The time-lapse is set per waypoint and "
                                   "changes smoothly on the way to the next one."},
                    timestepsPerSecond)) {
                controller.setTimestepsPerSecond(timestepsPerSecond);
            }
            // Serves the three switches below. The value arrives as a copy that the checkbox may
            // change, and the setter passes it on. The default is a parameter as well, so its
            // address stays valid throughout the call.
            auto checkbox = [&](char const* name, bool defaultValue, char const* tooltip, bool value, auto const& setter) {
                if (KivoGui::Checkbox(
                        KivoGui::CheckboxParameters{.name = name, .textWidth = textWidth, .defaultValue = &defaultValue, .tooltip = tooltip}, &value)) {
                    setter(value);
                }
            };
            checkbox(
                "Show time-lapse and zoom",
                true,
                "Shows the current time-lapse as temporal factor and the zoom as spatial factor in the lower right corner of the view and the video.",
                controller.isShowTimeLapseAndZoom(),
                [&](bool value) { controller.setShowTimeLapseAndZoom(value); });
            checkbox(
                "Run simulation during flight",
                true,
                "A paused simulation is started with Play or Record video and paused again when the camera flight ends. Otherwise, a paused "
                "simulation stays still.",
                controller.isRunSimulationDuringFlight(),
                [&](bool value) { controller.setRunSimulationDuringFlight(value); });
            // This switch reaches beyond the settings: it makes the first waypoint's duration
            // editable, disables the record button and removes the frame and time step counts from
            // the status bar.
            checkbox(
                "Loop flight",
                false,
                "The camera flies back from the last waypoint to the first one within the duration of the first waypoint, and Play repeats the "
                "flight until it is stopped. A looped flight cannot be recorded as video.",
                controller.isLoopFlight(),
                [&](bool value) { controller.setLoopFlight(value); });
            // Belongs to the BeginDisabled in the same block, which is skipped when the child
            // window is not visible. EndChild, in contrast, is due either way.
            ImGui::EndDisabled();
        }
        ImGui::EndChild();
    }
    // Called for a closed node too, unlike ImGui's own TreePop, which goes only with an open one.
    KivoGui::EndTreeNode();
}

// The cases are tested in order of precedence: if a recording reports its state, the flight time
// is not asked for, and the summary of the plan appears only when neither is running.
void RecorderWindow::processStatusBar()
{
    auto& controller = RecorderController::get();
    KivoGui::StatusBarParameters parameters;
    if (auto progress = controller.getVideoRecordingState()) {
        // The counter holds the frames already recorded, so one is added to name the frame in
        // progress: with 0 of 300 recorded, the text says frame 1 of 300.
        parameters.texts.push_back(
            "Recording frame " + StringHelper::formatInteger(progress->recordedFrames + 1) + " of " + StringHelper::formatInteger(progress->frameCount));
        parameters.texts.push_back(std::to_string(progress->videoSize.x) + " x " + std::to_string(progress->videoSize.y));
        if (!SimulationView::get().isRenderSimulation()) {
            parameters.warningText = "The simulation is not rendered";
        }
    } else if (auto flightTime = controller.getFlightTime()) {
        parameters.texts.push_back(
            "Playing " + StringHelper::formatFloat(*flightTime, 1) + " s of " + StringHelper::formatFloat(controller.getCameraPath().getDuration(), 1) + " s");
    } else {
        auto count = controller.getWaypoints().size();
        parameters.texts.push_back(std::to_string(count) + (count == 1 ? " waypoint" : " waypoints"));
        // With fewer than two waypoints there is no path, and so neither a duration nor an
        // estimate to show.
        if (count >= 2) {
            parameters.texts.push_back(StringHelper::formatFloat(controller.getCameraPath().getDuration(), 1) + " s");
            // A looped flight cannot be recorded, so counts for its video would have no meaning.
            if (!controller.isLoopFlight()) {
                // Has to run before the two lines below, which dereference the estimate. It
                // returns with one set in every case, because both of its early exits require an
                // existing one.
                updateVideoEstimate();
                parameters.texts.push_back(StringHelper::formatInteger(_videoEstimate->frames) + " frames");
                parameters.texts.push_back(StringHelper::formatInteger(_videoEstimate->timesteps) + " time steps");
            }
        }
    }
    KivoGui::StatusBar(parameters);
}

// Caches the frame and time step counts together with the four inputs they were computed from. The
// first call finds no estimate and always computes one; later calls recompute only after an input
// has changed and no widget is held.
void RecorderWindow::updateVideoEstimate()
{
    auto& controller = RecorderController::get();
    // The inputs are stored copies, so comparing even the floating-point smoothing for exact
    // equality is enough: any edit makes it differ.
    if (_videoEstimate && _videoEstimate->waypoints == controller.getWaypoints() && _videoEstimate->smoothing == controller.getSmoothing()
        && _videoEstimate->framesPerSecond == controller.getFps() && _videoEstimate->timestepsPerSecond == controller.getTimestepsPerSecond()) {
        return;
    }
    // Walking every frame of the video is too slow for every frame of a drag: the numbers wait for its end.
    if (_videoEstimate && ImGui::IsAnyItemActive()) {
        // The previous numbers stay on display during the drag. The inputs still differ
        // afterwards, so the first frame without an active widget computes the new ones.
        return;
    }
    auto plan = controller.planVideoFrames();
    // Inputs and results are replaced together; an input left out here would make the comparison
    // above fail in each frame or miss a change.
    _videoEstimate = VideoEstimate{
        .waypoints = controller.getWaypoints(),
        .smoothing = controller.getSmoothing(),
        .framesPerSecond = controller.getFps(),
        .timestepsPerSecond = controller.getTimestepsPerSecond(),
        .frames = static_cast<int>(plan.getFrameCount()),
        .timesteps = plan.getTotalTimesteps()};
}
