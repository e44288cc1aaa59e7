#include "KivoWindow.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "Base/GlobalSettings.h"
#include "Base/LoggingService.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Widgets/KivoGui.h"
#include "ReachablePlacement.h"

namespace
{
    constexpr float TitleBarButtonSpacing = 24.0f;
    // At content scale 1: beside the collapse button, or beside the maximize and close buttons, room for a hand.
    constexpr float GrabbableTitleBarWidth = 120.0f;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }
    RealVector2D scaled(RealVector2D const& value)
    {
        return {scaled(value.x), scaled(value.y)};
    }
    ImVec2 toImVec2(RealVector2D const& value)
    {
        return {value.x, value.y};
    }

    bool wasActiveRecently(ImGuiWindow const* window)
    {
        return window && (window->Active || window->WasActive);
    }

    // By the title bar, a corner or an edge. Dear ImGui also moves windows by itself, to keep a part of each on a
    // screen that shrank: such a move is no person's.
    bool isMovedOrResizedByPerson(ImGuiWindow* window)
    {
        auto const& context = *ImGui::GetCurrentContext();
        if (context.MovingWindow && context.MovingWindow->RootWindow == window) {
            return true;
        }
        if (context.ActiveId == 0) {
            return false;
        }
        constexpr int Corners = 4;
        for (int corner = 0; corner < Corners; ++corner) {
            if (context.ActiveId == ImGui::GetWindowResizeCornerID(window, corner)) {
                return true;
            }
        }
        for (auto edge : {ImGuiDir_Left, ImGuiDir_Right, ImGuiDir_Up, ImGuiDir_Down}) {
            if (context.ActiveId == ImGui::GetWindowResizeBorderID(window, edge)) {
                return true;
            }
        }
        return false;
    }

    std::string formatPair(RealVector2D const& value, std::string const& separator)
    {
        return std::to_string(std::lround(value.x)) + separator + std::to_string(std::lround(value.y));
    }
    // Takes a named string: "(" + a temporary string makes GCC 12 report a false -Wrestrict overlap.
    std::string formatPoint(RealVector2D const& point)
    {
        auto coordinates = formatPair(point, ", ");
        return "(" + coordinates + ")";
    }
    std::string formatSize(RealVector2D const& size)
    {
        return formatPair(size, " x ");
    }
}

KivoWindow::KivoWindow(
    std::string const& title,
    std::string const& settingsNode,
    bool defaultOn,
    bool maximizable,
    RealVector2D const& defaultPos,
    RealVector2D const& defaultSize,
    RealVector2D const& minSize)
    : _defaultOn(defaultOn)
    , _settingsNode(settingsNode)
    , _title(title)
    , _maximizable(maximizable)
    , _defaultPos(scaled(defaultPos))
    , _defaultSize(scaled(defaultSize))
    , _minSize(scaled(minSize))
{}

// A window destroyed before the stacking order is restored must not be looked at then.
KivoWindow::~KivoWindow()
{
    std::erase(allWindows(), this);
}

// Never destroyed: the singleton windows are statics built before this list is first used, so exit would destroy
// a static list before them, and their destructors take themselves out of it.
std::vector<KivoWindow*>& KivoWindow::allWindows()
{
    static auto instance = new std::vector<KivoWindow*>();
    return *instance;
}

bool& KivoWindow::stackingOrderRestored()
{
    static bool instance = false;
    return instance;
}

void KivoWindow::init()
{
    auto viewSize = Viewport::get().getViewSize();
    auto placement = getFirstStartPlacement({static_cast<float>(viewSize.x), static_cast<float>(viewSize.y)}).value_or(getDefaultPlacement());

    auto& settings = GlobalSettings::get();
    _on = settings.getBool(_settingsNode + ".active", _defaultOn);
    auto defaultState = placement.collapsed ? State::Collapsed : _state;
    _state = static_cast<State>(
        settings.getIntInRange(_settingsNode + ".state", static_cast<int>(defaultState), static_cast<int>(State::Normal), static_cast<int>(State::Collapsed)));
    _isFocused = settings.getBool(_settingsNode + ".is focused", _isFocused);
    _savedPos.x = settings.getFloat(_settingsNode + ".saved pos.x", placement.pos.x);
    _savedPos.y = settings.getFloat(_settingsNode + ".saved pos.y", placement.pos.y);

    auto scaleChange = WindowController::get().getContentScaleChange();
    _savedSize.x = settings.getFloat(_settingsNode + ".saved size.x", placement.size.x) * scaleChange;
    _savedSize.y = settings.getFloat(_settingsNode + ".saved size.y", placement.size.y) * scaleChange;
    _stackingIndex = settings.getInt(_settingsNode + ".stacking index", NoStackingIndex);

    allWindows().emplace_back(this);
    initIntern();
}

