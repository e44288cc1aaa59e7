/*
 * Moves the display settings between GlobalSettings and one struct, through a single set of keys
 * shared by both directions. Reading goes value by value: window extents are limited by the
 * desktop mode, numbers by fixed ranges, and the mode text must pass toUsableMode, which falls
 * back to the desktop mode. Writing stores the fields as they are, so the limits take effect at
 * the next read.
 */
#include "StoredDisplaySettings.h"

#include <algorithm>
#include <exception>

#include "Base/GlobalSettings.h"
#include "Base/LoggingService.h"
#include "Base/StringHelper.h"
#include "WindowController.h"

namespace
{
    auto const ModeKey = "settings.display.mode";
    auto const WindowWidthKey = "settings.display.window width";
    auto const WindowHeightKey = "settings.display.window height";
    auto const FpsKey = "settings.display.fps";
    auto const ContentScaleFactorKey = "settings.display.content scale factor";
    auto const AutoContentScaleFactorKey = "settings.display.auto content scale factor";
    auto const UserDefinedContentScaleFactorKey = "settings.display.user defined content scale factor";
    constexpr size_t MaxQuotedLength = 64;

    void logImportant(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }

    // A window larger than the screen would put its title bar or its lower part where nobody can reach them.
    int readWindowExtent(char const* key, int defaultValue, int screenExtent)
    {
        // The maximum is never below the minimum, so the range stays valid even for a tiny
        // reported screen: an extent of 0 gives 100 to 100. The default is capped too; 1920 on a
        // screen 1366 wide becomes 1366.
        auto maximum = std::max(StoredDisplaySettings::MinWindowExtent, screenExtent);
        return GlobalSettings::get().getIntInRange(key, std::min(defaultValue, maximum), StoredDisplaySettings::MinWindowExtent, maximum);
    }
}

StoredDisplaySettings
StoredDisplaySettings::read(StoredDisplaySettings const& defaults, GLFWvidmode const& desktopMode, std::vector<GLFWvidmode> const& offeredModes)
{
    auto& settings = GlobalSettings::get();
    StoredDisplaySettings result;
    // The default mode passes the same check as a stored one, so a full-screen default that the
    // monitor does not offer also ends as the desktop mode.
    result.mode = toUsableMode(settings.getString(ModeKey, defaults.mode), offeredModes);
    result.windowSize = {
        readWindowExtent(WindowWidthKey, defaults.windowSize.x, desktopMode.width),
        readWindowExtent(WindowHeightKey, defaults.windowSize.y, desktopMode.height)};
    result.fps = settings.getIntInRange(FpsKey, defaults.fps, WindowController::MinFps, WindowController::MaxFps);
    auto lastFactor = settings.getFloatInRange(ContentScaleFactorKey, 0.0f, WindowController::MinContentScaleFactor, WindowController::MaxContentScaleFactor);
    // A result of 0 leaves the optional empty, which tells the caller that no earlier factor is
    // known.
    if (lastFactor > 0.0f) {
        result.lastContentScaleFactor = lastFactor;
    }
    result.autoContentScaleFactor = settings.getBool(AutoContentScaleFactorKey, defaults.autoContentScaleFactor);
    result.userDefinedContentScaleFactor = settings.getFloatInRange(
        UserDefinedContentScaleFactorKey,
        defaults.userDefinedContentScaleFactor,
        WindowController::MinContentScaleFactor,
        WindowController::MaxContentScaleFactor);
    return result;
}

void StoredDisplaySettings::write() const
{
    auto& settings = GlobalSettings::get();
    settings.setString(ModeKey, mode);
    settings.setInt(WindowWidthKey, windowSize.x);
    settings.setInt(WindowHeightKey, windowSize.y);
    settings.setInt(FpsKey, fps);
    // An empty factor is stored as 0, the same number that read passes as its default.
    settings.setFloat(ContentScaleFactorKey, lastContentScaleFactor.value_or(0.0f));
    settings.setBool(AutoContentScaleFactorKey, autoContentScaleFactor);
    settings.setFloat(UserDefinedContentScaleFactorKey, userDefinedContentScaleFactor);
}

std::string StoredDisplaySettings::toUsableMode(std::string const& storedText, std::vector<GLFWvidmode> const& offeredModes)
{
    if (storedText == WindowedMode || storedText == DesktopMode) {
        return storedText;
    }
    auto const quoted = StringHelper::quoteStart(storedText, MaxQuotedLength);
    try {
        // Text that is no video mode leaves by an exception, so the handler below covers
        // unreadable text, while readable modes missing from the list get their own message.
        auto videoMode = WindowController::parseVideoMode(storedText);
        if (std::any_of(offeredModes.begin(), offeredModes.end(), [&](auto const& offered) { return WindowController::isSameMode(offered, videoMode); })) {
            return storedText;
        }
        logImportant("The display mode " + quoted + " in the settings is not offered by the monitor; the full screen mode of the desktop is used instead.");
    } catch (std::exception const&) {
        logImportant("The display mode " + quoted + " in the settings cannot be read; the full screen mode of the desktop is used instead.");
    }
    // Only the returned value changes here; the rejected text stays in the settings until write
    // stores another mode.
    return DesktopMode;
}
