/*
 * Shows the messages gathered by a logger as a two-column table, last entry on top, with a toggle
 * beneath it that picks the lowest priority listed. The logger is created in initIntern, which
 * must therefore run before processIntern reads from it each frame. The toggle's state is loaded
 * there as well and written back in shutdownIntern.
 */
#include "LogWindow.h"

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    auto const VerboseKey = "windows.log.verbose";

    // The first line, with " ..." when more lines follow.
    std::string firstLine(std::string const& text)
    {
        auto lineBreak = text.find('\n');
        if (lineBreak == std::string::npos) {
            return text;
        }
        auto result = text.substr(0, lineBreak);
        // A lone trailing line break doesn't count as more text: "a\n" gives "a", while "a\nb"
        // gives "a ...".
        if (lineBreak + 1 < text.size()) {
            result += " ...";
        }
        return result;
    }
}

LogWindow& LogWindow::get()
{
    static LogWindow instance;
    return instance;
}

LogWindow::LogWindow()
    : KivoWindow("Log", "windows.log", false, false, {934, 636}, {652, 414}, {300, 100})
{}

void LogWindow::initIntern()
{
    _logger = std::make_shared<_GuiLogger>();
    _verbose = GlobalSettings::get().getBool(VerboseKey, _verbose);
}

void LogWindow::shutdownIntern()
{
    GlobalSettings::get().setBool(VerboseKey, _verbose);
}

void LogWindow::processIntern()
{
    auto const& style = GuiStyleService::get();
    // The toggle is drawn after the table, so a click on it changes the list from the next frame
    // on.
    auto const& messages = _logger->getMessages(_verbose ? LogPriority::Unimportant : LogPriority::Important);

    auto flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuterH | ImGuiTableFlags_BordersInnerV
        | ImGuiTableFlags_BordersOuterV | ImGuiTableFlags_ScrollY;
    // The height held back, 40 at content scale 1, is the room for the spacing and the toggle
    // below the table.
    if (ImGui::BeginTable("##logMessages", 2, flags, ImVec2(-1, ImGui::GetContentRegionAvail().y - style.scale(40)))) {
        auto timestampWidth = ImGui::CalcTextSize("0000-00-00 00:00:00").x + 2 * ImGui::GetStyle().CellPadding.x;
        ImGui::TableSetupColumn("Timestamp", ImGuiTableColumnFlags_WidthFixed, timestampWidth);
        ImGui::TableSetupColumn("Message", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableHeadersRow();
        ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, style.colors().tableHeaderRowColor);

        ImGuiListClipper clipper;
        // The clipper submits just the rows in view and derives the others' positions from one row
        // height, so each row has to stay a single line.
        clipper.Begin(static_cast<int>(messages.size()));
        while (clipper.Step()) {
            for (auto row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                // Reverses the order: with 5 messages, row 0 reads index 4 and row 4 reads index
                // 0. An empty list yields no rows, so the unsigned subtraction can't wrap.
                auto const& message = messages[messages.size() - 1 - static_cast<size_t>(row)];
                ImGui::PushID(row);
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                KivoGui::DateTimeText(message.time);
                ImGui::TableSetColumnIndex(1);
                auto important = message.priority == LogPriority::Important;
                ImGui::PushStyleColor(ImGuiCol_Text, (important ? style.colors().primaryTextColor : style.colors().secondaryTextColor).Value);
                KivoGui::TextParameters text;
                text.text = firstLine(message.message);
                text.cutToWidth = true;
                KivoGui::BasicText(text);
                ImGui::PopStyleColor();
                // The cell shows a shortened first line; the tooltip carries the whole message.
                KivoGui::TooltipParameters tooltip;
                tooltip.text = message.message;
                KivoGui::Tooltip(tooltip);
                ImGui::PopID();
            }
        }
        ImGui::EndTable();
    }
    ImGui::Spacing();
    ImGui::Spacing();
    KivoGui::ToggleButton({.name = "Verbose"}, _verbose);
}
