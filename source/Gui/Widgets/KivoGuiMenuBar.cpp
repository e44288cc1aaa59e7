/*
 * Builds the main menu bar, whose menus are ordinary windows placed below their buttons, and adds
 * helpers for date texts and for painting glyphs. A frame calls BeginMenuBar, then BeginMenu, the
 * items and EndMenu for each menu, and finally EndMenuBar. These calls share one static state,
 * while the open flag of a menu belongs to the caller and decides whether there is a window to
 * fill and to end. Keyboard shortcuts are checked by MenuItem as well, so items have to be
 * submitted even while their menu is closed.
 */
#include "KivoGui.h"

#include <array>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui_internal.h>

#include "Base/StringHelper.h"
#include "Gui/Core/GuiStyleService.h"

namespace
{
    auto const IconPowerOff = "\xef\x80\x91";  // U+F011
    constexpr float MenuFrameRounding = 7.0f;
    constexpr float MenuFrameBorderSize = 2.0f;

    // Valid while one frame's menu bar is built.
    struct MenuBarState
    {
        bool menuBarOpen = false;
        // The caller's flag from the latest BeginMenu; it has to stay alive until that menu's
        // EndMenu.
        bool* currentMenuOpen = nullptr;
        // Set by a clicked item and carried out in EndMenu, because the flag must still be true
        // there for the window to be ended.
        bool closeMenuOnClick = false;
    };
    MenuBarState& menuBarState()
    {
        static MenuBarState instance;
        return instance;
    }

    ThemeColors const& colors()
    {
        return GuiStyleService::get().colors();
    }

    // Key values are GLFW codes. Those of digits and letters equal their ASCII characters, so 65
    // becomes "A"; function keys are counted from F1, so 294 - 290 + 1 gives "F5". For other keys
    // without a name here the result is empty.
    std::optional<std::string> getKeyName(ImGuiKey key)
    {
        if ((key >= GLFW_KEY_0 && key <= GLFW_KEY_9) || (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)) {
            return std::string(1, static_cast<char>(key));
        }
        if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) {
            // Appended rather than concatenated, which GCC 12 warns about wrongly.
            std::string name = "F";
            name += std::to_string(key - GLFW_KEY_F1 + 1);
            return name;
        }
        switch (key) {
        case GLFW_KEY_SPACE:
            return "Space";
        case GLFW_KEY_ESCAPE:
            return "Esc";
        case GLFW_KEY_DELETE:
            return "Delete";
        default:
            return std::nullopt;
        }
    }

    bool isInside(ImVec2 const& point, ImVec2 const& min, ImVec2 const& max)
    {
        return point.x >= min.x && point.y >= min.y && point.x <= max.x && point.y <= max.y;
    }
}

void KivoGui::BeginMenuBar()
{
    menuBarState().menuBarOpen = ImGui::BeginMainMenuBar();
}

