#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Vector2D.h"
#include "FirstStartLayout.h"
#include "Gui/Core/MainLoopEntity.h"

struct ScreenRoom;

// The base of every non-modal tool window: the on flag and the geometry kept in the settings store under the
// window's settings node, a drawn title bar with collapse, maximize and close buttons, the states normal,
// maximized and collapsed, and the front-to-back order restored from the last run. A subclass supplies its
// content (processIntern) and its own settings (initIntern, shutdownIntern).
class KivoWindow : public MainLoopEntity
{
public:
    // Positions and sizes in pixels at content scale 1; construct after the window controller's init.
    KivoWindow(
        std::string const& title,
        std::string const& settingsNode,
        bool defaultOn,
        bool maximizable,
        RealVector2D const& defaultPos,
        RealVector2D const& defaultSize,
        RealVector2D const& minSize);
    ~KivoWindow() override;

    void process() override;
    void shutdown() override;
    void init() override;

    virtual bool isOn() const { return _on; }
    // Calls activatedIntern whenever value is true, also when the window was on already.
    void setOn(bool value);
    // Restores a collapsed window and focuses it in the next frame; switch the window on first.
    void bringToFront();

    enum class State
    {
        Normal = 0,
        Maximized = 1,
        Collapsed = 2,
    };
    State getState() const { return _state; }

protected:
    virtual void initIntern() {}
    virtual void shutdownIntern() {}
    virtual void processIntern() = 0;
    virtual void processBackground() {}
    virtual void activatedIntern() {}
    // Geometry and state for a window without stored ones; the constructor's defaults when empty.
    virtual std::optional<WindowPlacement> getFirstStartPlacement(RealVector2D const& /*viewSize*/) const { return std::nullopt; }

    // Tie-break of the stacking order restored at start-up: lower values are focused first, so end further back.
    int _stackingPriority = 0;

private:
    WindowPlacement getDefaultPlacement() const;
    ScreenRoom getScreenRoom(RealVector2D const& screenSize) const;
    bool hasRoomForSmallestSize(ScreenRoom const& room) const;
    // The place of this frame's window and the Dear ImGui condition under which it is applied.
    std::pair<WindowPlacement, int> getPlacementOfFrame(RealVector2D const& screenSize, bool screenResized);
    bool moveIntoScreen();
    std::optional<WindowPlacement> placeOnResizedScreen(RealVector2D const& screenSize) const;
    void keepPlacementOfPerson();
    void drawTitleBar();
    bool drawCollapseButton();
    void restoreStackingOrder();
    // placementCondition: the Dear ImGui condition under which the placement is applied.
    void prepareNextWindow(int& flags, WindowPlacement const& placement, int placementCondition);

    static std::vector<KivoWindow*>& allWindows();
    static bool& stackingOrderRestored();

    bool _on = false;
    bool _defaultOn = false;
    std::string _settingsNode;
    std::string _title;
    bool _maximizable = false;
    State _state = State::Normal;
    RealVector2D _defaultPos;
    RealVector2D _defaultSize;
    RealVector2D _minSize;
    bool _isFocused = false;
    bool _bringToFrontRequested = false;
    // Checked when the window opens, not while it is shown, so that a person may drag it partly off-screen.
    bool _openingPlacementCheckPending = true;
    // Where the person put the window. A screen that shrinks makes Dear ImGui push the window towards its
    // corner; that is not kept, so that the window comes back to this place when the screen grows again.
    RealVector2D _savedPos;
    RealVector2D _savedSize;
    // The screen as the last frame that showed the window had it.
    std::optional<RealVector2D> _lastScreenSize;
    RealVector2D _savedStyleMinSize;
    int _stackingIndex = NoStackingIndex;

    static constexpr int NoStackingIndex = 2147483647;
};
