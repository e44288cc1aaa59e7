#pragma once

#include <memory>
#include <optional>
#include <string>

// The right end of the main menu bar: a button that names the current simulation. The server and local
// library cases follow once the browser and the local library controller exist; until then the button shows
// the project name.
class _MenuBarInfoWidget
{
public:
    static std::shared_ptr<_MenuBarInfoWidget> create();

    // Draws only while the main menu bar is open.
    void process();

    // The text with one blank on either side, cut at the front with "..." to fit the available width
    // (never inside a UTF-8 character); none when not even one character fits.
    static std::optional<std::string> fitName(std::string const& text, std::string const& suffix, float extraWidth, float availableWidth);

private:
    bool _lastShownWasLocal = false;
};
using MenuBarInfoWidget = std::shared_ptr<_MenuBarInfoWidget>;
