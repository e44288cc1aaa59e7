#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Gui/Core/MainLoopEntity.h"
#include "Persister/Interface/ServerRequestData.h"
#include "Persister/Interface/TaskProcessor.h"
#include "Persister/Interface/TransferRequestData.h"

// Downloads, uploads, replaces, deletes, edits and moves resources of the community server through the
// persister, and does what follows on the main thread: loads the downloaded simulation or opens the genome,
// refreshes the browser, confirms uploads and warns about resources of newer program versions. Each
// operation has its own task processor, so follow-ups of different operations never replace each other.
class NetworkTransferController : public MainLoopEntity
{
public:
    static NetworkTransferController& get();

    void process() override;
    void shutdown() override {}
    void init() override;

    void onDownload(DownloadNetworkResourceRequestData const& data);
    // onSuccess runs only after a successful upload; it may be empty.
    void onUpload(UploadNetworkResourceRequestData const& data, std::function<void()> const& onSuccess);
    void onReplace(ReplaceNetworkResourceRequestData const& data, std::function<void()> const& onSuccess);
    void onDelete(DeleteNetworkResourceRequestData const& data);
    void onEdit(EditNetworkResourceRequestData const& data);
    void onMove(MoveNetworkResourceRequestData const& data);

    // Uploads, edits and deletes change the list of the user's uploads; downloads, replacements and moves do not.
    bool isBusy() const;

    // A download from a slow server can take until the request's deadline: the user may give up on it, and
    // whatever arrives later is dropped.
    bool isDownloading() const;
    std::string const& getDownloadingName() const { return _downloadingName; }
    void cancelDownload();

private:
    NetworkTransferController() = default;

    void onDownloaded(DownloadNetworkResourceResultData result);
    // A world that arrived while other long work was queued or running is opened once the engine is free.
    void processDownloadedWorldWaiting();
    static void showUploadConfirmation(int resourceType, int workspaceType, std::string const& name, UploadNetworkResourceResultData const& result);

    TaskProcessor _downloadProcessor;
    TaskProcessor _uploadProcessor;
    TaskProcessor _replaceProcessor;
    TaskProcessor _deleteProcessor;
    TaskProcessor _editProcessor;
    TaskProcessor _moveProcessor;
    std::string _downloadingName;
    std::optional<DownloadNetworkResourceResultData> _downloadedWorldWaiting;
};
