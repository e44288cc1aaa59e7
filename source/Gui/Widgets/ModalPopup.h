#pragma once

#include <functional>
#include <string>

#include "Base/Vector2D.h"

// The frame of every modal dialog: a Dear ImGui modal popup centred on the main viewport at a default size,
// with maximize and close buttons in its title bar and the maximized state kept in the settings store.
class ModalPopup
{
public:
    // defaultSize in pixels at content scale 1; an empty settingsKey stores nothing.
    ModalPopup(std::string const& title, RealVector2D const& defaultSize, bool maximizable, std::string const& settingsKey);

    // The popup appears in the next process call.
    void open();
    // Call every frame, also while closed; content draws the dialog's body while the popup is open.
    void process(std::function<void()> const& content);
    // Inside the content it closes the Dear ImGui popup at once; elsewhere it stops submitting it.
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

    void loadGeometry();
    void saveGeometry();
    bool processTitleBarButtons();
    void toggleMaximized(RealVector2D const& position, float size);

    std::string _title;
    RealVector2D _defaultSize;
    bool _maximizable = false;
    std::string _settingsKey;
    State _state = State::Closed;
    int _maximized = 0;
    RealVector2D _savedPos;
    RealVector2D _savedSize;
};
