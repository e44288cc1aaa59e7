/*
 * Gives every request operation listed here a body that throws, so that a derived test double only
 * writes the few functions its test needs. A call that reaches one of them ends in a
 * std::logic_error, whether it schedules, fetches or controls the persister. It defines neither
 * getRequestState() nor fetchAllErrorInfos(), which are the natural place for a derived double to
 * supply states and errors. No state is kept, so no order of calls matters.
 */
#pragma once

#include <stdexcept>

#include "Persister/Interface/PersisterFacade.h"

// Base of test doubles that only track request states and errors: every other operation fails loudly.
class PersisterFacadeWithoutRequests : public _PersisterFacade
{
public:
    // The life cycle throws as well: a double of this kind is handed over ready for use, and code
    // under test must not start, stop or restart it.
    void init() override { throw unused(); }
    void shutdown() override { throw unused(); }
    void restart() override { throw unused(); }
    // Throws instead of answering false, so code that polls for activity needs a double that
    // overrides it.
    bool isBusy() const override { throw unused(); }
    // Looking up a single result or error by its id is not served, even for an id whose state a
    // derived double reports. Override these where the code under test goes on from a state to its
    // result or message.
    std::shared_ptr<_PersisterRequestResult> fetchPersisterRequestResult(PersisterRequestId const&) override { throw unused(); }
    PersisterErrorInfo fetchError(PersisterRequestId const&) override { throw unused(); }
    void cancelRequest(PersisterRequestId const&) override { throw unused(); }

    // No schedule function returns an id, so ids used with such a double have to be made up by the
    // test. The parameters are unnamed because no body reads them.
    PersisterRequestId scheduleSaveSimulation(RequestSender const&, SaveSimulationRequestData const&) override { throw unused(); }
    SaveSimulationResultData fetchSaveSimulationData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleReadSimulation(RequestSender const&, ReadSimulationRequestData const&) override { throw unused(); }
    ReadSimulationResultData fetchReadSimulationData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleLogin(RequestSender const&, LoginRequestData const&) override { throw unused(); }
    LoginResultData fetchLoginData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleLogout(RequestSender const&, LogoutRequestData const&) override { throw unused(); }
    PersisterRequestId scheduleCreateUser(RequestSender const&, CreateUserRequestData const&) override { throw unused(); }
    // Fetches without result data throw in the same way, so a call cannot pass unnoticed just
    // because it returns nothing.
    void fetchCreateUserData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleActivateUser(RequestSender const&, ActivateUserRequestData const&) override { throw unused(); }
    ActivateUserResultData fetchActivateUserData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleResetPassword(RequestSender const&, ResetPasswordRequestData const&) override { throw unused(); }
    void fetchResetPasswordData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleSetNewPassword(RequestSender const&, SetNewPasswordRequestData const&) override { throw unused(); }
    SetNewPasswordResultData fetchSetNewPasswordData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleDeleteUser(RequestSender const&, DeleteUserRequestData const&) override { throw unused(); }
    void fetchDeleteUserData(PersisterRequestId const&) override { throw unused(); }
    // The network operations follow the same pattern, so a test using this base cannot start a
    // transfer by accident.
    PersisterRequestId scheduleGetNetworkResources(RequestSender const&, GetNetworkResourcesRequestData const&) override { throw unused(); }
    GetNetworkResourcesResultData fetchGetNetworkResourcesData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleDownloadNetworkResource(RequestSender const&, DownloadNetworkResourceRequestData const&) override { throw unused(); }
    DownloadNetworkResourceResultData fetchDownloadNetworkResourceData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleUploadNetworkResource(RequestSender const&, UploadNetworkResourceRequestData const&) override { throw unused(); }
    UploadNetworkResourceResultData fetchUploadNetworkResourceData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleReplaceNetworkResource(RequestSender const&, ReplaceNetworkResourceRequestData const&) override { throw unused(); }
    void fetchReplaceNetworkResourceData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleGetSimulationPictures(RequestSender const&, GetSimulationPicturesRequestData const&) override { throw unused(); }
    GetSimulationPicturesResultData fetchGetSimulationPicturesData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleGetUserNamesForReaction(RequestSender const&, GetUserNamesForReactionRequestData const&) override { throw unused(); }
    GetUserNamesForReactionResultData fetchGetUserNamesForReactionData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleDeleteNetworkResource(RequestSender const&, DeleteNetworkResourceRequestData const&) override { throw unused(); }
    void fetchDeleteNetworkResourceData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleEditNetworkResource(RequestSender const&, EditNetworkResourceRequestData const&) override { throw unused(); }
    void fetchEditNetworkResourceData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleMoveNetworkResource(RequestSender const&, MoveNetworkResourceRequestData const&) override { throw unused(); }
    void fetchMoveNetworkResourceData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleToggleReactionNetworkResource(RequestSender const&, ToggleReactionNetworkResourceRequestData const&) override { throw unused(); }
    void fetchToggleReactionNetworkResourceData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleGetPeakSimulation(RequestSender const&, GetPeakSimulationRequestData const&) override { throw unused(); }
    void fetchGetPeakSimulationData(PersisterRequestId const&) override { throw unused(); }
    // An operation added to the interface as pure virtual needs a line here too; otherwise every
    // double derived from this class becomes abstract and stops compiling.
    PersisterRequestId scheduleSaveDeserializedSimulation(RequestSender const&, SaveDeserializedSimulationRequestData const&) override { throw unused(); }
    SaveDeserializedSimulationResultData fetchSaveDeserializedSimulationData(PersisterRequestId const&) override { throw unused(); }
    PersisterRequestId scheduleReadLocalLibrary(RequestSender const&, ReadLocalLibraryRequestData const&) override { throw unused(); }
    ReadLocalLibraryResultData fetchReadLocalLibraryData(PersisterRequestId const&) override { throw unused(); }

private:
    // Static, so const and non-const functions can both use it. It returns the exception for the
    // caller to throw, which also satisfies functions with a return type. A std::logic_error is
    // not a std::runtime_error, so a test that expects the latter from a real persister does not
    // mistake this for it. The text does not name the operation that was called.
    static std::logic_error unused() { return std::logic_error("This persister test double does not serve requests."); }
};
