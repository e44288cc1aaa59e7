/*
 * Carries out what the user can do with a selected resource or folder: edit, change visibility,
 * delete, upload and replace. create bundles these functions into callbacks for the details panel.
 * A tree item is first resolved to the matching resources of the current workspace, so a folder is
 * handled as the list of its contents. Deleting and changing visibility ask first and act in the
 * callback of the answer; on server resources they update the browser data before the request goes
 * out, so the display need not wait for the server.
 */
#include "BrowserResourceActions.h"

#include <filesystem>

#include "Base/StringHelper.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/NetworkTransferController.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/Library/SaveSimulationDialog.h"
#include "Network/NetworkResourceService.h"

#include "BrowserWorkspace.h"
#include "EditSimulationDialog.h"

namespace
{
    // Looks only at the current workspace at the time of the call, so the result depends on when
    // it is called.
    std::vector<NetworkResourceRawTO> getMatchingResources(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO)
    {
        return NetworkResourceService::get().getMatchingRawTOs(treeTO, browserData->getCurrentWorkspace().rawTOs);
    }

    std::string getVisibilityQuestion(NetworkResourceTreeTO const& treeTO)
    {
        // A folder can mix private, shared and featured items, so its question describes what
        // happens to each kind.
        if (!treeTO->isLeaf()) {
            return "Do you really want to change the visibility of everything in the selected folder? Private items are shared with the "
                   "community, and shared items become private. Featured items stay as they are.";
        }
        // The question follows the direction of the change: a private item gets shared, while a
        // featured one, or one in the default branch, becomes private.
        switch (treeTO->getLeaf().rawTO->workspaceType) {
        case WorkspaceType_Featured:
            return "Do you really want to make the selected item private? It will no longer be visible to others and leaves Featured for "
                   "good. Sharing it again puts it into Community.";
        case WorkspaceType_Private:
            return "Do you really want to share the selected item with the community? Everyone will be able to see and download it.";
        default:
            return "Do you really want to make the selected item private? It will no longer be visible to others.";
        }
    }

    void askToDeleteOnServer(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO, std::vector<NetworkResourceRawTO> const& rawTOs)
    {
        auto question = treeTO->isLeaf() ? "Do you really want to delete the selected item?" : "Do you really want to delete the selected folder?";
        // The lambda holds copies, because the answer comes after this function has returned and
        // its references may be gone. The list is fixed at the time of asking, so what enters the
        // folder later is not deleted.
        GenericMessageDialog::get().yesNo("Delete", question, [browserData, rawTOs] {
            // Taken out of the browser's data first, so that the items disappear without waiting
            // for the server.
            browserData->removeResources(rawTOs);
            DeleteNetworkResourceRequestData request;
            for (auto const& rawTO : rawTOs) {
                request.resourceIds.emplace_back(rawTO->id);
            }
            NetworkTransferController::get().onDelete(request);
        });
    }

    void askToDeleteLocally(NetworkResourceTreeTO const& treeTO, std::vector<NetworkResourceRawTO> const& rawTOs)
    {
        std::string word = treeTO->resourceType == NetworkResourceType_Simulation ? "simulation" : "genome";
        auto question = treeTO->isLeaf()
            ? "Do you really want to delete the selected " + word + "? Its file, its picture and its description are removed from this computer."
            : "Do you really want to delete the selected folder with its " + StringHelper::formatCount(rawTOs.size(), word)
                + "? Their files, pictures and descriptions are removed from this computer.";
        // The id of a local resource is its file path. The paths are copied out here, so the
        // delayed deletion does not depend on the resource objects.
        std::vector<std::filesystem::path> paths;
        for (auto const& rawTO : rawTOs) {
            paths.emplace_back(rawTO->id);
        }
        // Two frames later, outside the frame of the answer: the files may be large.
        GenericMessageDialog::get().yesNo("Delete", question, [paths] {
            DelayedExecutionController::get().executeLater([paths] {
                // A returned value is an error message; without one the deletion ends silently.
                if (auto error = LocalLibraryController::get().deleteEntries(paths)) {
                    GenericMessageDialog::get().information("Delete", *error);
                }
            });
        });
    }
}

namespace BrowserResourceActions
{
    // The first three callbacks need the browser data and keep their own copy of it. Upload and
    // replace work on the resource alone and are passed as plain functions.
    BrowserDetailsActions create(BrowserData const& browserData)
    {
        return {
            .onEdit = [browserData](NetworkResourceTreeTO const& treeTO) { onEditResource(browserData, treeTO); },
            .onChangeVisibility = [browserData](NetworkResourceTreeTO const& treeTO) { onChangeVisibility(browserData, treeTO); },
            .onDelete = [browserData](NetworkResourceTreeTO const& treeTO) { onDeleteResource(browserData, treeTO); },
            .onUpload = onUploadResource,
            .onReplace = onReplaceResource,
        };
    }

    void onEditResource(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO)
    {
        // A single item is edited from its tree item alone, while a folder also needs the list of
        // resources below it.
        if (treeTO->isLeaf()) {
            EditSimulationDialog::get().openForLeaf(treeTO);
        } else {
            EditSimulationDialog::get().openForFolder(treeTO, getMatchingResources(browserData, treeTO));
        }
    }

    void onChangeVisibility(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO)
    {
        // Only the tree item is captured: unlike for a deletion, the matching resources are looked
        // up after the user has agreed.
        GenericMessageDialog::get().yesNo("Change visibility", getVisibilityQuestion(treeTO), [browserData, treeTO] { changeVisibility(browserData, treeTO); });
    }

    void changeVisibility(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO)
    {
        // The flag tells a single item from a folder, which matters for featured items: according
        // to the questions above they can be made private one by one but stay as they are in a
        // folder.
        auto changed = browserData->changeVisibility(getMatchingResources(browserData, treeTO), treeTO->isLeaf());
        // When nothing has changed, no empty request is sent.
        if (changed.empty()) {
            return;
        }
        MoveNetworkResourceRequestData request;
        for (auto const& rawTO : changed) {
            // Only the resources that the change returned are sent, each with the workspace type
            // it has after that step, so the order of the two must stay.
            request.entries.push_back({rawTO->id, rawTO->workspaceType});
        }
        NetworkTransferController::get().onMove(request);
    }

    void onDeleteResource(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO)
    {
        auto rawTOs = getMatchingResources(browserData, treeTO);
        // The current workspace decides between files on this computer and entries on the server,
        // for a folder as well as for a single item.
        if (isLocalWorkspaceType(browserData->getCurrentWorkspaceId().workspaceType)) {
            askToDeleteLocally(treeTO, rawTOs);
        } else {
            askToDeleteOnServer(browserData, treeTO, rawTOs);
        }
    }

    void onUploadResource(NetworkResourceRawTO const& rawTO)
    {
        // Expects a local resource, since the id is handed over as a file path.
        SaveSimulationDialog::get().openToShare(rawTO->resourceType, std::filesystem::path(rawTO->id), rawTO->resourceName, rawTO->description);
    }

    void onReplaceResource(NetworkResourceRawTO const& rawTO)
    {
        SaveSimulationDialog::get().openToReplace(rawTO);
    }
}
