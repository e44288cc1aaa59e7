/*
 * Starts transfers with the community server and carries out what follows each of them in the
 * interface. Each handler shows a notice, then gives its task processor three functions: one
 * schedules the request with the persister, one fetches the result by its request id, one reports
 * errors. init must come first, since it creates the processors that process drives and the
 * queries ask. A downloaded genome goes straight to the genome editor, while a world that meets a
 * busy engine is parked in _downloadedWorldWaiting and tried again in later calls of process.
 */
#include "NetworkTransferController.h"

#include <utility>

#include "Base/StringHelper.h"
#include "Base/VersionCheckService.h"
#include "Gui/Areas/BrowserArea.h"
#include "Gui/Areas/EditorArea.h"
#include "Gui/Areas/GenomeEditorArea.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/IconCodePoints.h"
#include "Persister/Interface/PersisterFacade.h"

namespace
{
    auto const DownloadPage = "https://kivo.example/download";
    // Must agree with getResourceType, which gives 0 for a simulation. onDownloaded takes every
    // other type for a genome.
    constexpr int SimulationType = 0;
    constexpr int PublicWorkspace = 0;
    // A version text of the server may be of any length; a dialog shows its start.
    constexpr uint64_t MaxShownVersionBytes = 40;

    // One place for the two flags, so that all six operations schedule their requests alike.
    RequestSender createSender(SenderId const& senderId)
    {
        return RequestSender{senderId, true, true};
    }

    void showErrors(std::vector<PersisterErrorInfo> const& errors)
    {
        GenericMessageDialog::get().showErrors("Error", errors);
    }

    // The server's version of a resource is told beside it: the downloaded file was read by its own version,
    // so the resource is shown either way.
    void warnAboutVersion(std::string const& versionText, std::string const& kind)
    {
        // Three cases: a text that cannot be parsed is quoted in a warning, a newer version leads
        // to the download page, and an equal or older one passes without a dialog.
        auto const& versionCheck = VersionCheckService::get();
        auto const version = versionCheck.parseVersion(versionText);
        if (!version) {
            GenericMessageDialog::get().information(
                "Warning",
                "The download was successful, but the server gives '" + StringHelper::truncate(versionText, MaxShownVersionBytes, 1)
                    + "' as the version of the " + kind + ", which cannot be read. The " + kind + " might not function as expected.");
        } else if (versionCheck.isVersionNewer(version)) {
            GenericMessageDialog::get().informationWithMarkdown(
                "Warning",
                "The download was successful but the " + kind + " was generated using a more recent version of KIVO. Consequently, the " + kind
                    + " might not function as expected.\n\nPlease visit\n\n" + DownloadPage + "\n\nto obtain the latest version.");
        }
    }

    // The upload request carries no type number, so it is derived from the payload's alternative:
    // 0 for a simulation, 1 for anything else. The confirmation needs it to navigate the browser.
    int getResourceType(UploadPayload const& payload)
    {
        return std::holds_alternative<SimulationUploadPayload>(payload) ? 0 : 1;
    }
}

NetworkTransferController& NetworkTransferController::get()
{
    // Lives until the program ends, so the this captured by the download's follow-up stays valid
    // however late the answer comes.
    static NetworkTransferController instance;
    return instance;
}

void NetworkTransferController::init()
{
    auto persister = getPersisterFacade();
    // The list holds addresses, so that the assignment reaches the members and not copies of them.
    for (auto processor : {&_downloadProcessor, &_uploadProcessor, &_replaceProcessor, &_deleteProcessor, &_editProcessor, &_moveProcessor}) {
        *processor = _TaskProcessor::createTaskProcessor(persister);
    }
}

void NetworkTransferController::process()
{
    // Comes before the processors: a world parked by a download in this call is looked at again in
    // the next one at the earliest.
    processDownloadedWorldWaiting();
    for (auto const& processor : {_downloadProcessor, _uploadProcessor, _replaceProcessor, _deleteProcessor, _editProcessor, _moveProcessor}) {
        processor->process();
    }
}

bool NetworkTransferController::isBusy() const
{
    return _uploadProcessor->pendingTasks() || _editProcessor->pendingTasks() || _deleteProcessor->pendingTasks();
}