WindowPlacement KivoWindow::getDefaultPlacement() const
{
    auto viewSize = Viewport::get().getViewSize();
    return fitIntoView(
        {.pos = _defaultPos, .size = _defaultSize}, {static_cast<float>(viewSize.x), static_cast<float>(viewSize.y)}, GuiStyleService::get().scale(1.0f));
}

void KivoWindow::shutdown()
{
    shutdownIntern();

    auto& settings = GlobalSettings::get();
    auto stackingIndex = NoStackingIndex;
    if (auto window = ImGui::FindWindowByName(_title.c_str()); wasActiveRecently(window)) {
        auto const& windows = ImGui::GetCurrentContext()->Windows;
        for (int index = 0; index < windows.Size; ++index) {
            if (windows[index] == window) {
                stackingIndex = index;
            }
        }
    }
    settings.setInt(_settingsNode + ".stacking index", stackingIndex);
    settings.setBool(_settingsNode + ".active", _on);
    settings.setInt(_settingsNode + ".state", static_cast<int>(_state));
    settings.setBool(_settingsNode + ".is focused", _isFocused);
    settings.setFloat(_settingsNode + ".saved pos.x", _savedPos.x);
    settings.setFloat(_settingsNode + ".saved pos.y", _savedPos.y);
    settings.setFloat(_settingsNode + ".saved size.x", _savedSize.x);
    settings.setFloat(_settingsNode + ".saved size.y", _savedSize.y);
}

// A window switched on comes to the front, so that no window opened earlier hides its title bar.
void KivoWindow::setOn(bool value)
{
    if (value && !_on) {
        _bringToFrontRequested = true;
    }
    _on = value;
    if (value) {
        activatedIntern();
    }
}

void KivoWindow::bringToFront()
{
    _bringToFrontRequested = true;
}

void KivoWindow::process()
{
    processBackground();
    if (!isOn()) {
        _openingPlacementCheckPending = true;
        _lastScreenSize.reset();
        return;
    }
    if (KivoGui::MustWaitForOpeningModal(_title)) {
        return;
    }
    ImGui::PushID(_title.c_str());
    auto& style = ImGui::GetStyle();
    _savedStyleMinSize = {style.WindowMinSize.x, style.WindowMinSize.y};

    // Focusing windows closes an open modal dialog, such as a message shown at start-up: wait until it is gone.
    if (!stackingOrderRestored() && wasActiveRecently(ImGui::FindWindowByName(_title.c_str())) && !ImGui::GetTopMostPopupModal()) {
        restoreStackingOrder();
    }
    if (_bringToFrontRequested && !ImGui::GetTopMostPopupModal()) {
        _bringToFrontRequested = false;
        if (_state == State::Collapsed) {
            ImGui::SetWindowSize(_title.c_str(), toImVec2(_savedSize));
            _state = State::Normal;
        }
        ImGui::SetNextWindowFocus();
    }

    auto const screen = ImGui::GetMainViewport()->Size;
    RealVector2D const screenSize{screen.x, screen.y};
    auto const screenResized = _lastScreenSize && *_lastScreenSize != screenSize;
    _lastScreenSize = screenSize;

    auto const [placement, placementCondition] = getPlacementOfFrame(screenSize, screenResized);
    int flags = 0;
    prepareNextWindow(flags, placement, placementCondition);
    ImGui::SetNextWindowBgAlpha(KivoGui::WindowBackgroundAlpha * style.Alpha);
    auto const visible = ImGui::Begin(_title.c_str(), nullptr, flags);
    keepPlacementOfPerson();
    if (visible) {
        _isFocused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
        drawTitleBar();
        if (_state != State::Collapsed) {
            auto window = ImGui::GetCurrentWindow();
            auto sizeBefore = window->SizeFull;
            if (ImGui::BeginChild("child", {0, 0}, false, ImGuiWindowFlags_None)) {
                processIntern();
            }
            ImGui::EndChild();
            // The content may size its window, as the browser widens itself to its columns.
            if (_state == State::Normal && (window->SizeFull.x != sizeBefore.x || window->SizeFull.y != sizeBefore.y)) {
                _savedSize = {window->SizeFull.x, window->SizeFull.y};
            }
        }
    }
    ImGui::End();
    style.WindowMinSize = toImVec2(_savedStyleMinSize);
    ImGui::PopID();
}

