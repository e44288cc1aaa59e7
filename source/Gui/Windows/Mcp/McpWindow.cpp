/*
 * Draws the window anew each frame from the controller's server state and the facade's call
 * history, and keeps no copy of either between frames. The toolbar comes first and stays outside
 * the child region, which holds the connection guide and, below it, the log table filling the
 * remaining height. Clicks go straight to the controller or the facade, so their effect shows when
 * that state is next read. Each table row passes its entry on to the cell functions, which cut
 * long text to the column and offer the whole of it in a tooltip.
 */
#include "McpWindow.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <imgui.h>

#include "Gui/Controllers/McpCallTime.h"
#include "Gui/Controllers/McpController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Dialogs/IconCodePoints.h"
#include "Gui/Widgets/KivoGui.h"
#include "McpSettingsDialog.h"
#include "McpTools/Interface/McpToolsFacade.h"

namespace
{
    // Never displayed; its measured width sizes the timestamp column, so it has to be as long as
    // the widest timestamp.
    auto const TimestampWidthText = "0000-00-00 00:00:00";
    // Sizes at scale factor 1. The circle and the spacing are scaled when drawn, while the badge
    // width is added to a text width that was first converted back to unscaled units.
    constexpr float StepCircleRadius = 9;
    constexpr float StepSpacing = 8;
    constexpr float BadgeExtraWidth = 34;

    // Lists the tools by category as the facade reports them, so a newly registered tool appears
    // without a change here. Two tools "a" and "b" of a category "X" give a blank line, "X:" and
    // then "a, b" on a line of its own.
    std::string buildGuideHelpText()
    {
        std::string categories;
        for (auto const& category : McpToolsFacade::get()->getToolCategories()) {
            std::string names;
            for (auto const& name : category.toolNames) {
                // The separator goes in front of every name but the first, which avoids a trailing
                // comma.
                names += (names.empty() ? "" : ", ") + name;
            }
            categories += "\n\n" + category.name + ":\n" + names;
        }
        return "Works with any AI agent or MCP client that supports MCP servers of type HTTP (also called Streamable HTTP), regardless of the AI "
               "provider.\n\nOnly agents on this computer can connect.\n\nAvailable tools"
            + categories;
    }
}

McpWindow& McpWindow::get()
{
    static McpWindow instance(McpController::get());
    return instance;
}

McpWindow::McpWindow(McpController& controller)
    : KivoWindow("MCP server", "windows.mcp server", false, false, {60, 60}, {620, 700}, {300, 100})
    , _controller(controller)
{}

void McpWindow::processIntern()
{
    processToolbar();
    if (ImGui::BeginChild("##content", {0, 0})) {
        processConnectionGuide();
        processCommandLog();
    }
    // ImGui requires EndChild even when BeginChild returned false, unlike EndTable and EndTooltip,
    // which may follow only a successful begin.
    ImGui::EndChild();
}

void McpWindow::processToolbar()
{
    auto& controller = _controller;
    // Read once, so that the badge and the enabled state of both buttons agree within a frame even
    // if a click changes the server.
    auto running = controller.isServerRunning();
    auto logEmpty = McpToolsFacade::get()->getCallHistory().empty();
    // Must match the text that processStatusBadge draws, since it is measured here to reserve the
    // badge's width. CalcTextSize yields scaled pixels, hence the conversion back before the
    // unscaled extra width is added.
    auto statusText = std::string(running ? "Running" : "Stopped");
    KivoGui::Toolbar(
        KivoGui::ToolbarParameters{
            .name = "McpServer",
            .rightContent = [this, running] { processStatusBadge(running); },
            .rightContentWidth = GuiStyleService::get().scaleInverse(ImGui::CalcTextSize(statusText.c_str()).x) + BadgeExtraWidth},
        {
            KivoGui::ToolbarButtonParameters{
                .text = Icons::Play, .tooltip = "Start server", .disabled = running, .onClick = [&controller] { controller.setServerEnabled(true); }},
            KivoGui::ToolbarButtonParameters{
                .text = Icons::Stop, .tooltip = "Stop server", .disabled = !running, .onClick = [&controller] { controller.setServerEnabled(false); }},
            KivoGui::ToolbarElement::makeSeparator(),
            KivoGui::ToolbarButtonParameters{
                .text = Icons::Eraser, .tooltip = "Clear command log", .disabled = logEmpty, .onClick = [] { McpToolsFacade::get()->reset(); }},
            KivoGui::ToolbarElement::makeSeparator(),
            KivoGui::ToolbarButtonParameters{.text = Icons::Cog, .tooltip = "Settings", .onClick = [] { McpSettingsDialog::get().open(); }},
        });
}

