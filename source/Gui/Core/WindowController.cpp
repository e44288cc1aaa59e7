/*
 * Creates the GLFW window from the stored display settings, switches it between windowed and
 * full-screen display, and writes the settings back at the end. The mode is kept as text, and
 * switching goes through applyMode, which changes the window but leaves _mode alone. That split
 * lets hideWindow drop out of full screen and restoreWindow find the earlier mode again. init must
 * run before the methods that use the window, and shutdown needs the window to still exist because
 * it may read its size. The content scale factor is settled once in init, so later changes to its
 * settings show up in getSelectedContentScaleFactor but not in the factor in use.
 */
#include "WindowController.h"

#include <algorithm>
#include <exception>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <stb_image.h>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "StoredDisplaySettings.h"

namespace
{
    // A mode text that equals neither of these two is taken for a video mode and handed to
    // parseVideoMode, so a new kind of mode needs a branch in both init and applyMode.
    auto const WindowedMode = StoredDisplaySettings::WindowedMode;
    auto const DesktopMode = StoredDisplaySettings::DesktopMode;

    void logImportant(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }

    // The array belongs to GLFW, so its entries are copied. When GLFW returns null, the result is
    // an empty list.
    std::vector<GLFWvidmode> getOfferedModes(GLFWmonitor* monitor)
    {
        int count = 0;
        auto modes = glfwGetVideoModes(monitor, &count);
        return modes ? std::vector<GLFWvidmode>(modes, modes + count) : std::vector<GLFWvidmode>();
    }
}

WindowController& WindowController::get()
{
    static WindowController instance;
    return instance;
}

void WindowController::init()
{
    auto primaryMonitor = glfwGetPrimaryMonitor();
    // A copy is taken because the structure belongs to GLFW and follows the monitor's current
    // mode. After a switch to another full-screen resolution, the copy still holds the mode found
    // at the start, which applyMode needs to return to the desktop mode.
    _desktopVideoMode = std::make_shared<GLFWvidmode>(*glfwGetVideoMode(primaryMonitor));
    // This raw pointer is handed out by getWindow and stays valid as long as _desktopVideoMode
    // holds the copy. It describes the desktop mode even while another video mode is shown.
    _videoMode = _desktopVideoMode.get();

    StoredDisplaySettings defaults{.mode = DesktopMode, .windowSize = _windowSize, .fps = _fps, .lastContentScaleFactor = std::nullopt};
    auto stored = StoredDisplaySettings::read(defaults, *_desktopVideoMode, getOfferedModes(primaryMonitor));
    _mode = stored.mode;
    _windowSize = stored.windowSize;
    _fps = stored.fps;
    // Without a stored factor the flag stays false, and getContentScaleChange then answers 1
    // instead of comparing with a made-up value.
    if (stored.lastContentScaleFactor) {
        _lastContentScaleFactor = *stored.lastContentScaleFactor;
        _lastContentScaleFactorKnown = true;
    }
    _autoContentScaleFactor = stored.autoContentScaleFactor;
    _userDefinedContentScaleFactor = stored.userDefinedContentScaleFactor;

    if (_mode == WindowedMode) {
        logImportant("set windowed mode");
        _startupSize = _windowSize;
        // The window stays hidden until showWindow is called. The hint is set in this branch
        // alone, since GLFW ignores it for full-screen windows.
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        _window = glfwCreateWindow(_windowSize.x, _windowSize.y, "kivo", nullptr, nullptr);
    } else {
        logImportant("set full screen mode");
        // A stored video mode also starts here with the desktop's size; the switch to its own
        // resolution follows once the window exists.
        _startupSize = {_desktopVideoMode->width, _desktopVideoMode->height};
        _window = glfwCreateWindow(_startupSize.x, _startupSize.y, "kivo", primaryMonitor, nullptr);
    }
    if (!_window) {
        throw std::runtime_error("Failed to create window.");
    }
    // GLFW 3.3 of this platform runs on X11 only, where window icons are supported.
    loadWindowIcons();
    // With "1280 720 8 8 8 60" stored, the window was just created at desktop size and now changes
    // to 1280 x 720 at 60 Hz. The startup size is overwritten so that it matches the final
    // resolution.
    if (_mode != WindowedMode && _mode != DesktopMode) {
        auto videoMode = parseVideoMode(_mode);
        _startupSize = {videoMode.width, videoMode.height};
        logImportant("switching to  " + createLogText(videoMode));
        glfwSetWindowMonitor(_window, primaryMonitor, 0, 0, videoMode.width, videoMode.height, videoMode.refreshRate);
    }

    float scaleY = 1.0f;
    // The horizontal factor alone is used; scaleY merely receives the second output.
    glfwGetMonitorContentScale(primaryMonitor, &_monitorContentScaleFactor, &scaleY);
    // Zero or less means that no factor has been chosen yet. The monitor's factor then becomes the
    // starting value, limited to the offered range: 1.25 stays 1.25, while 0.75 becomes 1.
    if (_userDefinedContentScaleFactor <= 0.0f) {
        _userDefinedContentScaleFactor = std::clamp(_monitorContentScaleFactor, MinContentScaleFactor, MaxContentScaleFactor);
    }
    _contentScaleFactor = getSelectedContentScaleFactor();
}

