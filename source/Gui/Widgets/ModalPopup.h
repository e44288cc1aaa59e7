#pragma once

#include <functional>
#include <optional>
#include <string>

#include <imgui.h>

#include "Base/Vector2D.h"

// The frame of every modal dialog: a Dear ImGui modal popup centred on the main viewport at a default size,
// with maximize and close buttons in its title bar and the maximized state kept in the settings store.
//
// Whether the popup is open is kept here and changes only by open, close, the title bar's close button or a close
// from within the content. Dear ImGui drops a popup from its stack in a frame that does not submit it (no window runs
// while long work has the world) and when another popup opens at its level; such a popup opens again, where it was
// and with its content's state, once nothing opened later covers it. The latest opened popup of a level is shown;
// the earlier ones wait beneath it. Whatever reorders the windows, a shown popup lies over every window it blocks and
// has the keyboard: a popup beneath a window would take every click and key while nothing of it is seen. Main thread
// only.
class ModalPopup
{
public:
    // defaultSize in pixels at content scale 1; an empty settingsKey stores nothing.
    ModalPopup(std::string const& title, RealVector2D const& defaultSize, bool maximizable, std::string const& settingsKey);
    ~ModalPopup();
    // Open popups are known by their address.
    ModalPopup(ModalPopup const&) = delete;
    ModalPopup& operator=(ModalPopup const&) = delete;

    // The popup appears in the next process call, over any popup open at its level.
    void open();
    // Call every frame, also while closed; content draws the dialog's body while the popup is shown.
    void process(std::function<void()> const& content);
    // Takes effect at once, inside the content and elsewhere.
    void close();
    bool isOpen() const { return _state != State::Closed; }

    void setTitle(std::string const& title) { _title = title; }
    void setDefaultSize(RealVector2D const& size);

private:
    enum class State
    {
        Closed = 0,
        OpeningRequested = 1,
        Open = 2,
    };

    bool isCoveredByLaterPopup(int previousProcessFrame) const;
    void loadGeometry();
    void saveGeometry();
    bool processTitleBarButtons();
    void toggleMaximized(RealVector2D const& position, float size);

    std::string _title;
    RealVector2D _defaultSize;
    bool _maximizable = false;
    std::string _settingsKey;
    State _state = State::Closed;
    // Dear ImGui's popup level at which the last process call ran: popups nested in another one's content do not
    // cover it.
    std::optional<int> _level;
    // Dear ImGui's id of the popup, as the last process call saw it.
    ImGuiID _popupId = 0;
    int _lastProcessFrame = -1;
    RealVector2D _shownPos;
    int _reappearingFrames = 0;
    int _maximized = 0;
    RealVector2D _savedPos;
    RealVector2D _savedSize;
};
