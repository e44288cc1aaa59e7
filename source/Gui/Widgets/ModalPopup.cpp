#include "ModalPopup.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "Base/GlobalSettings.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/WindowController.h"
#include "KivoGui.h"
#include "PopupStacking.h"

namespace
{
    constexpr float MinWidth = 350.0f;
    constexpr float MinHeight = 150.0f;
    constexpr float TitleBarButtonSpacing = 24.0f;
    // A popup appears hidden for a frame to learn its size; in the frame after, Dear ImGui moves one without a place
    // given aside from where it was.
    constexpr int ReappearingFrames = 2;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // The open popups in the order they were opened. Never destroyed: popups are members of singletons, which exit
    // destroys after this list would be.
    std::vector<ModalPopup const*>& openPopups()
    {
        static auto instance = new std::vector<ModalPopup const*>();
        return *instance;
    }

    // The position of the popup in Dear ImGui's popup stack, if it is there.
    std::optional<int> findInPopupStack(ImGuiID id)
    {
        auto const& stack = ImGui::GetCurrentContext()->OpenPopupStack;
        for (int index = 0; index < stack.Size; ++index) {
            if (stack[index].PopupId == id) {
                return index;
            }
        }
        return std::nullopt;
    }
}

ModalPopup::ModalPopup(std::string const& title, RealVector2D const& defaultSize, bool maximizable, std::string const& settingsKey)
    : _title(title)
    , _defaultSize{scaled(defaultSize.x), scaled(defaultSize.y)}
    , _maximizable(maximizable)
    , _settingsKey(settingsKey)
{}

ModalPopup::~ModalPopup()
{
    std::erase(openPopups(), this);
}

void ModalPopup::open()
{
    loadGeometry();
    _state = State::OpeningRequested;
    std::erase(openPopups(), this);
    openPopups().emplace_back(this);
}

// A later popup covers this one while its owner goes on processing it: one no longer processed (its window was
// switched off, say) leaves this one free after a frame.
bool ModalPopup::isCoveredByLaterPopup(int previousProcessFrame) const
{
    auto const& popups = openPopups();
    auto later = std::find(popups.begin(), popups.end(), this);
    return later != popups.end()
        && std::any_of(std::next(later), popups.end(), [&](auto popup) { return popup->_level == _level && popup->_lastProcessFrame >= previousProcessFrame; });
}

void ModalPopup::process(std::function<void()> const& content)
{
    if (_state == State::Closed) {
        return;
    }
    _level = ImGui::GetCurrentContext()->BeginPopupStack.Size;
    _popupId = ImGui::GetID(_title.c_str());
    auto previousProcessFrame = std::exchange(_lastProcessFrame, ImGui::GetFrameCount());
    if (isCoveredByLaterPopup(previousProcessFrame)) {
        return;
    }
    auto viewport = ImGui::GetMainViewport();
    if (_state == State::OpeningRequested) {
        ImGui::SetNextWindowPos({viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y / 2}, ImGuiCond_Appearing, {0.5f, 0.5f});
        ImGui::SetNextWindowSize({_defaultSize.x, _defaultSize.y}, ImGuiCond_Appearing);
        ImGui::OpenPopup(_title.c_str());
        _state = State::Open;
    } else if (!ImGui::IsPopupOpen(_title.c_str())) {
        // Dropped by Dear ImGui, not closed by anyone. Dear ImGui keeps the window's size meanwhile.
        ImGui::OpenPopup(_title.c_str());
        _reappearingFrames = ReappearingFrames;
    }
    if (_reappearingFrames > 0) {
        --_reappearingFrames;
        ImGui::SetNextWindowPos({_shownPos.x, _shownPos.y}, ImGuiCond_Always);
    }
    auto& style = ImGui::GetStyle();
    auto rememberedMinSize = style.WindowMinSize;
    style.WindowMinSize = {scaled(MinWidth), scaled(MinHeight)};

    ImGuiWindowFlags flags = ImGuiWindowFlags_None;
    if (_maximizable && _maximized == 1) {
        ImGui::SetNextWindowPos(viewport->Pos, ImGuiCond_Always, {0, 0});
        ImGui::SetNextWindowSize(viewport->Size, ImGuiCond_Always);
        flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove;
    }
    // False also when the window is clipped away, on a screen of no size: the popup stays open then.
    if (ImGui::BeginPopupModal(_title.c_str(), nullptr, flags)) {
        if (PopupStacking::isOvertakenByBlockedWindow(ImGui::GetCurrentWindow())) {
            PopupStacking::bringOpenPopupsToFront();
        }
        auto position = ImGui::GetWindowPos();
        _shownPos = {position.x, position.y};
        auto cursor = ImGui::GetCursorScreenPos();
        auto closeClicked = processTitleBarButtons();
        ImGui::SetCursorScreenPos(cursor);

        ImGui::PushID(_title.c_str());
        content();
        ImGui::PopID();

        // The content may close the popup itself, through Dear ImGui.
        if (_state == State::Open && (closeClicked || !findInPopupStack(_popupId))) {
            close();
        }
        ImGui::EndPopup();
    }
    style.WindowMinSize = rememberedMinSize;
}