void WindowController::shutdown()
{
    // Must come before the write, so that a size the user dragged the window to is what gets
    // stored.
    rememberWindowedSize();
    // The factor stored as the last one is the one this run used, not the one now selected. If the
    // run used 1 and the user picked 2, then 1 is stored, and the next run finds a change of 2 / 1
    // = 2.
    StoredDisplaySettings{
        .mode = _mode,
        .windowSize = _windowSize,
        .fps = _fps,
        .lastContentScaleFactor = _contentScaleFactor,
        .autoContentScaleFactor = _autoContentScaleFactor,
        .userDefinedContentScaleFactor = _userDefinedContentScaleFactor}
        .write();
}

WindowData WindowController::getWindow() const
{
    return {_window, _videoMode};
}

void WindowController::showWindow()
{
    glfwShowWindow(_window);
}

bool WindowController::isWindowedMode() const
{
    return _mode == WindowedMode;
}

bool WindowController::isDesktopMode() const
{
    return _mode == DesktopMode;
}

void WindowController::setWindowedMode()
{
    setMode(WindowedMode);
}

void WindowController::setDesktopMode()
{
    setMode(DesktopMode);
}

void WindowController::setFullscreenMode(GLFWvidmode const& videoMode)
{
    setMode(createModeText(videoMode));
}

// The size is remembered while _mode still names the old mode, because rememberWindowedSize does
// nothing outside windowed mode. _mode is updated last, so it keeps the old text if applyMode
// throws on a malformed one. Asking for the current mode again changes nothing.
void WindowController::setMode(std::string const& modeText)
{
    if (modeText == _mode) {
        return;
    }
    rememberWindowedSize();
    applyMode(modeText);
    _mode = modeText;
}

// Valid only while a full-screen video mode is set: the windowed and desktop texts are not six
// numbers and fail the check in parseVideoMode.
GLFWvidmode WindowController::getVideoMode() const
{
    return parseVideoMode(_mode);
}

void WindowController::setWindowTitle(std::string const& name)
{
    if (name == _projectName) {
        return;
    }
    _projectName = name;
    glfwSetWindowTitle(_window, ("Kivo - Simulation: " + name).c_str());
}

// A monitor may report any factor (X11 derives it from the screen's dots per inch): the interface is drawn
// only within the range the display settings offer.
float WindowController::getSelectedContentScaleFactor() const
{
    return std::clamp(_autoContentScaleFactor ? _monitorContentScaleFactor : _userDefinedContentScaleFactor, MinContentScaleFactor, MaxContentScaleFactor);
}

// A run at factor 1.5 after one at 1 gives 1.5, by which sizes kept in pixels from the last run
// can be multiplied.
float WindowController::getContentScaleChange() const
{
    return _lastContentScaleFactorKnown ? _contentScaleFactor / _lastContentScaleFactor : 1.0f;
}

void WindowController::setUserDefinedContentScaleFactor(float value)
{
    _userDefinedContentScaleFactor = std::clamp(value, MinContentScaleFactor, MaxContentScaleFactor);
}

void WindowController::hideWindow()
{
    // applyMode is called directly rather than setMode, so _mode keeps the full-screen text for
    // restoreWindow and for the settings written in shutdown.
    if (_mode != WindowedMode) {
        applyMode(WindowedMode);
    }
    glfwIconifyWindow(_window);
    glfwHideWindow(_window);
}

// Undoes hideWindow in reverse: the window is made visible and un-iconified before a full-screen
// mode is applied to it again.
void WindowController::restoreWindow()
{
    glfwShowWindow(_window);
    glfwRestoreWindow(_window);
    if (_mode != WindowedMode) {
        applyMode(_mode);
    }
    glfwFocusWindow(_window);
}

