#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <imgui.h>

#include "KivoGuiButtons.h"
#include "KivoGuiChoosers.h"
#include "KivoGuiColorMatrix.h"
#include "KivoGuiColorPickers.h"
#include "KivoGuiInputs.h"
#include "KivoGuiLayout.h"
#include "KivoGuiSections.h"
#include "KivoGuiSliders.h"
#include "KivoGuiTableRows.h"
#include "KivoGuiToolbar.h"

// The program's widget layer over Dear ImGui: static functions, each taking a parameter record with a
// default for every field, drawing into the current window and returning whether the user changed the
// value in this frame. Sizes in records are pixels at content scale 1. Main thread, inside a frame.
class KivoGui
    : public KivoGuiSliders
    , public KivoGuiInputs
    , public KivoGuiChoosers
    , public KivoGuiColorMatrix
    , public KivoGuiColorPickers
    , public KivoGuiLayout
    , public KivoGuiToolbar
    , public KivoGuiSections
    , public KivoGuiButtons
    , public KivoGuiTableRows
{
public:
    // Background opacity of the tool windows, whatever their state: opaque, because the presented picture
    // blends in linear light, where a few percent of a bright text behind already show as readable ghosts.
    static constexpr float WindowBackgroundAlpha = 1.0f;

    // --- Foundations ---

    enum class TextStyle
    {
        Plain = 0,
        Medium = 1,
        Monospace = 2,
        Muted = 3,
    };

    struct TooltipParameters
    {
        std::string text = {};
        std::optional<std::function<std::string()>> textGetter = {};
        std::optional<std::function<void()>> content = {};
        bool delayed = true;
        int hoverFlags = ImGuiHoveredFlags_AllowWhenDisabled;
    };

    struct TextParameters
    {
        std::string text;
        std::optional<std::string> highlightText = {};
        TextStyle style = TextStyle::Plain;
        bool alignRight = false;
        bool cutToWidth = false;
    };

    struct SelectableButtonParameters
    {
        std::string text;
        std::optional<std::string> tooltip;
        float width = 0;
    };

    static void HelpMarker(std::string const& text);
    static void Tooltip(TooltipParameters const& parameters);
    // Dear ImGui's BeginTooltip, refused for a window behind an open modal dialog; call EndTooltip when true.
    static bool BeginTooltip();
    // True while a modal dialog is in its first frame and the window of this name was not shown in the last
    // frame: begun now, it would appear outside the modal, which Dear ImGui stops the program for. Such a
    // window waits one frame and then appears behind the modal.
    static bool MustWaitForOpeningModal(std::string const& windowName);
    static bool RevertButton(std::string const& id);
    static void ParameterLabel(std::string const& name, std::optional<std::string> const& note, std::optional<std::string> const& highlight);
    static void BasicText(TextParameters const& parameters);
    static void Text(std::string const& text);
    static bool SelectableButton(SelectableButtonParameters const& parameters, bool& value);
    static bool Button(std::string const& text, float width = 0);
    static void UrlLink(std::string const& text, std::string const& url, std::optional<std::string> const& tooltip = std::nullopt);
    static void PrivacyPolicyLink(std::string const& tooltip);
    static void ShiftCursorLeftByFramePadding();
    static bool ColorField(uint32_t color, float width = 0, float height = 0);
    static void ConvertRGBtoHSV(uint32_t color, float& h, float& s, float& v);
    static void drawHighlightedText(std::string const& text, std::string const& highlight, ImVec2 const& position);

    // The shortest prefix-plus-"..." of the first line that fits the width; the text itself when it fits.
    // Never cuts inside a UTF-8 sequence.
    static std::string cutTextToWidth(std::string const& text, float width);

    // Per-colour widgets are expanded exactly while their key is in this set; shared by the whole program.
    static std::unordered_set<ImGuiID>& expandedWidgets();

    // --- Menu bar ---

    // Dear ImGui 1.86 indexes its key state by the platform's key codes: `key` holds a GLFW key code
    // (GLFW_KEY_S, GLFW_KEY_F7, GLFW_KEY_DELETE, ...).
    struct MenuItemParameters
    {
        std::string name;
        bool keyCtrl = false;
        bool keyAlt = false;
        std::optional<ImGuiKey> key;
        bool disabled = false;
        bool selected = false;
        bool closeMenuWhenItemClicked = false;
        bool hidden = false;
    };

    static void BeginMenuBar();
    static void BeginMenu(std::string const& name, bool& open, float focus = 0);
    static void MenuItem(MenuItemParameters const& parameters, std::function<void()> const& action);
    static void MenuSeparator();
    static void EndMenu();
    static void MenuShutdownButton(std::function<void()> const& action);
    static void EndMenuBar();
    static bool IsMenuBarOpen();
    static void DateTimeText(std::chrono::system_clock::time_point const& timePoint);
    static void
    DrawGlyphText(ImDrawList* drawList, ImFont* font, float size, ImVec2 const& position, ImU32 color, char const* textBegin, char const* textEnd = nullptr);

    // "CTRL+ALT+S" style text; empty when nothing is pressed with the item.
    static std::string getShortcutText(MenuItemParameters const& parameters);

    // --- Window chrome ---

    static bool MaximizeButton(ImVec2 const& position, float size, bool maximized);
    static bool CloseButton(ImVec2 const& position, float size);

    // --- Rotation of drawn vertices ---

    static void RotateStart(ImDrawList* drawList);
    // Turns the vertices added since RotateStart by the angle (degrees, clockwise on screen) about the centre
    // of their bounding box.
    static void RotateEnd(float angle, ImDrawList* drawList);
};

// Hand a URL, file or folder to the desktop's default handler (xdg-open). Only http and https links and
// existing local paths are handed on; anything else is refused and logged. When the handler cannot be started
// or fails (no browser installed, for example), a text for the person is kept until it is taken.
void openExternalLink(std::string const& link);
void openExternalPath(std::filesystem::path const& path);
std::vector<std::string> takeExternalOpenFailures();

// What the handler would be given: the link itself, or the absolute form of an existing path (so that it can
// never be read as an option); nothing when it is refused.
std::optional<std::string> getExternalLinkTarget(std::string const& link);
std::optional<std::string> getExternalPathTarget(std::filesystem::path const& path);