// Stored places come from another screen, an older run or a hand-edited file: one that the title bar cannot be
// grabbed at is moved, and the move is logged. A screen shrunk to less than the window's smallest size says nothing
// about the place: the check waits until it has grown. Returns whether the check was made.
bool KivoWindow::moveIntoScreen()
{
    auto screenSize = ImGui::GetMainViewport()->Size;
    auto const room = getScreenRoom({screenSize.x, screenSize.y});
    if (!hasRoomForSmallestSize(room)) {
        return false;
    }
    _openingPlacementCheckPending = false;

    auto reachable = makeReachable({.pos = _savedPos, .size = _savedSize}, getDefaultPlacement(), _minSize, room);
    auto moved = reachable.pos != _savedPos;
    auto resized = reachable.size != _savedSize;
    auto& logger = *LoggingService::get();
    if (moved) {
        logger.log(
            LogPriority::Important,
            "Moved window '" + _title + "' from " + formatPoint(_savedPos) + " to " + formatPoint(reachable.pos) + " on the screen of "
                + formatSize(room.screenSize) + ", where its title bar can be grabbed below the menu bar");
    }
    if (resized) {
        logger.log(
            LogPriority::Important,
            "Resized window '" + _title + "' from " + formatSize(_savedSize) + " to " + formatSize(reachable.size) + ": it is at least " + formatSize(_minSize)
                + " and at most the " + formatSize({room.screenSize.x, room.screenSize.y - room.menuBarHeight}) + " below the menu bar");
    }
    _savedPos = reachable.pos;
    _savedSize = reachable.size;
    return true;
}

ScreenRoom KivoWindow::getScreenRoom(RealVector2D const& screenSize) const
{
    return ScreenRoom{
        .screenSize = screenSize,
        .menuBarHeight = ImGui::GetFrameHeight(),
        .titleBarHeight = ImGui::GetTextLineHeightWithSpacing() + 1,
        .grabbableWidth = scaled(GrabbableTitleBarWidth),
        .draggedStripSize = std::min(ImGui::GetStyle().DisplayWindowPadding.x, ImGui::GetStyle().DisplayWindowPadding.y),
    };
}

std::pair<WindowPlacement, int> KivoWindow::getPlacementOfFrame(RealVector2D const& screenSize, bool screenResized)
{
    // An opened window comes to its kept place, whatever place Dear ImGui last gave it.
    if (_openingPlacementCheckPending && moveIntoScreen()) {
        return {{.pos = _savedPos, .size = _savedSize}, ImGuiCond_Always};
    }
    if (auto onScreen = screenResized ? placeOnResizedScreen(screenSize) : std::nullopt) {
        return {*onScreen, ImGuiCond_Always};
    }
    return {{.pos = _savedPos, .size = _savedSize}, ImGuiCond_Once};
}

bool KivoWindow::hasRoomForSmallestSize(ScreenRoom const& room) const
{
    return room.screenSize.x >= _minSize.x && room.screenSize.y - room.menuBarHeight >= _minSize.y;
}

// The person's place, made reachable on the resized screen, but not stored: when the screen grows back, the window
// returns to it. A screen without room for the window's smallest size (a window shrunk to a few pixels) is left to
// Dear ImGui, which keeps a corner of the window on it.
std::optional<WindowPlacement> KivoWindow::placeOnResizedScreen(RealVector2D const& screenSize) const
{
    auto const room = getScreenRoom(screenSize);
    if (_state == State::Maximized || !hasRoomForSmallestSize(room)) {
        return std::nullopt;
    }
    return makeReachable({.pos = _savedPos, .size = _savedSize}, getDefaultPlacement(), _minSize, room);
}

// Only the person changes the place kept: the window's own buttons place it from the kept one, and a place on a
// shrunk screen is shown but not kept, so that the window comes back when the screen grows again.
void KivoWindow::keepPlacementOfPerson()
{
    if (!isMovedOrResizedByPerson(ImGui::GetCurrentWindow())) {
        return;
    }
    auto const position = ImGui::GetWindowPos();
    auto const size = ImGui::GetWindowSize();
    if (_state == State::Normal) {
        _savedPos = {position.x, position.y};
        _savedSize = {size.x, size.y};
    } else if (_state == State::Collapsed) {
        _savedPos = {position.x, position.y};
    }
}

void KivoWindow::prepareNextWindow(int& flags, WindowPlacement const& placement, int placementCondition)
{
    auto& style = ImGui::GetStyle();
    auto lineHeight = ImGui::GetTextLineHeightWithSpacing();
    switch (_state) {
    case State::Normal:
        ImGui::SetNextWindowPos(toImVec2(placement.pos), placementCondition);
        ImGui::SetNextWindowSize(toImVec2(placement.size), placementCondition);
        style.WindowMinSize = toImVec2(_minSize);
        flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar;
        break;
    case State::Maximized: {
        auto viewSize = Viewport::get().getViewSize();
        auto frameHeight = ImGui::GetFrameHeight();
        ImGui::SetNextWindowPos({0, frameHeight}, ImGuiCond_Always, {0, 0});
        ImGui::SetNextWindowSize({static_cast<float>(viewSize.x), static_cast<float>(viewSize.y) - frameHeight}, ImGuiCond_Always);
        flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar;
        break;
    }
    case State::Collapsed:
        ImGui::SetNextWindowPos(toImVec2(placement.pos), placementCondition);
        ImGui::SetNextWindowSize({placement.size.x, lineHeight}, ImGuiCond_Always);
        style.WindowMinSize = {_minSize.x, lineHeight + 1};
        flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar;
        break;
    }
}

