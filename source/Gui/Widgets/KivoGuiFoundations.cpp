/*
 * Provides the basic widgets of the GUI layer: texts, labels, tooltips, buttons, links and colour
 * fields on top of Dear ImGui. Texts go through BasicText, which picks font and colour, cuts and
 * aligns, draws the highlight and then restores the style stacks. Tooltips go through
 * BeginTooltip, which may refuse to open one, so EndTooltip may follow only if it returned true. A
 * tooltip belongs to the item submitted last and must be requested directly after it. Sizes passed
 * in by callers are unscaled and are converted with the style service just before drawing.
 */
#include "KivoGui.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include <imgui_internal.h>

#include "Base/Resources.h"
#include "Base/StringHelper.h"
#include "Gui/Core/GuiStyleService.h"

namespace
{
    constexpr float TooltipDelaySeconds = 0.5f;
    constexpr float TooltipWrapFontSizes = 35.0f;
    auto const IconQuestionCircle = "\xef\x81\x99";  // U+F059
    auto const IconUndo = "\xef\x83\xa2";            // U+F0E2

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }
    ThemeColors const& colors()
    {
        return GuiStyleService::get().colors();
    }

    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx: 0xc3 & 0xc0 is
    // 0xc0, a first byte, while 0xa9 & 0xc0 is 0x80, a continuation. The cast avoids sign
    // extension where char is signed.
    bool isUtf8Continuation(char c)
    {
        return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
    }

    // The wrap position grows with the font: at a font size of 16 the text wraps after 16 * 35 =
    // 560 pixels.
    void drawWrappedTooltipText(std::string const& text)
    {
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * TooltipWrapFontSizes);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
    }
}

// The set is created on the first call and returned by reference, so all callers change the same
// instance.
std::unordered_set<ImGuiID>& KivoGui::expandedWidgets()
{
    static std::unordered_set<ImGuiID> instance;
    return instance;
}

void KivoGui::HelpMarker(std::string const& text)
{
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, colors().helpMarkerColor.Value);
    ImGui::TextUnformatted(IconQuestionCircle);
    ImGui::PopStyleColor();
    // The icon is the last item here, so only hovering the icon counts, not the widget before it.
    if (ImGui::IsItemHovered() && BeginTooltip()) {
        drawWrappedTooltipText(text);
        ImGui::EndTooltip();
    }
}

// In the frame in which a modal dialog first appears, Dear ImGui still takes the items behind it for hovered;
// a tooltip begun then would be a new window outside the modal, which Dear ImGui cannot yet stack behind it
// and stops the program for. Behind a modal a tooltip is of no use in any frame.
bool KivoGui::BeginTooltip()
{
    auto modal = ImGui::GetTopMostPopupModal();
    if (modal && !ImGui::IsWindowWithinBeginStackOf(ImGui::GetCurrentWindow(), modal)) {
        return false;
    }
    ImGui::BeginTooltip();
    return true;
}

// Returns true only in the frame in which a modal appears, and only for a window that does not
// exist yet or was not active in the previous frame. In frame 101, a window last active in frame
// 100 need not wait, while one last active in frame 98 must. Needs a current frame, as it reads
// the frame counter.
bool KivoGui::MustWaitForOpeningModal(std::string const& windowName)
{
    auto modal = ImGui::GetTopMostPopupModal();
    if (!modal || modal->WasActive) {
        return false;
    }
    auto window = ImGui::FindWindowByName(windowName.c_str());
    return !window || window->LastFrameActive < ImGui::GetFrameCount() - 1;
}

void KivoGui::Tooltip(TooltipParameters const& parameters)
{
    if (!ImGui::IsItemHovered(parameters.hoverFlags)) {
        return;
    }
    // The timer runs only while an item with an ID is hovered. Plain text has none, so a tooltip
    // for text must not be delayed.
    if (parameters.delayed && ImGui::GetCurrentContext()->HoveredIdTimer <= TooltipDelaySeconds) {
        return;
    }
    if (!BeginTooltip()) {
        return;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, colors().tooltipTextColor.Value);
    // The content callback takes precedence over the getter, and the getter over the fixed text.
    // Neither callback runs unless the tooltip is really shown, so costly texts can be built
    // there.
    if (parameters.content) {
        (*parameters.content)();
    } else {
        drawWrappedTooltipText(parameters.textGetter ? (*parameters.textGetter)() : parameters.text);
    }
    ImGui::PopStyleColor();
    ImGui::EndTooltip();
}

// The part after ## is not displayed but enters the ID, which keeps several revert buttons in one
// window apart.
bool KivoGui::RevertButton(std::string const& id)
{
    auto result = ImGui::Button((std::string(IconUndo) + "##" + id).c_str());
    TooltipParameters tooltip;
    tooltip.text = "Revert changes";
    tooltip.hoverFlags = ImGuiHoveredFlags_None;
    Tooltip(tooltip);
    return result;
}

