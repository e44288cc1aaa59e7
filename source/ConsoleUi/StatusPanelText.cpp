/*
 * Turns one ConsoleStatus into text, either as a time box and a world box side by side or as a
 * single line for consoles without room or colours. The box widths are fixed and rendering does
 * not check the window, so isLivePanelPossible has to be asked before a panel is drawn. A step
 * limit widens the time box and adds a progress row and a remaining time row.
 */
#include "StatusPanelText.h"

#include <algorithm>

#include "Base/StringHelper.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "ConsoleUi/ConsoleText.h"

namespace
{
    // The widest panel takes 42 + 2 + 33 = 77 columns, which leaves one free.
    constexpr int MinPanelWidth = 78;
    // With a target the time box has seven lines; the eighth row is for the cursor below the
    // panel.
    constexpr int MinPanelHeight = 8;
    constexpr int WorldBoxWidth = 33;
    constexpr int TimeBoxWidth = 33;
    constexpr int TimeBoxWithTargetWidth = 42;

    std::string formatCount(uint64_t value)
    {
        return StringHelper::formatInteger(value, ',');
    }

    std::string formatTps(float tps)
    {
        return StringHelper::formatFloat(tps, 1);
    }

    std::vector<std::string> renderWorldBox(ConsoleStatus const& status)
    {
        auto worldRow = [](std::string const& label, uint32_t value) {
            // 17 label and 12 value columns plus the four of the frame make the box width of 33.
            return ConsoleText::renderFramedLine(ConsoleText::renderLabelValue(label, formatCount(value), 17, 12), WorldBoxWidth);
        };
        return {
            ConsoleText::renderTopFrame("world", WorldBoxWidth),
            worldRow("cells", status.cells),
            worldRow("creatures", status.creatures),
            worldRow("lineages", status.lineages),
            ConsoleText::renderBottomFrame(WorldBoxWidth),
        };
    }

    std::string renderProgressRow(ConsoleStatus const& status, uint64_t target)
    {
        float fraction = 0;
        // Without this check a target equal to the start would divide by zero; the fraction then
        // stays 0.
        if (target != status.startTimestep) {
            // The differences are taken as integers, which keeps large step numbers exact before
            // the cast. They are unsigned, so neither timestep nor target may lie below
            // startTimestep. From 1000 to 3000, step 1500 gives 500 / 2000 = 0.25.
            fraction = static_cast<float>(status.timestep - status.startTimestep) / static_cast<float>(target - status.startTimestep);
        }
        auto percentage = StringHelper::formatFloat(fraction * 100.0f, 1) + " %";
        // Bar, two spaces and percentage fill the 38 columns inside the frame of 42, so a
        // percentage of 6 columns leaves a bar of 30.
        auto bar = ConsoleText::renderProgressBar(fraction, 36 - ConsoleStyle::visibleLength(percentage));
        return ConsoleText::renderFramedLine(bar + "  " + ConsoleText::colorize(percentage, ConsolePalette::textColor), TimeBoxWithTargetWidth);
    }

    int64_t calcRemainingMilliseconds(ConsoleStatus const& status, uint64_t target)
    {
        // Covers a division by zero and, once the target is reached, an unsigned difference that
        // would wrap around.
        if (status.tps <= 0 || target <= status.timestep) {
            return 0;
        }
        // Steps divided by steps per second, in milliseconds: 6000 steps at 120 tps give 50000.
        return static_cast<int64_t>(static_cast<float>(target - status.timestep) / status.tps * 1000.0f);
    }

    std::vector<std::string> renderTimeBox(ConsoleStatus const& status)
    {
        auto const& target = status.targetTimestep;
        auto width = target ? TimeBoxWithTargetWidth : TimeBoxWidth;

        std::vector<std::string> lines{ConsoleText::renderTopFrame("time", width)};
        if (target) {
            lines.emplace_back(renderProgressRow(status, *target));
        }
        // The target has precedence over the paused mark, which appears here only in a run without
        // a limit.
        std::string timestepSuffix;
        if (target) {
            timestepSuffix = ConsoleText::colorize("/ " + formatCount(*target), ConsolePalette::mutedColor);
        } else if (status.paused) {
            timestepSuffix = ConsoleText::colorize("paused", ConsolePalette::warningColor);
        }
        lines.emplace_back(ConsoleText::renderTableRow(width, "time step", formatCount(status.timestep), timestepSuffix));
        lines.emplace_back(ConsoleText::renderTableRow(width, "tps", formatTps(status.tps), ""));
        lines.emplace_back(ConsoleText::renderTableRow(width, "real time", StringHelper::formatDurationWithMilliseconds(status.realTime), ""));
        if (target) {
            auto remaining = StringHelper::formatDurationWithMilliseconds(calcRemainingMilliseconds(status, *target));
            lines.emplace_back(ConsoleText::renderTableRow(width, "remaining", remaining, ""));
        }
        lines.emplace_back(ConsoleText::renderBottomFrame(width));
        return lines;
    }
}

bool ConsoleText::isLivePanelPossible()
{
    // With colours forced and no terminal on stdout, the fallback size of 80 x 25 passes these
    // checks.
    return ConsoleStyle::isColored() && ConsoleStyle::getWidth() >= MinPanelWidth && ConsoleStyle::getHeight() >= MinPanelHeight;
}

std::vector<std::string> ConsoleText::renderStatusPanel(ConsoleStatus const& status)
{
    auto timeBox = renderTimeBox(status);
    auto worldBox = renderWorldBox(status);
    auto timeBoxWidth = status.targetTimestep ? TimeBoxWithTargetWidth : TimeBoxWidth;

    auto lineCount = std::max(timeBox.size(), worldBox.size());
    // Blank rows of full width would keep the world box in its column if the time box were the
    // shorter one; the world box is filled up with empty texts, which the loop recognises.
    timeBox.resize(lineCount, std::string(timeBoxWidth, ' '));
    worldBox.resize(lineCount);

    std::vector<std::string> lines;
    for (size_t i = 0; i < lineCount; ++i) {
        // With a target there are seven time rows against five world rows, so the last two rows
        // hold the time box alone, without trailing spaces.
        lines.emplace_back(worldBox[i].empty() ? timeBox[i] : timeBox[i] + "  " + worldBox[i]);
    }
    return lines;
}

std::string ConsoleText::renderStatusLine(ConsoleStatus const& status)
{
    // Built without colour sequences, so the line reads the same in either colour mode.
    auto line = "Time step: " + formatCount(status.timestep);
    if (status.targetTimestep) {
        line += " / " + formatCount(*status.targetTimestep);
    }
    line += "   TPS: " + formatTps(status.tps);
    line += "   Cells: " + formatCount(status.cells);
    line += "   Creatures: " + formatCount(status.creatures);
    line += "   Lineages: " + formatCount(status.lineages);
    if (status.paused) {
        line += "   (paused)";
    }
    return line;
}
