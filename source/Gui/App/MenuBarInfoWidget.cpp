#include "MenuBarInfoWidget.h"

#include <algorithm>

#include <imgui.h>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"
#include "GuiAreaBindings.h"

namespace
{
    auto const DefaultProjectName = "<unnamed simulation>";

    bool isUtf8Continuation(char c)
    {
        return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
    }

    float textWidth(std::string const& text)
    {
        return ImGui::CalcTextSize(text.c_str()).x;
    }

    struct NameButtonColors
    {
        ImColor button;
        ImColor hovered;
        ImColor active;
    };

    NameButtonColors nameButtonColors()
    {
        if (GuiStyleService::get().isDarkMode()) {
            return {ImColor::HSV(0.583f, 0.333f, 0.212f), ImColor::HSV(0.49f, 0.556f, 0.247f), ImColor::HSV(0.487f, 0.569f, 0.427f)};
        }
        return {ImColor::HSV(0.583f, 0.1f, 0.85f), ImColor::HSV(0.49f, 0.22f, 0.9f), ImColor::HSV(0.487f, 0.45f, 0.72f)};
    }

    bool drawNameButton(std::string const& text, float width)
    {
        auto position = ImGui::GetCursorScreenPos();
        auto colors = nameButtonColors();
        ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 7);
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2);
        ImGui::PushStyleColor(ImGuiCol_Button, colors.button.Value);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colors.hovered.Value);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, colors.active.Value);
        auto clicked = ImGui::Button("##currentSimulationName", {width, 0});
        ImGui::PopStyleColor(3);
        ImGui::PopStyleVar(2);
        auto const& padding = ImGui::GetStyle().FramePadding;
        ImGui::GetWindowDrawList()->AddText({position.x + padding.x, position.y + padding.y}, ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
        return clicked;
    }
}

std::shared_ptr<_MenuBarInfoWidget> _MenuBarInfoWidget::create()
{
    return std::make_shared<_MenuBarInfoWidget>();
}

std::optional<std::string> _MenuBarInfoWidget::fitName(std::string const& text, std::string const& suffix, float extraWidth, float availableWidth)
{
    auto available = availableWidth - (2 * ImGui::GetStyle().FramePadding.x + textWidth("  ") + textWidth(suffix)) - extraWidth;
    if (textWidth(text) <= available) {
        return " " + text + " ";
    }
    for (size_t start = 1; start < text.size(); ++start) {
        if (isUtf8Continuation(text[start])) {
            continue;
        }
        auto rest = text.substr(start);
        if (textWidth("...") + textWidth(rest) <= available) {
            return " ..." + rest + " ";
        }
    }
    return std::nullopt;
}

void _MenuBarInfoWidget::process()
{
    if (!KivoGui::IsMenuBarOpen()) {
        return;
    }
    _lastShownWasLocal = true;
    std::string name = SimulationFacade::get()->getSimulationParameters().projectName.baseValue;
    if (name.empty()) {
        name = DefaultProjectName;
    }
    auto remaining = ImGui::GetContentRegionAvail().x;
    auto fitted = fitName(name, "", 0, remaining);
    if (!fitted) {
        return;
    }
    auto width = 2 * ImGui::GetStyle().FramePadding.x + textWidth(*fitted);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, remaining - width));
    auto clicked = drawNameButton(*fitted, width);
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushStyleColor(ImGuiCol_Text, GuiStyleService::get().colors().tooltipTextColor.Value);
        KivoGui::TextParameters title;
        title.text = name;
        title.style = KivoGui::TextStyle::Medium;
        KivoGui::BasicText(title);
        ImGui::TextUnformatted("Click to open the browser.");
        ImGui::PopStyleColor();
        ImGui::EndTooltip();
    }
    if (auto const& openBrowser = GuiAreaBindings::get().bringBrowserToFront; clicked && openBrowser) {
        openBrowser();
    }
}