void KivoWindow::drawTitleBar()
{
    auto const& style = ImGui::GetStyle();
    auto position = ImGui::GetWindowPos();
    auto size = ImGui::GetWindowSize();
    auto lineHeight = ImGui::GetTextLineHeightWithSpacing();
    auto fontSize = ImGui::GetFontSize();
    auto drawList = ImGui::GetWindowDrawList();

    auto barColor = ImGui::GetColorU32(_isFocused && _state != State::Collapsed ? ImGuiCol_TitleBgActive : ImGuiCol_TitleBgCollapsed);
    drawList->AddRectFilled(position, {position.x + size.x, position.y + lineHeight + 1}, barColor, style.WindowRounding, ImDrawFlags_RoundCornersTop);

    ImGui::SetCursorScreenPos({position.x + fontSize + 3 * style.FramePadding.x + 1, position.y + style.FramePadding.y});
    ImGui::TextUnformatted(_title.c_str());

    if (drawCollapseButton()) {
        if (_state == State::Normal) {
            _state = State::Collapsed;
        } else if (_state == State::Collapsed) {
            ImGui::SetWindowSize(toImVec2(_savedSize));
            _state = State::Normal;
        } else {
            ImGui::SetWindowPos(toImVec2(_savedPos));
            ImGui::SetWindowSize(toImVec2(_savedSize));
            _state = State::Collapsed;
        }
    }

    auto spacing = scaled(TitleBarButtonSpacing);
    auto buttonTop = position.y + (lineHeight - fontSize) / 2;
    if (_maximizable && KivoGui::MaximizeButton({position.x + size.x - 2 * spacing, buttonTop}, fontSize, _state == State::Maximized)) {
        if (_state == State::Maximized) {
            ImGui::SetWindowPos(toImVec2(_savedPos));
            ImGui::SetWindowSize(toImVec2(_savedSize));
            _state = State::Normal;
        } else {
            _state = State::Maximized;
        }
    }
    if (KivoGui::CloseButton({position.x + size.x - spacing, buttonTop}, fontSize)) {
        _on = false;
    }
    ImGui::SetCursorScreenPos({position.x + 2 * style.FramePadding.x, position.y + lineHeight + 2 * style.FramePadding.y});
}

bool KivoWindow::drawCollapseButton()
{
    auto position = ImGui::GetWindowPos();
    auto lineHeight = ImGui::GetTextLineHeightWithSpacing();
    auto fontSize = ImGui::GetFontSize();
    ImGui::SetCursorScreenPos({position.x + 4, position.y + (lineHeight - fontSize) / 2});
    auto clicked = ImGui::InvisibleButton("CollapseButton", {fontSize, fontSize});
    auto min = ImGui::GetItemRectMin();
    ImVec2 center = {min.x + fontSize / 2, min.y + fontSize / 2};
    auto drawList = ImGui::GetWindowDrawList();
    if (ImGui::IsItemHovered()) {
        drawList->AddCircleFilled(center, 0.6f * fontSize, ImGui::GetColorU32(ImGui::IsItemActive() ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered), 12);
    }
    auto extent = 0.35f * fontSize;
    auto textColor = ImGui::GetColorU32(ImGuiCol_Text);
    if (_state == State::Collapsed) {
        drawList->AddTriangleFilled({center.x - extent, center.y - extent}, {center.x + extent, center.y}, {center.x - extent, center.y + extent}, textColor);
    } else {
        drawList->AddTriangleFilled({center.x - extent, center.y - extent}, {center.x + extent, center.y - extent}, {center.x, center.y + extent}, textColor);
    }
    return clicked;
}

void KivoWindow::restoreStackingOrder()
{
    stackingOrderRestored() = true;
    std::vector<KivoWindow*> shownWindows;
    for (auto imguiWindow : ImGui::GetCurrentContext()->Windows) {
        auto const& windows = allWindows();
        auto match = std::find_if(windows.begin(), windows.end(), [&](auto window) { return window->_title == imguiWindow->Name; });
        if (match != windows.end() && wasActiveRecently(imguiWindow)) {
            shownWindows.emplace_back(*match);
        }
    }
    std::stable_sort(shownWindows.begin(), shownWindows.end(), [](auto left, auto right) {
        if (left->_stackingIndex != right->_stackingIndex) {
            return left->_stackingIndex < right->_stackingIndex;
        }
        return left->_stackingPriority < right->_stackingPriority;
    });
    for (auto window : shownWindows) {
        ImGui::FocusWindow(ImGui::FindWindowByName(window->_title.c_str()));
    }
}
