#pragma once

#include <memory>

#include <imgui.h>

class _BrowserLoginHintWidget;
using BrowserLoginHintWidget = std::shared_ptr<_BrowserLoginHintWidget>;

// The login box that covers "My uploads" while nobody is logged in. No state.
class _BrowserLoginHintWidget
{
public:
    static BrowserLoginHintWidget create();

    // Draws over the area at the screen position; the cursor is left where it was.
    void process(ImVec2 const& pos, ImVec2 const& size);

private:
    _BrowserLoginHintWidget() = default;

    void processContent();
};