// Covers both stages that cancelDownload can still stop: the request under way and the world
// waiting for the engine. Once the world is handed over for loading, this no longer counts it.
bool NetworkTransferController::isDownloading() const
{
    return _downloadProcessor->pendingTasks() || _downloadedWorldWaiting.has_value();
}

void NetworkTransferController::cancelDownload()
{
    // Both stages are cleared, as the download may already have left the processor and be waiting
    // in the slot. A load that has already started is not touched.
    _downloadProcessor->cancelTasks();
    _downloadedWorldWaiting.reset();
    NotificationOverlay::get().showMessage("Download cancelled");
}

void NetworkTransferController::onDownload(DownloadNetworkResourceRequestData const& data)
{
    NotificationOverlay::get().showMessage("Downloading ...");
    // Kept after the download has ended, so the name says something about the present only while
    // isDownloading is true.
    _downloadingName = data.resourceName;
    _downloadProcessor->executeTask(
        [data](SenderId const& senderId) { return getPersisterFacade()->scheduleDownloadNetworkResource(createSender(senderId), data); },
        [this](PersisterRequestId const& requestId) { onDownloaded(getPersisterFacade()->fetchDownloadNetworkResourceData(requestId)); },
        showErrors);
}

// A downloaded world is built by the engine as long work; what follows shows the new world and so waits for it.
void NetworkTransferController::onDownloaded(DownloadNetworkResourceResultData result)
{
    // A genome needs no engine work and is opened at once, even while long work is running. It
    // gets no lineage, since it comes from the server and not from a creature of the world.
    if (result.resourceType != SimulationType) {
        EditorArea::get().setEditMode(true);
        GenomeEditorArea::get().openGenomeTab(std::get<GenomeDesc>(result.resourceData), std::nullopt);
        warnAboutVersion(result.resourceVersion, "genome");
        return;
    }
    if (LongWorkController::get().isBusy()) {
        // There is one slot: a second world arriving while the engine is still busy takes the
        // place of the first.
        _downloadedWorldWaiting = std::move(result);
        return;
    }
    // Only resourceData is moved from, so the name, id and version of result can still be read in
    // the same call. The callback holds copies of name and version because result is gone once
    // this method returns.
    SimulationOriginService::get().startLoadingSimulation(
        "Opening the downloaded world " + result.resourceName + " ...",
        std::move(std::get<SimulationDesc>(result.resourceData)),
        result.resourceId,
        std::nullopt,
        std::nullopt,
        [name = result.resourceName, version = result.resourceVersion](std::optional<std::string> const& error) {
            if (error) {
                GenericMessageDialog::get().information("Error", *error);
            }
            NotificationOverlay::get().showMessage(name);
            warnAboutVersion(version, "simulation");
        });
}

void NetworkTransferController::processDownloadedWorldWaiting()
{
    if (_downloadedWorldWaiting && !LongWorkController::get().isBusy()) {
        // The slot is emptied before the call, so that isDownloading no longer counts this world
        // and onDownloaded may fill the slot again without its entry being cleared afterwards.
        onDownloaded(*std::exchange(_downloadedWorldWaiting, std::nullopt));
    }
}

void NetworkTransferController::onUpload(UploadNetworkResourceRequestData const& data, std::function<void()> const& onSuccess)
{
    NotificationOverlay::get().showMessage("Uploading ...");
    // Type, workspace and name are copied out here so that the follow-up need not hold a second
    // copy of the whole payload.
    auto resourceType = getResourceType(data.payload);
    auto workspaceType = data.workspaceType;
    auto name = data.name;
    _uploadProcessor->executeTask(
        [data](SenderId const& senderId) { return getPersisterFacade()->scheduleUploadNetworkResource(createSender(senderId), data); },
        [resourceType, workspaceType, name, onSuccess](PersisterRequestId const& requestId) {
            auto result = getPersisterFacade()->fetchUploadNetworkResourceData(requestId);
            BrowserArea::get().requestRefresh();
            // Calling an empty std::function throws, and the confirmation below would then be
            // skipped.
            if (onSuccess) {
                onSuccess();
            }
            showUploadConfirmation(resourceType, workspaceType, name, result);
        },
        showErrors);
}

