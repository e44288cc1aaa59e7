#pragma once

#include <string>

#include <imgui.h>

#include "Network/NetworkResourceTreeTO.h"

#include "BrowserData.h"
#include "BrowserPictureCache.h"

// Stateless helpers shared by the browser's model and views. The drawing ones work in immediate mode inside
// the caller's window and report clicks to the browser data.
class BrowserWidgetHelper
{
public:
    // One row of standard widgets with spacing, reserved below a view.
    static float getBottomRowHeight();
    static void processOpenOrDownloadButton(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO);
    // Click: heart or take back the own reaction; right click: ask for the reaction popup.
    static void processHeartButton(BrowserData const& browserData, NetworkResourceRawTO const& rawTO, bool showCount);
    static void processReactionsTooltip(BrowserData const& browserData, NetworkResourceRawTO const& rawTO, bool showReactionList);
    // The heart on a preview picture; returns whether it is hovered.
    static bool processPictureHeart(BrowserData const& browserData, NetworkResourceRawTO const& rawTO, ImVec2 const& pictureLowerRight);
    // A 3:2 box with the picture fitted in, "loading..." (null) or "no preview".
    static void processPreviewPicture(BrowserPicture const* picture, float width);
    static void processSelectionFrame(ImVec2 const& size);
    static void processBadge(ImVec2 const& pos, std::string const& text, ImU32 textColor, ImU32 borderColor);

    // A tree row for one resource on its own, with the folders of its name around it.
    static NetworkResourceTreeTO createLeafTreeTO(NetworkResourceRawTO const& rawTO);
    static std::string shortenGpuModel(std::string const& gpuModel);
    // Preview pictures have the aspect 3:2.
    static float getPictureHeight(float width);
};
