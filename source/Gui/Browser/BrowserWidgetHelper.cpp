/*
 * Turns a resource into a tree entry, shortens GPU names for display and fixes the shape of
 * preview pictures.
 */
#include "BrowserWidgetHelper.h"

#include "Network/NetworkResourceService.h"

NetworkResourceTreeTO BrowserWidgetHelper::createLeafTreeTO(NetworkResourceRawTO const& rawTO)
{
    return NetworkResourceService::get().createLeafTreeTO(rawTO);
}

std::string BrowserWidgetHelper::shortenGpuModel(std::string const& gpuModel)
{
    // The space belongs to the prefix, so the bare vendor name stays unchanged.
    std::string const nvidiaPrefix = "NVIDIA ";
    if (gpuModel.starts_with(nvidiaPrefix)) {
        return gpuModel.substr(nvidiaPrefix.size());
    }
    return gpuModel;
}

float BrowserWidgetHelper::getPictureHeight(float width)
{
    return width * 400 / 600;
}