void KivoGui::BeginMenu(std::string const& name, bool& open, float focus)
{
    auto& state = menuBarState();
    if (!state.menuBarOpen) {
        return;
    }
    state.currentMenuOpen = &open;
    state.closeMenuOnClick = false;

    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, MenuFrameRounding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, MenuFrameBorderSize);
    if (open) {
        ImGui::PushStyleColor(ImGuiCol_Button, colors().highlightFillColor.Value);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colors().highlightBorderColor.Value);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, colors().highlightBorderColor.Value);
    } else {
        ImGui::PushStyleColor(ImGuiCol_Button, colors().menuButtonColor.Value);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colors().menuButtonColor.Value);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, colors().menuButtonColor.Value);
    }
    auto buttonPos = ImGui::GetCursorScreenPos();
    if (ImGui::Button(name.c_str(), {GuiStyleService::get().scale(0), 0})) {
        open = !open;
    }
    // Hovering alone opens the menu, without a click.
    if (ImGui::IsItemHovered()) {
        open = true;
    }
    // Kept for the mouse check below, as item queries no longer refer to the button once the
    // menu's window has begun.
    auto buttonMin = ImGui::GetItemRectMin();
    auto buttonMax = ImGui::GetItemRectMax();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);

    // A click on the simulation view closes the menu.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left, false) && !ImGui::GetIO().WantCaptureMouse) {
        open = false;
    }
    // Focusing the menu's window would close a modal dialog shown over it (Dear ImGui closes the popups over a
    // window it focuses), such as the exit question after a close request: the dialog wins.
    if (ImGui::GetTopMostPopupModal()) {
        open = false;
    }
    // With the flag false, no window is begun, and MenuItem, MenuSeparator and EndMenu recognise
    // this by the same flag.
    if (!open) {
        return;
    }
    // The current window is still the menu bar, so its height puts the menu directly below it.
    // After Begin, the call would return the menu's own height.
    ImGui::SetNextWindowPos({buttonPos.x, buttonPos.y + ImGui::GetWindowHeight()}, ImGuiCond_Always, {0, 0});
    if (focus != 0) {
        ImGui::SetNextWindowFocus();
    }
    auto visible = ImGui::Begin(
        (name + "##1").c_str(),
        nullptr,
        ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse
            | ImGuiWindowFlags_AlwaysAutoResize);
    auto windowMin = ImGui::GetWindowPos();
    auto windowSize = ImGui::GetWindowSize();
    ImVec2 windowMax = {windowMin.x + windowSize.x, windowMin.y + windowSize.y};
    auto mouse = ImGui::GetIO().MousePos;
    // The menu stays open while the mouse is over its window or its button; the button counts
    // because the mouse is still there when the menu opens. On closing, the window is ended right
    // here, since Begin needs an End even if it returned false, and the cleared flag keeps EndMenu
    // from ending it a second time.
    if (!visible || (!isInside(mouse, windowMin, windowMax) && !isInside(mouse, buttonMin, buttonMax))) {
        ImGui::End();
        open = false;
    }
}

// Joins the parts with "+", for example "CTRL+S". A key without a name is left out of the text,
// but its shortcut still works.
std::string KivoGui::getShortcutText(MenuItemParameters const& parameters)
{
    std::vector<std::string> parts;
    if (parameters.keyCtrl) {
        parts.emplace_back("CTRL");
    }
    if (parameters.keyAlt) {
        parts.emplace_back("ALT");
    }
    if (parameters.key) {
        if (auto name = getKeyName(*parameters.key)) {
            parts.emplace_back(*name);
        }
    }
    std::string result;
    for (auto const& part : parts) {
        result += (result.empty() ? "" : "+") + part;
    }
    return result;
}

void KivoGui::MenuItem(MenuItemParameters const& parameters, std::function<void()> const& action)
{
    auto& state = menuBarState();
    if (state.menuBarOpen && !parameters.hidden && state.currentMenuOpen && *state.currentMenuOpen) {
        ImGui::BeginDisabled(parameters.disabled);
        auto shortcut = getShortcutText(parameters);
        // Dear ImGui only displays the shortcut text here; the key itself is checked further
        // below.
        if (ImGui::MenuItem(parameters.name.c_str(), shortcut.empty() ? nullptr : shortcut.c_str(), parameters.selected)) {
            action();
            if (parameters.closeMenuWhenItemClicked) {
                state.closeMenuOnClick = true;
            }
        }
        ImGui::EndDisabled();
    }

    // Once per press, without key repeat: at a few frames a second a key held a little too long would repeat
    // after one or two frames, opening a file twice or switching a window back.
    auto const& io = ImGui::GetIO();
    // Independent of the menu being open. Both modifiers must match exactly, so an item for plain
    // S does not react to CTRL+S. While a text field takes the keyboard, typed letters trigger
    // nothing.
    if (parameters.key && !parameters.disabled && !io.WantCaptureKeyboard && io.KeyCtrl == parameters.keyCtrl && io.KeyAlt == parameters.keyAlt
        && ImGui::IsKeyPressed(*parameters.key, false)) {
        action();
    }
}

void KivoGui::MenuSeparator()
{
    auto const& state = menuBarState();
    if (state.menuBarOpen && state.currentMenuOpen && *state.currentMenuOpen) {
        ImGui::Separator();
    }
}