void McpWindow::processStatusBadge(bool running)
{
    auto const& colors = GuiStyleService::get().colors();
    KivoGui::Badge(KivoGui::BadgeParameters{
        .text = running ? "Running" : "Stopped",
        .textColor = colors.strongTextColor,
        .backgroundColor = running ? colors.highlightFillColor : colors.cardBackgroundColor,
        .background = true,
        .markerColor = running ? colors.accentColor : colors.mutedTextColor,
        .marker = true,
        .markerSize = 6});
}

void McpWindow::processConnectionGuide()
{
    // The medium font covers the heading alone. It is popped before processGuideHelp, which puts
    // its marker on the same line.
    ImGui::PushFont(GuiStyleService::get().getMediumFont());
    ImGui::TextUnformatted("Connect your AI agent");
    ImGui::PopFont();
    processGuideHelp();

    processStepNumber(1);
    ImGui::TextUnformatted("In your AI agent, add an MCP server of type HTTP.");
    processStepNumber(2);
    ImGui::TextUnformatted("Use this URL:");
    processUrl();
}

// The tooltip text is built only while it is shown.
void McpWindow::processGuideHelp()
{
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImVec4>(GuiStyleService::get().colors().helpMarkerColor));
    ImGui::TextUnformatted(Icons::Question);
    ImGui::PopStyleColor();
    // IsItemHovered refers to the item submitted last, so nothing may be drawn between the
    // question mark and this test.
    if (ImGui::IsItemHovered() && KivoGui::BeginTooltip()) {
        // Wraps at 35 times the font size, which keeps the tooltip's width in proportion to the
        // text at every scale.
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35);
        ImGui::TextUnformatted(buildGuideHelpText().c_str());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

// Draws a filled circle with the number centred in it and leaves the cursor to its right, so the
// caller's next item becomes the text of the step. At scale 1 the circle takes 18 pixels and the
// gap 8, so that text starts 26 pixels from the circle's left edge.
void McpWindow::processStepNumber(int number)
{
    auto& style = GuiStyleService::get();
    auto radius = style.scale(StepCircleRadius);
    auto height = ImGui::GetFrameHeight();
    auto position = ImGui::GetCursorScreenPos();
    // Half the frame height puts the circle on the same middle line as text aligned to the frame
    // padding.
    ImVec2 center = {position.x + radius, position.y + height / 2};
    auto drawList = ImGui::GetWindowDrawList();
    drawList->AddCircleFilled(center, radius, style.colors().accentColor);
    auto text = std::to_string(number);
    auto font = style.getMediumFont();
    auto textSize = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.c_str());
    drawList->AddText(font, font->FontSize, {center.x - textSize.x / 2, center.y - textSize.y / 2}, style.colors().accentTextColor, text.c_str());
    // Draw list calls do not move the layout cursor; the dummy item reserves the circle's space,
    // without which the text would land on top of it.
    ImGui::Dummy({radius * 2, height});
    ImGui::SameLine(0, style.scale(StepSpacing));
    ImGui::AlignTextToFramePadding();
}

void McpWindow::processUrl()
{
    auto url = _controller.getUrl();
    auto const& imguiStyle = ImGui::GetStyle();
    // The URL is measured in the font it is drawn with, and the button label afterwards in the
    // normal font, because CalcTextSize uses whichever font is current.
    ImGui::PushFont(GuiStyleService::get().getMonospaceFont());
    auto urlWidth = ImGui::CalcTextSize(url.c_str()).x + imguiStyle.FramePadding.x * 2;
    ImGui::PopFont();
    auto copyLabel = std::string(Icons::Copy) + "  Copy";
    auto copyWidth = ImGui::CalcTextSize(copyLabel.c_str()).x + imguiStyle.FramePadding.x * 2;
    // The field is as wide as the URL needs, but gives way so that the copy button still fits
    // beside it. With 400 available, a button of 70 and a spacing of 8, a URL of 350 gets 322.
    auto width = std::min(urlWidth, ImGui::GetContentRegionAvail().x - copyWidth - imguiStyle.ItemSpacing.x);

    ImGui::PushFont(GuiStyleService::get().getMonospaceFont());
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    ImGui::SetNextItemWidth(width);
    // A read-only input instead of plain text lets the user select the URL. The size passed
    // includes the terminating zero, and the buffer is the local string of this frame.
    ImGui::InputText("##url", url.data(), url.size() + 1, ImGuiInputTextFlags_ReadOnly);
    ImGui::PopStyleVar();
    ImGui::PopFont();
    ImGui::SameLine();
    if (ImGui::Button(copyLabel.c_str())) {
        ImGui::SetClipboardText(url.c_str());
        NotificationOverlay::get().showMessage("Copied to clipboard");
    }
}