void KivoGui::ParameterLabel(std::string const& name, std::optional<std::string> const& note, std::optional<std::string> const& highlight)
{
    TextParameters label;
    label.text = std::string(name.c_str());
    label.highlightText = highlight;
    BasicText(label);
    if (!note) {
        return;
    }
    ImGui::SameLine();
    auto const& style = ImGui::GetStyle();
    auto topLeft = ImGui::GetCursorScreenPos();
    // The frame is drawn before the text and sized from the measured note plus padding on both
    // sides: a note 40 wide with a padding of 4 gets a frame 48 wide. The cursor is then moved by
    // the padding so that the note sits inside it.
    topLeft.y += scaled(1);
    auto noteSize = ImGui::CalcTextSize(note->c_str());
    ImVec2 bottomRight = {topLeft.x + noteSize.x + 2 * style.FramePadding.x, topLeft.y + noteSize.y + 2 * style.FramePadding.y};
    ImGui::GetWindowDrawList()->AddRect(topLeft, bottomRight, ImGui::GetColorU32(ImGuiCol_Border), 4.0f, 0, 2.0f);
    ImGui::SetCursorScreenPos({topLeft.x + style.FramePadding.x, topLeft.y});
    // The note is passed as an argument, not as the format, so percent signs in it are printed as
    // they are.
    ImGui::TextDisabled("%s", note->c_str());
}

// Returns the text unchanged if it is a single line that fits, otherwise a shortened first line
// with "...". A text with a line break gets the dots even if its first line fits. If not even the
// dots fit, they are returned nevertheless.
std::string KivoGui::cutTextToWidth(std::string const& text, float width)
{
    auto firstLine = text.substr(0, text.find('\n'));
    if (firstLine.size() == text.size() && ImGui::CalcTextSize(text.c_str()).x <= width) {
        return text;
    }
    // Holds the byte position after each whole character, so that a cut never splits one. For the
    // bytes 61 c3 a9 (a, é) the ends are 1 and 3; position 2 is skipped because a9 continues the
    // character.
    std::vector<size_t> characterEnds;
    for (size_t i = 1; i <= firstLine.size(); ++i) {
        if (i == firstLine.size() || !isUtf8Continuation(firstLine[i])) {
            characterEnds.emplace_back(i);
        }
    }
    auto withEllipsis = [&](size_t numCharacters) { return firstLine.substr(0, numCharacters == 0 ? 0 : characterEnds[numCharacters - 1]) + "..."; };
    auto fits = [&](size_t numCharacters) { return ImGui::CalcTextSize(withEllipsis(numCharacters).c_str()).x <= width; };
    // The largest number of whole characters whose prefix plus "..." fits.
    size_t low = 0;
    size_t high = characterEnds.size();
    while (low < high) {
        // Rounding up is needed for the loop to end: with low 2 and high 3 the middle is 3,
        // whereas 2 would set low to 2 again for ever.
        auto middle = (low + high + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return withEllipsis(low);
}

// Fonts and colours are pushed before measuring, because the width depends on the font, and popped
// at the end by the recorded counts, so each style leaves the stacks balanced.
void KivoGui::BasicText(TextParameters const& parameters)
{
    auto& style = GuiStyleService::get();
    int numColors = 0;
    bool fontPushed = false;
    if (parameters.style == TextStyle::Medium) {
        ImGui::PushFont(style.getMediumFont());
        fontPushed = true;
    } else if (parameters.style == TextStyle::Monospace) {
        ImGui::PushFont(style.getMonospaceFont());
        fontPushed = true;
        ImGui::PushStyleColor(ImGuiCol_Text, colors().monospaceTextColor.Value);
        ++numColors;
    } else if (parameters.style == TextStyle::Muted) {
        ImGui::PushStyleColor(ImGuiCol_Text, colors().mutedTextColor.Value);
        ++numColors;
    }

    auto available = ImGui::GetContentRegionAvail().x;
    auto shown = parameters.cutToWidth ? cutTextToWidth(parameters.text, available) : parameters.text;
    if (parameters.alignRight) {
        auto width = ImGui::CalcTextSize(shown.c_str()).x;
        if (width < available) {
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + available - width);
        }
    }
    // Must be read before the text is submitted, as that moves the cursor. The highlight is
    // searched in the shown text, so a match in the part that was cut off is not marked.
    auto position = ImGui::GetCursorScreenPos();
    ImGui::TextUnformatted(shown.c_str());
    if (parameters.highlightText) {
        drawHighlightedText(shown, *parameters.highlightText, position);
    }
    // The texts differ only after a cut; the tooltip then gives the full text.
    if (shown != parameters.text) {
        TooltipParameters fullText;
        fullText.text = parameters.text;
        fullText.delayed = false;
        Tooltip(fullText);
    }

    ImGui::PopStyleColor(numColors);
    if (fontPushed) {
        ImGui::PopFont();
    }
}

void KivoGui::Text(std::string const& text)
{
    TextParameters parameters;
    parameters.text = text;
    BasicText(parameters);
}

// The colours follow the value from before the click, so a toggle becomes visible in the next
// frame. A selected button keeps the active colour while hovered. The return value reports the
// click, not the new state.
bool KivoGui::SelectableButton(SelectableButtonParameters const& parameters, bool& value)
{
    auto const& style = ImGui::GetStyle();
    ImGui::PushStyleColor(ImGuiCol_Button, value ? style.Colors[ImGuiCol_ButtonActive] : style.Colors[ImGuiCol_Button]);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, value ? style.Colors[ImGuiCol_ButtonActive] : style.Colors[ImGuiCol_ButtonHovered]);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, style.Colors[ImGuiCol_ButtonActive]);
    auto clicked = ImGui::Button(parameters.text.c_str(), {scaled(parameters.width), 0});
    if (parameters.tooltip) {
        TooltipParameters tooltip;
        tooltip.text = *parameters.tooltip;
        Tooltip(tooltip);
    }
    if (clicked) {
        value = !value;
    }
    ImGui::PopStyleColor(3);
    return clicked;
}