void NetworkTransferController::showUploadConfirmation(
    int resourceType,
    int workspaceType,
    std::string const& name,
    UploadNetworkResourceResultData const& result)
{
    // The workspace alone decides title and text: workspace 0 gives "Shared" and the Community
    // wording, any other gives "Uploaded" and the My uploads wording.
    auto isPublic = workspaceType == PublicWorkspace;
    auto title = isPublic ? "Shared" : "Uploaded";
    auto message = "\"" + name + "\""
        + (isPublic ? " is now visible in the Community workspace. It has also been posted on the KIVO Discord."
                    : " is now in My uploads. Only you can see it.")
        + describeCopiesGivenUp(result.copiesGivenUp, "the upload");
    auto const& resourceId = result.resourceId;
    // The button may be pressed long after this method has returned. The capture therefore copies
    // the id, although resourceId is a reference here.
    GenericMessageDialog::get().informationWithPath(title, message, std::string(Icons::Eye) + "  Show in browser", [resourceType, workspaceType, resourceId] {
        BrowserArea::get().navigateTo(resourceType, workspaceType, resourceId);
    });
}

void NetworkTransferController::onReplace(ReplaceNetworkResourceRequestData const& data, std::function<void()> const& onSuccess)
{
    NotificationOverlay::get().showMessage("Replacing ...");
    auto resourceId = data.resourceId;
    _replaceProcessor->executeTask(
        [data](SenderId const& senderId) { return getPersisterFacade()->scheduleReplaceNetworkResource(createSender(senderId), data); },
        [resourceId, onSuccess](PersisterRequestId const& requestId) {
            getPersisterFacade()->fetchReplaceNetworkResourceData(requestId);
            // The browser's picture is filed under the resource id, which the replacement keeps.
            // It is dropped before the refresh, so that the refreshed list does not find the old
            // picture.
            BrowserArea::get().removeCachedPicture(resourceId);
            BrowserArea::get().requestRefresh();
            if (onSuccess) {
                onSuccess();
            }
        },
        showErrors);
}

// The browser is refreshed before a failed delete is reported, so that it shows what is really left.
void NetworkTransferController::onDelete(DeleteNetworkResourceRequestData const& data)
{
    NotificationOverlay::get().showMessage("Deleting ...");
    _deleteProcessor->executeTask(
        [data](SenderId const& senderId) { return getPersisterFacade()->scheduleDeleteNetworkResource(createSender(senderId), data); },
        [](PersisterRequestId const& requestId) {
            getPersisterFacade()->fetchDeleteNetworkResourceData(requestId);
            BrowserArea::get().requestRefresh();
        },
        [](std::vector<PersisterErrorInfo> const& errors) {
            BrowserArea::get().requestRefresh();
            showErrors(errors);
        });
}

// An edit has no confirmation dialog: the refreshed browser shows the result. Until it is done,
// isBusy reports the user's uploads as changing.
void NetworkTransferController::onEdit(EditNetworkResourceRequestData const& data)
{
    NotificationOverlay::get().showMessage("Applying changes ...");
    _editProcessor->executeTask(
        [data](SenderId const& senderId) { return getPersisterFacade()->scheduleEditNetworkResource(createSender(senderId), data); },
        [](PersisterRequestId const& requestId) {
            getPersisterFacade()->fetchEditNetworkResourceData(requestId);
            BrowserArea::get().requestRefresh();
        },
        showErrors);
}

// The refresh lets the browser list the resource under its new workspace. After a failure only the
// errors are shown and no refresh is requested.
void NetworkTransferController::onMove(MoveNetworkResourceRequestData const& data)
{
    NotificationOverlay::get().showMessage("Changing visibility ...");
    _moveProcessor->executeTask(
        [data](SenderId const& senderId) { return getPersisterFacade()->scheduleMoveNetworkResource(createSender(senderId), data); },
        [](PersisterRequestId const& requestId) {
            getPersisterFacade()->fetchMoveNetworkResourceData(requestId);
            BrowserArea::get().requestRefresh();
        },
        showErrors);
}