void McpWindow::processCommandLog()
{
    // Fetched after the toolbar has run, so a log cleared in this frame already shows as empty.
    auto const& log = McpToolsFacade::get()->getCallHistory();
    KivoGui::Group(KivoGui::GroupParameters{.text = "Command log (" + std::to_string(log.size()) + ")"});
    auto flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuterH | ImGuiTableFlags_BordersV | ImGuiTableFlags_ScrollY;
    if (!ImGui::BeginTable("##mcpCommands", 3, flags, {0, 0})) {
        return;
    }
    // Keeps the header row in view while the entries scroll.
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("Timestamp", ImGuiTableColumnFlags_WidthFixed, ImGui::CalcTextSize(TimestampWidthText).x + ImGui::GetStyle().CellPadding.x * 2);
    ImGui::TableSetupColumn("Command", ImGuiTableColumnFlags_WidthStretch, 1.0f);
    ImGui::TableSetupColumn("Result", ImGuiTableColumnFlags_WidthStretch, 1.4f);
    ImGui::TableHeadersRow();

    // The clipper submits just the visible rows, which keeps a long log cheap; it relies on all
    // rows having the same height, so the cells must stay on one line.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(log.size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            // The history is stored oldest first, so the index is mirrored: with five entries, row
            // 0 shows entry 4 and row 4 shows entry 0.
            auto const& entry = log.at(log.size() - 1 - row);
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            KivoGui::DateTimeText(toMcpCallTimePoint(entry.time));
            ImGui::TableNextColumn();
            processCommandCell(entry);
            ImGui::TableNextColumn();
            processResultCell(entry);
        }
    }
    ImGui::EndTable();
}

void McpWindow::processCommandCell(McpToolCallEntry const& entry)
{
    auto const& colors = GuiStyleService::get().colors();
    ImGui::PushFont(GuiStyleService::get().getMonospaceFont());
    ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImVec4>(colors.primaryTextColor));
    ImGui::TextUnformatted(entry.toolName.c_str());
    ImGui::PopStyleColor();
    if (!entry.arguments.empty()) {
        // After the tool name the cursor is on the next line, so the available width is that of
        // the whole cell. The name and a blank are subtracted to find what is left beside the
        // name.
        auto remaining = ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(entry.toolName.c_str()).x - ImGui::CalcTextSize(" ").x;
        // If not even the dots would fit, the arguments are left out and the tool name stays the
        // last item.
        if (remaining >= ImGui::CalcTextSize("...").x) {
            ImGui::SameLine();
            ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImVec4>(colors.secondaryTextColor));
            ImGui::TextUnformatted(KivoGui::cutTextToWidth(entry.arguments, ImGui::GetContentRegionAvail().x).c_str());
            ImGui::PopStyleColor();
        }
        // Tests the arguments if they were drawn and otherwise the tool name, so the full
        // arguments can be reached in a narrow column too.
        if (ImGui::IsItemHovered() && KivoGui::BeginTooltip()) {
            ImGui::TextUnformatted(entry.arguments.c_str());
            ImGui::EndTooltip();
        }
    }
    ImGui::PopFont();
}

void McpWindow::processResultCell(McpToolCallEntry const& entry)
{
    auto const& colors = GuiStyleService::get().colors();
    ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImVec4>(entry.isError ? colors.warningTextColor : colors.primaryTextColor));
    // Only the displayed text is cut; the tooltip below shows the complete result.
    ImGui::TextUnformatted(KivoGui::cutTextToWidth(entry.result, ImGui::GetContentRegionAvail().x).c_str());
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered() && KivoGui::BeginTooltip()) {
        ImGui::TextUnformatted(entry.result.c_str());
        ImGui::EndTooltip();
    }
}