bool KivoGui::Button(std::string const& text, float width)
{
    return ImGui::Button(text.c_str(), {scaled(width), 0});
}

void KivoGui::UrlLink(std::string const& text, std::string const& url, std::optional<std::string> const& tooltip)
{
    // Dear ImGui 1.86 has no text link: an accent-coloured text that is underlined while hovered.
    ImGui::PushStyleColor(ImGuiCol_Text, colors().accentColor.Value);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) {
        auto min = ImGui::GetItemRectMin();
        auto max = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddLine({min.x, max.y}, max, colors().accentColor);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
        openExternalLink(url);
    }
    TooltipParameters tooltipParameters;
    tooltipParameters.text = tooltip ? *tooltip : "Open " + url + " in the browser.";
    Tooltip(tooltipParameters);
}

void KivoGui::PrivacyPolicyLink(std::string const& tooltip)
{
    UrlLink("Privacy policy", Resources::PrivacyPolicyUrl, tooltip);
}

void KivoGui::ShiftCursorLeftByFramePadding()
{
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() - ImGui::GetStyle().FramePadding.x);
}

// Returns whether the field was clicked. The button ID is fixed, so callers that draw several
// fields in one window need a separate ID scope for each. All three button states get the same
// fill, so hovering does not alter the displayed colour.
bool KivoGui::ColorField(uint32_t color, float width, float height)
{
    if (height == 0) {
        // The default is the normal frame height in real pixels. It is scaled back here because
        // the height is scaled again when the button is drawn.
        height = GuiStyleService::get().scaleInverse(ImGui::GetFontSize() + 2 * ImGui::GetStyle().FramePadding.y);
    }
    float h = 0;
    float s = 0;
    float v = 0;
    ConvertRGBtoHSV(color, h, s, v);
    ImVec4 fill = ImColor::HSV(h, s, v, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_Button, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
    auto clicked = ImGui::Button("##button", {scaled(width == 0 ? 30.0f : width), scaled(height)});
    ImGui::PopStyleColor(3);
    return clicked;
}

// Expects red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; higher bits are ignored.
// 0xff8000 gives red 1, green 128 / 255 = 0.502 and blue 0, hence a hue of about 0.084 with
// saturation and value 1.
void KivoGui::ConvertRGBtoHSV(uint32_t color, float& h, float& s, float& v)
{
    auto red = static_cast<float>((color >> 16) & 0xff) / 255.0f;
    auto green = static_cast<float>((color >> 8) & 0xff) / 255.0f;
    auto blue = static_cast<float>(color & 0xff) / 255.0f;
    ImGui::ColorConvertRGBtoHSV(red, green, blue, h, s, v);
}

// Marks the first match only, ignoring ASCII case. For "Cell color" and "COL" the match is at 5,
// and the width of "Cell " gives the horizontal offset. An empty highlight must return early,
// since find would report a match at 0.
void KivoGui::drawHighlightedText(std::string const& text, std::string const& highlight, ImVec2 const& position)
{
    if (highlight.empty() || highlight.size() > text.size()) {
        return;
    }
    auto match = StringHelper::toLowerAscii(text).find(StringHelper::toLowerAscii(highlight));
    if (match == std::string::npos) {
        return;
    }
    auto before = text.substr(0, match);
    // The position found in the lower-case copy is applied to the original text, which requires
    // that lower-casing keeps the byte length.
    auto matched = text.substr(match, highlight.size());
    auto offsetX = ImGui::CalcTextSize(before.c_str()).x;
    auto paddingY = ImGui::GetStyle().FramePadding.y;
    auto drawList = ImGui::GetWindowDrawList();
    // Takes the text colour that is currently pushed, so BasicText must call this before it pops
    // its colours.
    auto color = ImGui::GetColorU32(ImGuiCol_Text);
    // The match drawn twice, shifted by one pixel, looks bold.
    drawList->AddText({position.x + offsetX + 1, position.y + paddingY}, color, matched.c_str());
    drawList->AddText({position.x + offsetX, position.y + paddingY + 1}, color, matched.c_str());
}
