#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <vector>

#include "Persister/Interface/PersisterErrorInfo.h"
#include "Persister/Interface/PersisterRequestStatus.h"
#include "Persister/Interface/ServerRequestData.h"
#include "Persister/Interface/SimulationFileRequestData.h"
#include "Persister/Interface/TransferRequestData.h"

#include "PersisterRequest.h"

// Holds every request from its scheduling until its result or error is fetched, and is the body of the
// persister's four threads. One mutex guards the four queues; handlers run without it, so up to four
// requests are served at once and may finish in any order.
class _PersisterWorker
{
public:
    void runThreadLoop();

    void addRequest(PersisterRequest const& request);
    // For a request that no thread will serve: it fails at once with the message.
    void refuseRequest(PersisterRequest const& request, std::string const& message);
    void shutdown();
    void restart();

    bool isBusy() const;
    std::optional<PersisterRequestStatus> getRequestState(PersisterRequestId const& id) const;
    PersisterRequestResult fetchRequestResult(PersisterRequestId const& id);
    PersisterRequestError fetchError(PersisterRequestId const& id);
    std::vector<PersisterErrorInfo> fetchAllErrorInfos(SenderId const& senderId);
    void cancelRequest(PersisterRequestId const& id);

private:
    using Lock = std::unique_lock<std::mutex>;

    void processRequests(Lock& lock);
    PersisterRequestOutcome dispatch(Lock& lock, PersisterRequest const& request);
    // For handlers, which run without the lock.
    bool isCancelled(PersisterRequestId const& id) const;

    // Each handler releases the lock while it works and holds it again when it returns, also by an exception.
    PersisterRequestOutcome saveSimulation(Lock& lock, ConcreteRequest<SaveSimulationRequestData> const& request);
    PersisterRequestOutcome saveSimulationAndClose(Lock& lock, ConcreteRequest<SaveSimulationRequestData> const& request);
    PersisterRequestOutcome readSimulation(Lock& lock, ConcreteRequest<ReadSimulationRequestData> const& request);
    PersisterRequestOutcome login(Lock& lock, ConcreteRequest<LoginRequestData> const& request);
    PersisterRequestOutcome logout(Lock& lock, ConcreteRequest<LogoutRequestData> const& request);
    PersisterRequestOutcome createUser(Lock& lock, ConcreteRequest<CreateUserRequestData> const& request);
    PersisterRequestOutcome activateUser(Lock& lock, ConcreteRequest<ActivateUserRequestData> const& request);
    PersisterRequestOutcome resetPassword(Lock& lock, ConcreteRequest<ResetPasswordRequestData> const& request);
    PersisterRequestOutcome setNewPassword(Lock& lock, ConcreteRequest<SetNewPasswordRequestData> const& request);
    PersisterRequestOutcome deleteUser(Lock& lock, ConcreteRequest<DeleteUserRequestData> const& request);
    PersisterRequestOutcome getNetworkResources(Lock& lock, ConcreteRequest<GetNetworkResourcesRequestData> const& request);
    PersisterRequestOutcome downloadNetworkResource(Lock& lock, ConcreteRequest<DownloadNetworkResourceRequestData> const& request);
    PersisterRequestOutcome uploadNetworkResource(Lock& lock, ConcreteRequest<UploadNetworkResourceRequestData> const& request);
    PersisterRequestOutcome replaceNetworkResource(Lock& lock, ConcreteRequest<ReplaceNetworkResourceRequestData> const& request);
    PersisterRequestOutcome getSimulationPictures(Lock& lock, ConcreteRequest<GetSimulationPicturesRequestData> const& request);
    PersisterRequestOutcome getUserNamesForReaction(Lock& lock, ConcreteRequest<GetUserNamesForReactionRequestData> const& request);
    PersisterRequestOutcome deleteNetworkResource(Lock& lock, ConcreteRequest<DeleteNetworkResourceRequestData> const& request);
    PersisterRequestOutcome editNetworkResource(Lock& lock, ConcreteRequest<EditNetworkResourceRequestData> const& request);
    PersisterRequestOutcome moveNetworkResource(Lock& lock, ConcreteRequest<MoveNetworkResourceRequestData> const& request);
    PersisterRequestOutcome toggleReactionNetworkResource(Lock& lock, ConcreteRequest<ToggleReactionNetworkResourceRequestData> const& request);
    PersisterRequestOutcome getPeakSimulation(Lock& lock, ConcreteRequest<GetPeakSimulationRequestData> const& request);
    PersisterRequestOutcome saveDeserializedSimulation(Lock& lock, ConcreteRequest<SaveDeserializedSimulationRequestData> const& request);
    PersisterRequestOutcome readLocalLibrary(Lock& lock, ConcreteRequest<ReadLocalLibraryRequestData> const& request);

    // Upload and replace differ only in their server call and their texts.
    struct TransferTexts
    {
        std::string verb;            // "uploading" or "replacing"
        std::string pastParticiple;  // "uploaded" or "replaced"
    };
    struct TransferPayload
    {
        std::string content;
        std::string picture;
        IntVector2D size;
        int numParticles = 0;
        int resourceType = 0;
        std::optional<SimulationDesc> simulation;  // for the download cache
        std::vector<std::string> copiesGivenUp;    // to find memory for reading the world
    };
    std::variant<TransferPayload, std::string> prepareTransferPayload(UploadPayload const& payload, TransferTexts const& texts);

    std::atomic<bool> _isShutdown = false;
    mutable std::mutex _mutex;  // guards the four queues and the cancelled ids
    std::deque<PersisterRequest> _openRequests;
    std::deque<PersisterRequest> _requestsInProgress;
    std::deque<PersisterRequestResult> _finishedRequests;
    std::deque<PersisterRequestError> _requestErrors;
    std::set<PersisterRequestId> _cancelledRequestIds;  // of requests in progress
    std::condition_variable _conditionVariable;
    // Shared by the handlers while they read the running world, held alone by the save that closes it; taken without
    // the worker's lock.
    std::shared_mutex _simulationUse;
};
using PersisterWorker = std::shared_ptr<_PersisterWorker>;

// Releases the worker's lock for the lifetime of the guard and takes it again on every way out.
class UnlockedScope
{
public:
    explicit UnlockedScope(std::unique_lock<std::mutex>& lock)
        : _lock(lock)
    {
        _lock.unlock();
    }
    ~UnlockedScope() { _lock.lock(); }

    UnlockedScope(UnlockedScope const&) = delete;
    UnlockedScope& operator=(UnlockedScope const&) = delete;

private:
    std::unique_lock<std::mutex>& _lock;
};
