#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Engine/Interface/BackgroundFacadeUser.h"
#include "Engine/Interface/SimulationSessionService.h"

#include "PersisterErrorInfo.h"
#include "PersisterRequestId.h"
#include "PersisterRequestStatus.h"
#include "RequestSender.h"
#include "SenderId.h"
#include "ServerRequestData.h"
#include "SimulationFileRequestData.h"
#include "TransferRequestData.h"

class _PersisterRequestResult;

// The persister's interface: requests run on its own worker threads, and their states, results and errors
// are kept under one lock until they are fetched. Schedule from one thread at a time (the front end's main
// loop); states, results and errors may be polled from any thread. Fetching an id whose result (or error)
// is not held throws std::runtime_error "not implemented"; ask getRequestState first.
class _PersisterFacade : public _BackgroundFacadeUser
{
public:
    virtual ~_PersisterFacade() = default;

    virtual void init() = 0;
    // Serves every open request, also those scheduled meanwhile, then joins the worker threads.
    // Must not be called from a worker thread.
    void shutdown() override = 0;
    void restart() override = 0;

    virtual bool isBusy() const = 0;
    // Empty when no queue holds the id (never scheduled, fetched, or dropped by the sender's flags).
    virtual std::optional<PersisterRequestStatus> getRequestState(PersisterRequestId const& id) const = 0;
    virtual std::shared_ptr<_PersisterRequestResult> fetchPersisterRequestResult(PersisterRequestId const& id) = 0;
    // Removes the held errors of the sender and returns them in the order they were filed.
    virtual std::vector<PersisterErrorInfo> fetchAllErrorInfos(SenderId const& senderId) = 0;
    virtual PersisterErrorInfo fetchError(PersisterRequestId const& id) = 0;
    // A queued request is dropped. A running one is left to end on its worker (a handler may ask whether it was
    // cancelled), but it no longer counts as busy and its result and errors are dropped.
    virtual void cancelRequest(PersisterRequestId const& id) = 0;

    virtual PersisterRequestId scheduleSaveSimulation(RequestSender const& sender, SaveSimulationRequestData const& data) = 0;
    virtual SaveSimulationResultData fetchSaveSimulationData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleReadSimulation(RequestSender const& sender, ReadSimulationRequestData const& data) = 0;
    virtual ReadSimulationResultData fetchReadSimulationData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleLogin(RequestSender const& sender, LoginRequestData const& data) = 0;
    virtual LoginResultData fetchLoginData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleLogout(RequestSender const& sender, LogoutRequestData const& data) = 0;
    virtual PersisterRequestId scheduleCreateUser(RequestSender const& sender, CreateUserRequestData const& data) = 0;
    virtual void fetchCreateUserData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleActivateUser(RequestSender const& sender, ActivateUserRequestData const& data) = 0;
    virtual ActivateUserResultData fetchActivateUserData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleResetPassword(RequestSender const& sender, ResetPasswordRequestData const& data) = 0;
    virtual void fetchResetPasswordData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleSetNewPassword(RequestSender const& sender, SetNewPasswordRequestData const& data) = 0;
    virtual SetNewPasswordResultData fetchSetNewPasswordData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleDeleteUser(RequestSender const& sender, DeleteUserRequestData const& data) = 0;
    virtual void fetchDeleteUserData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleGetNetworkResources(RequestSender const& sender, GetNetworkResourcesRequestData const& data) = 0;
    virtual GetNetworkResourcesResultData fetchGetNetworkResourcesData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleDownloadNetworkResource(RequestSender const& sender, DownloadNetworkResourceRequestData const& data) = 0;
    virtual DownloadNetworkResourceResultData fetchDownloadNetworkResourceData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleUploadNetworkResource(RequestSender const& sender, UploadNetworkResourceRequestData const& data) = 0;
    virtual UploadNetworkResourceResultData fetchUploadNetworkResourceData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleReplaceNetworkResource(RequestSender const& sender, ReplaceNetworkResourceRequestData const& data) = 0;
    virtual void fetchReplaceNetworkResourceData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleGetSimulationPictures(RequestSender const& sender, GetSimulationPicturesRequestData const& data) = 0;
    virtual GetSimulationPicturesResultData fetchGetSimulationPicturesData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleGetUserNamesForReaction(RequestSender const& sender, GetUserNamesForReactionRequestData const& data) = 0;
    virtual GetUserNamesForReactionResultData fetchGetUserNamesForReactionData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleDeleteNetworkResource(RequestSender const& sender, DeleteNetworkResourceRequestData const& data) = 0;
    virtual void fetchDeleteNetworkResourceData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleEditNetworkResource(RequestSender const& sender, EditNetworkResourceRequestData const& data) = 0;
    virtual void fetchEditNetworkResourceData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleMoveNetworkResource(RequestSender const& sender, MoveNetworkResourceRequestData const& data) = 0;
    virtual void fetchMoveNetworkResourceData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleToggleReactionNetworkResource(RequestSender const& sender, ToggleReactionNetworkResourceRequestData const& data) = 0;
    virtual void fetchToggleReactionNetworkResourceData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleGetPeakSimulation(RequestSender const& sender, GetPeakSimulationRequestData const& data) = 0;
    virtual void fetchGetPeakSimulationData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleSaveDeserializedSimulation(RequestSender const& sender, SaveDeserializedSimulationRequestData const& data) = 0;
    virtual SaveDeserializedSimulationResultData fetchSaveDeserializedSimulationData(PersisterRequestId const& id) = 0;
    virtual PersisterRequestId scheduleReadLocalLibrary(RequestSender const& sender, ReadLocalLibraryRequestData const& data) = 0;
    virtual ReadLocalLibraryResultData fetchReadLocalLibraryData(PersisterRequestId const& id) = 0;
};
using PersisterFacade = std::shared_ptr<_PersisterFacade>;

// The process-wide facade, registered once by each program's start-up. Its workers use the simulation facade, so
// the session service stops them while it replaces the simulation.
inline PersisterFacade& persisterFacadeHolder()
{
    static PersisterFacade instance;
    return instance;
}

inline void setPersisterFacade(PersisterFacade const& facade)
{
    persisterFacadeHolder() = facade;
    SimulationSessionService::get().setBackgroundFacadeUser(facade);
}

inline PersisterFacade getPersisterFacade()
{
    return persisterFacadeHolder();
}
