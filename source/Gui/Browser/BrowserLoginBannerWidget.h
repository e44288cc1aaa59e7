#pragma once

#include <memory>

class _BrowserLoginBannerWidget;
using BrowserLoginBannerWidget = std::shared_ptr<_BrowserLoginBannerWidget>;

// The one-line invitation under the browser's toolbar while nobody is logged in. Closed by the user, it stays
// hidden until the program starts again.
class _BrowserLoginBannerWidget
{
public:
    static BrowserLoginBannerWidget create();

    // Draws at the cursor and moves the cursor below the banner; nothing while it is not visible.
    void process();
    bool isVisible() const;

private:
    _BrowserLoginBannerWidget() = default;

    bool _hidden = false;
};
