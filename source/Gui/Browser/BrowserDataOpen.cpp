/*
 * Opens the resource of a leaf in one of two ways: network resources go to the download handler,
 * while local ones are read by path, a genome being deserialized here and a simulation left to its
 * handler.
 */
#include "BrowserData.h"

#include "Persister/Interface/SerializerService.h"

#include "Gui/Areas/BrowserHandlers.h"

void _BrowserData::onOpenResource(NetworkResourceTreeTO const& treeTO)
{
    auto rawTO = treeTO->getLeaf().rawTO;
    auto& handlers = BrowserHandlers::get();
    if (!isLocalWorkspaceType(rawTO->workspaceType)) {
        ++rawTO->numDownloads;
        handlers.download(
            DownloadNetworkResourceRequestData{rawTO->id, rawTO->resourceName, rawTO->version, _currentWorkspaceId.resourceType, _simulationCache});
        return;
    }

    // The id of a local resource is its file path; u8string makes it read as UTF-8 whatever the
    // platform's narrow encoding.
    auto path = std::filesystem::path(std::u8string(rawTO->id.begin(), rawTO->id.end()));
    if (rawTO->resourceType == NetworkResourceType_Genome) {
        GenomeDesc genome;
        if (!SerializerService::get().deserializeGenomeFromFile(genome, path)) {
            handlers.showInformation("Open genome", "The selected file could not be opened.\n\n" + SerializerService::getLastErrorMessage());
            return;
        }
        handlers.openGenome(genome);
        return;
    }
    handlers.openLocalSimulation(path);
}