void KivoGui::EndMenu()
{
    auto& state = menuBarState();
    if (!state.menuBarOpen || !state.currentMenuOpen) {
        return;
    }
    // The window has to be ended before the flag is changed below, since the flag tells whether
    // one was begun.
    if (*state.currentMenuOpen) {
        ImGui::End();
    }
    if (state.closeMenuOnClick) {
        *state.currentMenuOpen = !*state.currentMenuOpen;
    }
}

void KivoGui::MenuShutdownButton(std::function<void()> const& action)
{
    // Without an open bar the button would end up in whatever window is current.
    if (!menuBarState().menuBarOpen) {
        return;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, MenuFrameRounding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, MenuFrameBorderSize);
    ImGui::PushStyleColor(ImGuiCol_Button, colors().shutdownButtonColor.Value);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colors().shutdownButtonHoveredColor.Value);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, colors().shutdownButtonActiveColor.Value);
    if (ImGui::Button(IconPowerOff)) {
        action();
    }
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
}

void KivoGui::EndMenuBar()
{
    // EndMainMenuBar may be called only if BeginMainMenuBar returned true.
    if (menuBarState().menuBarOpen) {
        ImGui::EndMainMenuBar();
    }
}

bool KivoGui::IsMenuBarOpen()
{
    // The state is not reset by EndMenuBar, so the answer holds until the next BeginMenuBar.
    return menuBarState().menuBarOpen;
}

void KivoGui::DateTimeText(std::chrono::system_clock::time_point const& timePoint)
{
    ImGui::PushStyleColor(ImGuiCol_Text, colors().mutedTextColor.Value);
    Text(StringHelper::formatDate(timePoint));
    ImGui::PopStyleColor();
    // Replaces the usual item gap by the width of one blank, so that date and time read as one
    // text.
    ImGui::SameLine(0, ImGui::CalcTextSize(" ").x);
    ImGui::PushStyleColor(ImGuiCol_Text, colors().secondaryTextColor.Value);
    Text(StringHelper::formatTime(timePoint));
    ImGui::PopStyleColor();
}

// Paints UTF-8 text glyph by glyph in a single line; a line break does not move the pen down.
// Without textEnd the text runs up to its zero byte.
void KivoGui::DrawGlyphText(ImDrawList* drawList, ImFont* font, float size, ImVec2 const& position, ImU32 color, char const* textBegin, char const* textEnd)
{
    if (!drawList || !font || size <= 0 || !textBegin || textBegin == textEnd || *textBegin == 0) {
        return;
    }
    // Glyph measures refer to the font's own size: drawing a font of 16 at size 24 gives 1.5, so
    // an advance of 8 becomes 12.
    auto scale = size / font->FontSize;
    // The glyphs' texture coordinates refer to the font atlas, so its texture must be current. The
    // early return lies before this push, which keeps it paired with the pop at the end.
    drawList->PushTextureID(font->ContainerAtlas->TexID);
    auto pen = position;
    auto text = textBegin;
    while ((textEnd == nullptr || text < textEnd) && *text != 0) {
        unsigned int character = static_cast<unsigned char>(*text);
        if (character < 0x80) {
            ++text;
        } else {
            // Moves on by the number of bytes decoded, two for an "é". The text advances before
            // the glyph is looked up, so a missing glyph cannot stall the loop.
            text += ImTextCharFromUtf8(&character, text, textEnd);
            if (character == 0) {
                break;
            }
        }
        auto glyph = font->FindGlyph(static_cast<ImWchar>(character));
        if (!glyph) {
            continue;
        }
        if (glyph->Visible) {
            // One rectangle takes exactly 6 indices and 4 vertices; the reservation has to match
            // what PrimRectUV writes.
            drawList->PrimReserve(6, 4);
            drawList->PrimRectUV(
                {pen.x + glyph->X0 * scale, pen.y + glyph->Y0 * scale},
                {pen.x + glyph->X1 * scale, pen.y + glyph->Y1 * scale},
                {glyph->U0, glyph->V0},
                {glyph->U1, glyph->V1},
                color);
        }
        // Also applies to invisible glyphs such as the blank, which paint nothing but take up
        // width.
        pen.x += glyph->AdvanceX * scale;
    }
    drawList->PopTextureID();
}
