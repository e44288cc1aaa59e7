#include "BrowserWidgetHelper.h"

#include "Network/NetworkResourceService.h"

NetworkResourceTreeTO BrowserWidgetHelper::createLeafTreeTO(NetworkResourceRawTO const& rawTO)
{
    auto& service = NetworkResourceService::get();
    auto result = std::make_shared<_NetworkResourceTreeTO>();
    result->resourceType = rawTO->resourceType;
    result->folderNames = service.getFolderNames(rawTO->resourceName);
    result->node = LeafTreeTO{service.removeFoldersFromName(rawTO->resourceName), rawTO};
    return result;
}

std::string BrowserWidgetHelper::shortenGpuModel(std::string const& gpuModel)
{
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
