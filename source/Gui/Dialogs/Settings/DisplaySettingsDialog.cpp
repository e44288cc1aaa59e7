/*
 * Edits copies of the window settings and hands them to WindowController only on Adopt. Opening
 * lists the primary monitor's video modes, finds the current one and keeps the starting values,
 * which serve as the widgets' defaults and reveal a changed scaling. Adopting sets the mode and
 * frame rate directly, while a changed scaling goes through a delayed question that stores it and
 * leaves the program if confirmed.
 */
#include "DisplaySettingsDialog.h"

#include <imgui.h>

#include "Gui/Areas/MainLoopArea.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/DialogLayout.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    constexpr float LabelWidth = 270;
}

DisplaySettingsDialog& DisplaySettingsDialog::get()
{
    static DisplaySettingsDialog instance;
    return instance;
}

DisplaySettingsDialog::DisplaySettingsDialog()
    : KivoDialog("Display settings", {700, 300}, false, "")
{}

void DisplaySettingsDialog::openIntern()
{
    _videoModes.clear();
    // Without a monitor GLFW returns null; the list then stays empty and "Desktop" is the sole
    // choice.
    if (auto monitor = glfwGetPrimaryMonitor()) {
        int count = 0;
        auto modes = glfwGetVideoModes(monitor, &count);
        // GLFW owns the returned array and may release it, for instance when the monitor is
        // disconnected, so the modes are copied.
        _videoModes.assign(modes, modes + count);
    }
    // Entry 0 is the desktop's mode, which shifts the video modes by one: _videoModes[0] is entry
    // 1, _videoModes[4] is entry 5.
    _resolutionTexts = {"Desktop"};
    for (auto const& mode : _videoModes) {
        _resolutionTexts.emplace_back(std::to_string(mode.width) + " x " + std::to_string(mode.height) + " @ " + std::to_string(mode.refreshRate) + "Hz");
    }

    auto const& window = WindowController::get();
    // Stays at "Desktop" in windowed and desktop mode, and also if the current mode is not among
    // those of the monitor.
    _resolution = 0;
    if (!window.isWindowedMode() && !window.isDesktopMode()) {
        auto current = window.getVideoMode();
        for (size_t index = 0; index < _videoModes.size(); ++index) {
            if (WindowController::isSameMode(_videoModes[index], current)) {
                _resolution = static_cast<int>(index) + 1;
                break;
            }
        }
    }
    _resolutionAtOpen = _resolution;
    _fullScreen = !window.isWindowedMode();
    _fps = _fpsAtOpen = window.getFps();
    _autoContentScale = _autoContentScaleAtOpen = window.isAutoContentScaleFactor();
    _contentScale = _contentScaleAtOpen = window.getUserDefinedContentScaleFactor();
}

void DisplaySettingsDialog::processIntern()
{
    KivoGui::ToggleButton(KivoGui::ToggleButtonParameters{.name = "Full screen"}, _fullScreen);
    KivoGui::Combo(
        KivoGui::ComboParameters{
            .name = "Resolution", .textWidth = LabelWidth, .disabled = !_fullScreen, .defaultValue = _resolutionAtOpen, .values = _resolutionTexts},
        _resolution);
    KivoGui::SliderInt(
        KivoGui::SliderIntParameters{
            .name = "Frames per second",
            .min = WindowController::MinFps,
            .max = WindowController::MaxFps,
            .format = "%d",
            .textWidth = LabelWidth,
            .defaultValue = &_fpsAtOpen,
            .tooltip = "A high frame rate leads to a greater GPU workload for rendering and thus lowers the simulation speed (time steps per second)."},
        &_fps);
    KivoGui::Checkbox(
        KivoGui::CheckboxParameters{
            .name = "Adopt scaling from OS",
            .textWidth = LabelWidth,
            .defaultValue = &_autoContentScaleAtOpen,
            .tooltip = "If enabled, the scaling below is taken from the display settings of the operating system."},
        &_autoContentScale);
    KivoGui::SliderFloat(
        KivoGui::SliderFloatParameters{
            .name = "Content scaling",
            .min = WindowController::MinContentScaleFactor,
            .max = WindowController::MaxContentScaleFactor,
            .format = "%.2f",
            .textWidth = LabelWidth,
            .disabled = _autoContentScale,
            .defaultValue = &_contentScaleAtOpen},
        &_contentScale);

    auto choice = DialogLayout::adoptOrCancelRow();
    if (choice == DialogLayout::Choice::Adopt) {
        onAdopt();
    } else if (choice == DialogLayout::Choice::Cancel) {
        close();
    }
}

void DisplaySettingsDialog::onAdopt()
{
    close();
    auto& window = WindowController::get();
    if (!_fullScreen) {
        window.setWindowedMode();
    } else if (_resolution == 0) {
        window.setDesktopMode();
    } else {
        // Undoes the shift by the "Desktop" entry: choice 3 takes _videoModes[2].
        window.setFullscreenMode(_videoModes.at(_resolution - 1));
    }
    window.setFps(_fps);
    // The slider's value counts only without the system's scaling. With that on before and after,
    // moving from 1.0 to 1.5 is no change; switching it off is one, even if the factor stays the
    // same.
    auto scalingChanged = _autoContentScale != _autoContentScaleAtOpen || (!_autoContentScale && _contentScale != _contentScaleAtOpen);
    if (scalingChanged) {
        auto autoContentScale = _autoContentScale;
        auto contentScale = _contentScale;
        // Passed by value, because reopening the dialog overwrites the members before the answer
        // may come. The delay lets this dialog go before the question opens.
        DelayedExecutionController::get().executeLater([autoContentScale, contentScale] { onChangeContentScaling(autoContentScale, contentScale); });
    }
}

void DisplaySettingsDialog::onChangeContentScaling(bool autoContentScale, float contentScale)
{
    GenericMessageDialog::get().yesNo(
        "Content scaling",
        "The content scaling only takes effect at program start. Do you want to save it and terminate KIVO now?",
        [autoContentScale, contentScale] {
            auto& window = WindowController::get();
            window.setAutoContentScaleFactor(autoContentScale);
            // With the system's scaling adopted, the user's own factor is left as it was stored.
            if (!autoContentScale) {
                window.setUserDefinedContentScaleFactor(contentScale);
            }
            // Comes last, so that the settings are handed over before the program begins to exit.
            MainLoopArea::get().onExit();
        });
}
