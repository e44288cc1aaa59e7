#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Network/NetworkResourceRawTO.h"
#include "Persister/Library/LocalLibraryEntry.h"

// The right end of the main menu bar: a button that names the current simulation and tells where it came
// from — a server resource the browser knows (with a heart button for the own reaction), a file of the local
// library, or else the project name. A click shows it in the browser. Hidden while the browser is open,
// which shows the same. Main thread only, inside the main menu bar.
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
    void processServerResource(NetworkResourceRawTO const& resource);
    void processLibraryEntry(LocalLibraryEntry const& entry);
    void processProjectName();

    // While the browser reloads its lists, a server resource is briefly unknown: keeping the bar empty then,
    // instead of falling back to the local display, avoids a flicker.
    bool _lastShownWasLocal = false;
};
using MenuBarInfoWidget = std::shared_ptr<_MenuBarInfoWidget>;
