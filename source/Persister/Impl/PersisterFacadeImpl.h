/*
 * Declares the facade that owns the persister's worker and its threads and offers a typed schedule
 * and fetch pair for nearly every kind of request. All schedule methods meet in scheduleRequest
 * and all typed fetch methods in fetchData, so rules about ids, missing threads and result types
 * each have one place. The lifecycle is init, then any number of shutdown and restart calls, and
 * the destructor shuts down once more. Requests are carried out on the worker's threads, while the
 * members here belong to the calling side.
 */
#pragma once

#include "Base/WorkerThread.h"
#include <array>

#include "Persister/Interface/PersisterFacade.h"

#include "PersisterWorker.h"

// To add a kind of request, declare its pair here, forward both to the private templates, and let
// the worker handle the new _ConcreteRequest type.
class _PersisterFacadeImpl : public _PersisterFacade
{
public:
    // Blocks until all threads have left the worker's loop.
    ~_PersisterFacadeImpl() override;

    // Creates the worker and starts the threads. Before it, schedule and typed fetch calls fail
    // their CHECK.
    void init() override;
    void shutdown() override;
    void restart() override;

    // This query, getRequestState, fetchAllErrorInfos and cancelRequest may be called before init;
    // they then report false, no state or an empty list, or do nothing.
    bool isBusy() const override;
    std::optional<PersisterRequestStatus> getRequestState(PersisterRequestId const& id) const override;
    PersisterRequestResult fetchPersisterRequestResult(PersisterRequestId const& id) override;
    std::vector<PersisterErrorInfo> fetchAllErrorInfos(SenderId const& senderId) override;
    PersisterErrorInfo fetchError(PersisterRequestId const& id) override;
    void cancelRequest(PersisterRequestId const& id) override;

    // Returns without waiting for the work. The id is the only link to the outcome, so the caller
    // has to keep it for the fetch.
    PersisterRequestId scheduleSaveSimulation(RequestSender const& sender, SaveSimulationRequestData const& data) override;
    SaveSimulationResultData fetchSaveSimulationData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleReadSimulation(RequestSender const& sender, ReadSimulationRequestData const& data) override;
    ReadSimulationResultData fetchReadSimulationData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleLogin(RequestSender const& sender, LoginRequestData const& data) override;
    LoginResultData fetchLoginData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleLogout(RequestSender const& sender, LogoutRequestData const& data) override;
    PersisterRequestId scheduleCreateUser(RequestSender const& sender, CreateUserRequestData const& data) override;
    // A void fetch drops the result data but still checks that the id belongs to a result of this
    // kind.
    void fetchCreateUserData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleActivateUser(RequestSender const& sender, ActivateUserRequestData const& data) override;
    ActivateUserResultData fetchActivateUserData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleResetPassword(RequestSender const& sender, ResetPasswordRequestData const& data) override;
    void fetchResetPasswordData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleSetNewPassword(RequestSender const& sender, SetNewPasswordRequestData const& data) override;
    SetNewPasswordResultData fetchSetNewPasswordData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleDeleteUser(RequestSender const& sender, DeleteUserRequestData const& data) override;
    void fetchDeleteUserData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleGetNetworkResources(RequestSender const& sender, GetNetworkResourcesRequestData const& data) override;
    GetNetworkResourcesResultData fetchGetNetworkResourcesData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleDownloadNetworkResource(RequestSender const& sender, DownloadNetworkResourceRequestData const& data) override;
    DownloadNetworkResourceResultData fetchDownloadNetworkResourceData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleUploadNetworkResource(RequestSender const& sender, UploadNetworkResourceRequestData const& data) override;
    UploadNetworkResourceResultData fetchUploadNetworkResourceData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleReplaceNetworkResource(RequestSender const& sender, ReplaceNetworkResourceRequestData const& data) override;
    void fetchReplaceNetworkResourceData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleGetSimulationPictures(RequestSender const& sender, GetSimulationPicturesRequestData const& data) override;
    GetSimulationPicturesResultData fetchGetSimulationPicturesData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleGetUserNamesForReaction(RequestSender const& sender, GetUserNamesForReactionRequestData const& data) override;
    GetUserNamesForReactionResultData fetchGetUserNamesForReactionData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleDeleteNetworkResource(RequestSender const& sender, DeleteNetworkResourceRequestData const& data) override;
    void fetchDeleteNetworkResourceData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleEditNetworkResource(RequestSender const& sender, EditNetworkResourceRequestData const& data) override;
    void fetchEditNetworkResourceData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleMoveNetworkResource(RequestSender const& sender, MoveNetworkResourceRequestData const& data) override;
    void fetchMoveNetworkResourceData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleToggleReactionNetworkResource(RequestSender const& sender, ToggleReactionNetworkResourceRequestData const& data) override;
    void fetchToggleReactionNetworkResourceData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleGetPeakSimulation(RequestSender const& sender, GetPeakSimulationRequestData const& data) override;
    void fetchGetPeakSimulationData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleSaveDeserializedSimulation(RequestSender const& sender, SaveDeserializedSimulationRequestData const& data) override;
    SaveDeserializedSimulationResultData fetchSaveDeserializedSimulationData(PersisterRequestId const& id) override;
    PersisterRequestId scheduleReadLocalLibrary(RequestSender const& sender, ReadLocalLibraryRequestData const& data) override;
    ReadLocalLibraryResultData fetchReadLocalLibraryData(PersisterRequestId const& id) override;

private:
    // This template and fetchData are only declared here and defined in the source file, so they
    // can be used there but not from other translation units.
    template <typename RequestData>
    PersisterRequestId scheduleRequest(RequestSender const& sender, RequestData const& data);
    // Can be called repeatedly: it leaves running threads alone and adds the newly started ones to
    // _numRunningThreads.
    void startThreads();
    template <typename ResultData>
    ResultData fetchData(PersisterRequestId const& id);

    // Null until init and still set after shutdown, so a null test means "never initialized", not
    // "stopped". Declared before _threads and therefore destroyed after them.
    PersisterWorker _worker;
    // Fewer run where the system gave fewer; with none, requests fail at once in words.
    std::array<WorkerThread, 4> _threads;
    // Between 0 and the size of _threads. It has no lock, so scheduling, restart and shutdown must
    // not overlap. Zero has two meanings that _threadsWanted separates: stopped on purpose, where
    // requests are queued, or no thread granted, where they are refused.
    int _numRunningThreads = 0;
    bool _threadsWanted = false;  // between a restart and a shutdown
    // The number last given out as an id; it goes on counting across restarts.
    int _requestCounter = 0;      // no lock: schedule from one thread at a time
};
