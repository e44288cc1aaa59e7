#pragma once

#include <memory>

#include "BrowserData.h"

class _BrowserReactionPopup;
using BrowserReactionPopup = std::shared_ptr<_BrowserReactionPopup>;

// The choice of a reaction for the resource that the browser data names: five emojis and "More", which
// shows all of them in rows. Requested through the browser data, drawn by the browser window every frame.
class _BrowserReactionPopup
{
public:
    static BrowserReactionPopup create(BrowserData const& browserData);

    void process();

private:
    explicit _BrowserReactionPopup(BrowserData const& browserData);

    void processExpanded();
    void processShort();
    void processEmojiButton(int emojiType);

    BrowserData _browserData;
    bool _expanded = false;  // reset whenever the popup is closed, so that every opening starts short
};
