#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "Gui/Widgets/KivoGui.h"

#include "BrowserData.h"

class _BrowserUserListWidget;
using BrowserUserListWidget = std::shared_ptr<_BrowserUserListWidget>;

// Who uses the program: the numbers of running simulators and the table of the community's users. The GPU
// models of others show only to a logged-in user who shares the own one; otherwise placeholder bars and one
// hint box stand in the column. Draws the browser data; hands the chosen sort order back to it.
class _BrowserUserListWidget
{
public:
    static BrowserUserListWidget create(BrowserData const& browserData);

    void process();

    // "59m", "3,429h"; empty for no time.
    static std::string getTimeSpentText(int seconds);
    // In unscaled pixels; the same for the same name in every frame.
    static float getPlaceholderBarLength(std::string const& userName);

private:
    explicit _BrowserUserListWidget(BrowserData const& browserData);

    void processTabBar();
    void processTable();
    void processHeaderRow(bool gpuModelsVisible);
    void applySortSpecs(bool gpuModelsVisible);
    void processGpuCell(UserTO const& user, bool ownRow, bool gpuModelsVisible, int row, std::optional<int>& hintRow, ImVec2& hintPos);
    void processHintBox(ImVec2 const& pos, bool loggedIn);

    static void addTabText(std::vector<KivoGui::TabAnnotation>& texts, std::string const& text, ImColor const& color);
    static void processIconHeader(std::vector<std::string> const& icons, std::string const& headerId, std::string const& tooltip);
    static void drawIcon(std::string const& icon, ImVec2 const& position);

    BrowserData _browserData;
};