// Splits at single blanks and expects the order that createModeText writes. In "1920 1080 8 8 8
// 60" the first blank is at index 4, giving "1920", and the search goes on at index 5. Two blanks
// in a row produce an empty part, so the count is no longer six and the check fails. A part that
// does not start with a number makes std::stoi throw.
GLFWvidmode WindowController::parseVideoMode(std::string const& modeText)
{
    std::vector<std::string> modeParts;
    size_t start = 0;
    while (true) {
        auto blank = modeText.find(' ', start);
        modeParts.emplace_back(modeText.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) {
            break;
        }
        start = blank + 1;
    }
    CHECK(modeParts.size() == 6);
    GLFWvidmode result;
    result.width = std::stoi(modeParts[0]);
    result.height = std::stoi(modeParts[1]);
    result.redBits = std::stoi(modeParts[2]);
    result.greenBits = std::stoi(modeParts[3]);
    result.blueBits = std::stoi(modeParts[4]);
    result.refreshRate = std::stoi(modeParts[5]);
    return result;
}

bool WindowController::isSameMode(GLFWvidmode const& left, GLFWvidmode const& right)
{
    return left.width == right.width && left.height == right.height && left.redBits == right.redBits && left.greenBits == right.greenBits
        && left.blueBits == right.blueBits && left.refreshRate == right.refreshRate;
}

// The counterpart of parseVideoMode: 1920 x 1080 with 8 bits per colour at 60 Hz becomes "1920
// 1080 8 8 8 60". Settings hold this text, so changing the order or the separator makes stored
// modes unreadable.
std::string WindowController::createModeText(GLFWvidmode const& videoMode)
{
    return std::to_string(videoMode.width) + " " + std::to_string(videoMode.height) + " " + std::to_string(videoMode.redBits) + " "
        + std::to_string(videoMode.greenBits) + " " + std::to_string(videoMode.blueBits) + " " + std::to_string(videoMode.refreshRate);
}

std::string WindowController::createLogText(GLFWvidmode const& videoMode)
{
    return std::to_string(videoMode.width) + " x " + std::to_string(videoMode.height) + " @ " + std::to_string(videoMode.refreshRate) + "Hz";
}

// Changes the window without touching _mode; callers decide whether the change is to be
// remembered.
void WindowController::applyMode(std::string const& modeText)
{
    auto primaryMonitor = glfwGetPrimaryMonitor();
    if (modeText == DesktopMode) {
        logImportant("set full screen mode with " + createLogText(*_desktopVideoMode));
        glfwSetWindowMonitor(_window, primaryMonitor, 0, 0, _desktopVideoMode->width, _desktopVideoMode->height, _desktopVideoMode->refreshRate);
    } else if (modeText == WindowedMode) {
        logImportant("set windowed mode");
        // A null monitor takes the window out of full screen. It gets the size last remembered for
        // windowed mode, at position 0, 0.
        glfwSetWindowMonitor(_window, nullptr, 0, 0, _windowSize.x, _windowSize.y, glfwGetVideoMode(primaryMonitor)->refreshRate);
    } else {
        auto videoMode = parseVideoMode(modeText);
        logImportant("set full screen mode with " + createLogText(videoMode));
        glfwSetWindowMonitor(_window, primaryMonitor, 0, 0, videoMode.width, videoMode.height, videoMode.refreshRate);
    }
}

void WindowController::rememberWindowedSize()
{
    // Outside windowed mode the window has the size of the screen, and an iconified window has no
    // useful size; storing either would lose the size the user chose.
    if (_mode != WindowedMode || !_window || glfwGetWindowAttrib(_window, GLFW_ICONIFIED)) {
        return;
    }
    int width = 0;
    int height = 0;
    glfwGetWindowSize(_window, &width, &height);
    if (width > 0 && height > 0) {
        _windowSize = {width, height};
    }
}

void WindowController::loadWindowIcons()
{
    std::vector<GLFWimage> images;
    for (auto const& path : Resources::WindowIconFiles) {
        GLFWimage image;
        int channels = 0;
        // Four channels are requested whatever the file holds, because GLFW expects icons as RGBA
        // pixels.
        image.pixels = stbi_load(path.string().c_str(), &image.width, &image.height, &channels, 4);
        if (!image.pixels) {
            logImportant("could not load window icon " + path.string());
            // An icon that cannot be loaded is skipped, and the remaining ones are still used.
            continue;
        }
        images.emplace_back(image);
    }
    if (!images.empty()) {
        glfwSetWindowIcon(_window, static_cast<int>(images.size()), images.data());
    }
    // GLFW has copied the pixels by the time glfwSetWindowIcon returns, so the buffers from
    // stb_image are released here.
    for (auto const& image : images) {
        stbi_image_free(image.pixels);
    }
}