void ModalPopup::close()
{
    _state = State::Closed;
    std::erase(openPopups(), this);
    if (!ImGui::GetCurrentContext() || !_level) {
        return;
    }
    if (auto index = findInPopupStack(_popupId)) {
        ImGui::ClosePopupToLevel(*index, true);
    }
}

void ModalPopup::setDefaultSize(RealVector2D const& size)
{
    _defaultSize = {scaled(size.x), scaled(size.y)};
}

void ModalPopup::loadGeometry()
{
    if (_settingsKey.empty()) {
        return;
    }
    auto& settings = GlobalSettings::get();
    _maximized = settings.getIntInRange(_settingsKey + ".state", _maximized, 0, 1);
    _savedPos.x = settings.getFloat(_settingsKey + ".saved pos.x", _savedPos.x);
    _savedPos.y = settings.getFloat(_settingsKey + ".saved pos.y", _savedPos.y);
    auto scaleChange = WindowController::get().getContentScaleChange();
    _savedSize.x = settings.getFloat(_settingsKey + ".saved size.x", _savedSize.x) * scaleChange;
    _savedSize.y = settings.getFloat(_settingsKey + ".saved size.y", _savedSize.y) * scaleChange;
}

void ModalPopup::saveGeometry()
{
    if (_settingsKey.empty()) {
        return;
    }
    auto& settings = GlobalSettings::get();
    settings.setInt(_settingsKey + ".state", _maximized);
    settings.setFloat(_settingsKey + ".saved pos.x", _savedPos.x);
    settings.setFloat(_settingsKey + ".saved pos.y", _savedPos.y);
    settings.setFloat(_settingsKey + ".saved size.x", _savedSize.x);
    settings.setFloat(_settingsKey + ".saved size.y", _savedSize.y);
}

bool ModalPopup::processTitleBarButtons()
{
    auto position = ImGui::GetWindowPos();
    auto size = ImGui::GetWindowSize();
    auto frameHeight = ImGui::GetFrameHeight();
    auto fontSize = ImGui::GetFontSize();
    ImGui::PushClipRect(position, {position.x + size.x, position.y + frameHeight}, false);
    auto top = position.y + (frameHeight - fontSize) / 2;
    auto spacing = scaled(TitleBarButtonSpacing);
    if (_maximizable) {
        toggleMaximized({position.x + size.x - 2 * spacing, top}, fontSize);
    }
    auto closeClicked = KivoGui::CloseButton({position.x + size.x - spacing, top}, fontSize);
    ImGui::PopClipRect();
    return closeClicked;
}

void ModalPopup::toggleMaximized(RealVector2D const& position, float size)
{
    if (!KivoGui::MaximizeButton({position.x, position.y}, size, _maximized == 1)) {
        return;
    }
    if (_maximized == 1) {
        ImGui::SetWindowPos({_savedPos.x, _savedPos.y});
        ImGui::SetWindowSize({_savedSize.x, _savedSize.y});
        _maximized = 0;
    } else {
        auto windowPos = ImGui::GetWindowPos();
        auto windowSize = ImGui::GetWindowSize();
        _savedPos = {windowPos.x, windowPos.y};
        _savedSize = {windowSize.x, windowSize.y};
        _maximized = 1;
    }
    saveGeometry();
}
