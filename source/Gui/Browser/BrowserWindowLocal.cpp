#include <algorithm>
#include <exception>

#include "Base/Const.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Network/NetworkResourceService.h"

#include "BrowserBuildFailure.h"
#include "BrowserWidgetHelper.h"
#include "BrowserWindow.h"

// The files of this computer enter the browser only here: each time the library's scan changed, its entries
// become the resources of the three local workspaces.
void BrowserWindow::syncLocalResources()
{
    auto const& library = LocalLibraryController::get();
    auto changeCounter = library.getChangeCounter();
    if (_lastLocalLibraryChangeCounter == changeCounter) {
        return;
    }
    _lastLocalLibraryChangeCounter = changeCounter;

    auto const& entries = library.getLibraryEntries();
    std::vector<NetworkResourceRawTO> simulations;
    std::vector<NetworkResourceRawTO> autosaves;
    std::vector<NetworkResourceRawTO> genomes;
    // The entries become records before any list changes, so that a scan for which that finds no memory leaves the
    // lists as they were.
    try {
        for (auto const& entry : entries.simulations) {
            // Savepoints and autosaves are listed among the autosaves and among all simulations.
            if (entry.kind != LocalLibraryEntryKind::Regular) {
                autosaves.emplace_back(createLocalRawTO(entry, NetworkResourceType_Simulation, WorkspaceType_Autosave));
            }
            simulations.emplace_back(createLocalRawTO(entry, NetworkResourceType_Simulation, WorkspaceType_Local));
        }
        for (auto const& entry : entries.genomes) {
            genomes.emplace_back(createLocalRawTO(entry, NetworkResourceType_Genome, WorkspaceType_Local));
        }
    } catch (...) {
        BrowserBuildFailure::reportInDialog("the files of this computer", std::current_exception(), true);
        return;
    }
    _browserData->setRawTOs({NetworkResourceType_Simulation, WorkspaceType_Local}, simulations);
    _browserData->setRawTOs({NetworkResourceType_Simulation, WorkspaceType_Autosave}, autosaves);
    _browserData->setRawTOs({NetworkResourceType_Genome, WorkspaceType_Local}, genomes);

    std::vector<NetworkResourceRawTO> localRawTOs = simulations;
    localRawTOs.insert(localRawTOs.end(), autosaves.begin(), autosaves.end());
    localRawTOs.insert(localRawTOs.end(), genomes.begin(), genomes.end());
    _pictureCache->syncLocalPictures(localRawTOs);
}

NetworkResourceRawTO BrowserWindow::createLocalRawTO(LocalLibraryEntry const& entry, NetworkResourceType resourceType, WorkspaceType workspaceType)
{
    auto result = std::make_shared<_NetworkResourceRawTO>();
    auto path = entry.path.u8string();
    result->id = std::string(path.begin(), path.end());
    result->timestamp = entry.timestamp;
    result->resourceName = entry.name;
    result->contentSize = static_cast<int64_t>(entry.fileSize);
    result->description = entry.description;
    // Local files always count as files of the running version.
    result->version = Const::ProgramVersion;
    result->workspaceType = workspaceType;
    result->resourceType = resourceType;
    return result;
}

void BrowserWindow::selectResourceById(std::string const& resourceId)
{
    auto const& workspace = _browserData->getCurrentWorkspace();
    auto found = std::find_if(workspace.rawTOs.begin(), workspace.rawTOs.end(), [&](auto const& rawTO) { return rawTO->id == resourceId; });
    if (found == workspace.rawTOs.end()) {
        return;
    }
    auto rawTO = *found;
    auto folders = workspace.collapsedFolders;
    auto folderNames = NetworkResourceService::get().getFolderNames(rawTO->resourceName);
    for (size_t depth = 1; depth <= folderNames.size(); ++depth) {
        folders.erase(FolderPath(folderNames.begin(), folderNames.begin() + depth));
    }
    _browserData->setCollapsedFolders(_browserData->getCurrentWorkspaceId(), folders);
    _browserData->setSelectedTreeTO(BrowserWidgetHelper::createLeafTreeTO(rawTO));
    _browserData->setScrollToSelection(true);
}
