#pragma once

#include <string>

#include "Network/NetworkResourceTreeTO.h"

// Stateless helpers shared by the browser's model and views.
class BrowserWidgetHelper
{
public:
    // A tree row for one resource on its own; its tree symbols stay empty.
    static NetworkResourceTreeTO createLeafTreeTO(NetworkResourceRawTO const& rawTO);
    static std::string shortenGpuModel(std::string const& gpuModel);
    // Preview pictures have the aspect 3:2.
    static float getPictureHeight(float width);
};
