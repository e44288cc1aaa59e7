/*
 * Turns typed schedule and fetch calls into requests for one shared worker, whose loop runs on up
 * to four threads. A schedule method wraps its data in a request with a new id and has it queued
 * or refused; the caller later passes that id to the matching fetch method, which casts the result
 * back to its type. init must come first because it creates the worker. After that shutdown and
 * restart can alternate, while the worker and the id counter live on.
 */
#include "PersisterFacadeImpl.h"

#include <stdexcept>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"

namespace
{
    // Built once during static initialization, before any facade is used, so describeNoThread must
    // not depend on globals of other source files that may not be initialized yet.
    std::string const NoThreadMessage = "The request could not be carried out: " + WorkerThread::describeNoThread("it") + ".";
}

_PersisterFacadeImpl::~_PersisterFacadeImpl()
{
    // The threads must be joined before the members are destroyed, since their loops use the
    // worker through a raw pointer. In a destructor the call binds to the shutdown of this class.
    shutdown();
}

// Puts a new worker in place, so threads from an earlier init must have been shut down before:
// startThreads skips joinable threads, and those would still be tied to the previous worker.
void _PersisterFacadeImpl::init()
{
    _worker = std::make_shared<_PersisterWorker>();
    restart();
}

// Does nothing before init. The worker is kept, so restart can use it again and status queries go
// on working. An explicit call followed by the destructor runs all of this twice, and join is also
// called on threads that never started.
void _PersisterFacadeImpl::shutdown()
{
    if (!_worker) {
        return;
    }
    // Has to come before the joins: join waits for runThreadLoop to return, and the worker must
    // first be told to end it.
    _worker->shutdown();
    for (auto& thread : _threads) {
        thread.join();
    }
    // Cleared only once all threads are joined. With _threadsWanted false, scheduleRequest neither
    // starts threads nor refuses requests.
    _numRunningThreads = 0;
    _threadsWanted = false;
}

// After a shutdown this starts all threads anew. Called while some still run, it only tries the
// missing ones.
void _PersisterFacadeImpl::restart()
{
    CHECK(_worker);
    // Comes before startThreads so that new loops do not meet the state left by a shutdown.
    _worker->restart();
    _threadsWanted = true;
    startThreads();
}

void _PersisterFacadeImpl::startThreads()
{
    for (auto& thread : _threads) {
        // The joinable test keeps a running thread from being started or counted twice. The lambda
        // does not share ownership of the worker, which is why shutdown must join before the
        // worker is released.
        if (!thread.joinable() && thread.start([worker = _worker.get()] { worker->runThreadLoop(); })) {
            ++_numRunningThreads;
        }
    }
    // If the system grants two of the four threads, 2 < 4 holds and the log reads "persister: 2 of
    // 4 threads run: " plus the reason. Those two go on serving requests; the others are tried
    // again at the next restart.
    if (_numRunningThreads < static_cast<int>(_threads.size())) {
        LoggingService::get()->log(
            LogPriority::Important,
            "persister: " + std::to_string(_numRunningThreads) + " of " + std::to_string(_threads.size())
                + " threads run: " + WorkerThread::describeNoThread("the others"));
    }
}

bool _PersisterFacadeImpl::isBusy() const
{
    return _worker && _worker->isBusy();
}

std::optional<PersisterRequestStatus> _PersisterFacadeImpl::getRequestState(PersisterRequestId const& id) const
{
    return _worker ? _worker->getRequestState(id) : std::nullopt;
}

// Returns the result under its base type, with neither the cast nor the move that fetchData does.
PersisterRequestResult _PersisterFacadeImpl::fetchPersisterRequestResult(PersisterRequestId const& id)
{
    CHECK(_worker);
    return _worker->fetchRequestResult(id);
}

std::vector<PersisterErrorInfo> _PersisterFacadeImpl::fetchAllErrorInfos(SenderId const& senderId)
{
    return _worker ? _worker->fetchAllErrorInfos(senderId) : std::vector<PersisterErrorInfo>();
}

// The worker's answer is dereferenced at once, so the id must belong to a request that has failed.
// The info is returned as a copy and does not depend on the error object.
PersisterErrorInfo _PersisterFacadeImpl::fetchError(PersisterRequestId const& id)
{
    CHECK(_worker);
    return _worker->fetchError(id)->getInfo();
}

void _PersisterFacadeImpl::cancelRequest(PersisterRequestId const& id)
{
    if (_worker) {
        _worker->cancelRequest(id);
    }
}

// Wraps a copy of the data in a _ConcreteRequest, whose template argument tells the worker the
// kind of request. The id is returned even when the request is refused, so the caller learns of
// the failure in the same way as of any other.
template <typename RequestData>
PersisterRequestId _PersisterFacadeImpl::scheduleRequest(RequestSender const& sender, RequestData const& data)
{
    CHECK(_worker);
    // Incremented before use, so the first id is "1". The counter is not reset by shutdown or
    // restart, which keeps later ids distinct from earlier ones.
    PersisterRequestId id{std::to_string(++_requestCounter)};
    auto request = std::make_shared<_ConcreteRequest<RequestData>>(id, sender, data);
    // Between a shutdown and a restart requests wait for the restart, as ever.
    if (_threadsWanted && _numRunningThreads == 0) {
        // With threads wanted but none running, each new request tries once more to get some,
        // since the system may have room by now.
        startThreads();
    }
    // Tested again because startThreads may have raised the count. One running thread is enough to
    // queue the request; with none it would wait for a loop that does not exist.
    if (_threadsWanted && _numRunningThreads == 0) {
        _worker->refuseRequest(request, NoThreadMessage);
    } else {
        _worker->addRequest(request);
    }
    return id;
}

// ResultData cannot be deduced from an id, so each caller names it, and it must be the kind that
// the scheduled request delivers.
template <typename ResultData>
ResultData _PersisterFacadeImpl::fetchData(PersisterRequestId const& id)
{
    CHECK(_worker);
    // The cast yields null if the result is of another kind, for example when the id of a login is
    // passed to fetchReadSimulationData. That ends in the exception below instead of a misread
    // object.
    auto result = std::dynamic_pointer_cast<_ConcreteRequestResult<ResultData>>(_worker->fetchRequestResult(id));
    if (!result) {
        throw std::runtime_error("The persister request " + id.value + " did not deliver a result of the requested kind.");
    }
    // Moves the data out to spare a copy of what may be a whole simulation; the result object is
    // left with moved-from data.
    return std::move(result->getData());
}

// The type of the data parameter alone selects the request kind here and in the other schedule
// methods, through template argument deduction.
PersisterRequestId _PersisterFacadeImpl::scheduleSaveSimulation(RequestSender const& sender, SaveSimulationRequestData const& data)
{
    return scheduleRequest(sender, data);
}

SaveSimulationResultData _PersisterFacadeImpl::fetchSaveSimulationData(PersisterRequestId const& id)
{
    return fetchData<SaveSimulationResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleReadSimulation(RequestSender const& sender, ReadSimulationRequestData const& data)
{
    return scheduleRequest(sender, data);
}

ReadSimulationResultData _PersisterFacadeImpl::fetchReadSimulationData(PersisterRequestId const& id)
{
    return fetchData<ReadSimulationResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleLogin(RequestSender const& sender, LoginRequestData const& data)
{
    return scheduleRequest(sender, data);
}

LoginResultData _PersisterFacadeImpl::fetchLoginData(PersisterRequestId const& id)
{
    return fetchData<LoginResultData>(id);
}

// Has no typed fetch method of its own; completion can be followed through getRequestState.
PersisterRequestId _PersisterFacadeImpl::scheduleLogout(RequestSender const& sender, LogoutRequestData const& data)
{
    return scheduleRequest(sender, data);
}

PersisterRequestId _PersisterFacadeImpl::scheduleCreateUser(RequestSender const& sender, CreateUserRequestData const& data)
{
    return scheduleRequest(sender, data);
}

// Nothing is returned, but the call still matters: it takes the result from the worker and throws
// if it is of another kind. The other void fetch methods work the same way.
void _PersisterFacadeImpl::fetchCreateUserData(PersisterRequestId const& id)
{
    fetchData<CreateUserResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleActivateUser(RequestSender const& sender, ActivateUserRequestData const& data)
{
    return scheduleRequest(sender, data);
}

ActivateUserResultData _PersisterFacadeImpl::fetchActivateUserData(PersisterRequestId const& id)
{
    return fetchData<ActivateUserResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleResetPassword(RequestSender const& sender, ResetPasswordRequestData const& data)
{
    return scheduleRequest(sender, data);
}

void _PersisterFacadeImpl::fetchResetPasswordData(PersisterRequestId const& id)
{
    fetchData<ResetPasswordResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleSetNewPassword(RequestSender const& sender, SetNewPasswordRequestData const& data)
{
    return scheduleRequest(sender, data);
}

SetNewPasswordResultData _PersisterFacadeImpl::fetchSetNewPasswordData(PersisterRequestId const& id)
{
    return fetchData<SetNewPasswordResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleDeleteUser(RequestSender const& sender, DeleteUserRequestData const& data)
{
    return scheduleRequest(sender, data);
}

void _PersisterFacadeImpl::fetchDeleteUserData(PersisterRequestId const& id)
{
    fetchData<DeleteUserResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleGetNetworkResources(RequestSender const& sender, GetNetworkResourcesRequestData const& data)
{
    return scheduleRequest(sender, data);
}

GetNetworkResourcesResultData _PersisterFacadeImpl::fetchGetNetworkResourcesData(PersisterRequestId const& id)
{
    return fetchData<GetNetworkResourcesResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleDownloadNetworkResource(RequestSender const& sender, DownloadNetworkResourceRequestData const& data)
{
    return scheduleRequest(sender, data);
}

DownloadNetworkResourceResultData _PersisterFacadeImpl::fetchDownloadNetworkResourceData(PersisterRequestId const& id)
{
    return fetchData<DownloadNetworkResourceResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleUploadNetworkResource(RequestSender const& sender, UploadNetworkResourceRequestData const& data)
{
    return scheduleRequest(sender, data);
}

UploadNetworkResourceResultData _PersisterFacadeImpl::fetchUploadNetworkResourceData(PersisterRequestId const& id)
{
    return fetchData<UploadNetworkResourceResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleReplaceNetworkResource(RequestSender const& sender, ReplaceNetworkResourceRequestData const& data)
{
    return scheduleRequest(sender, data);
}

// Unlike an upload, a replacement hands no data back to the caller.
void _PersisterFacadeImpl::fetchReplaceNetworkResourceData(PersisterRequestId const& id)
{
    fetchData<ReplaceNetworkResourceResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleGetSimulationPictures(RequestSender const& sender, GetSimulationPicturesRequestData const& data)
{
    return scheduleRequest(sender, data);
}

GetSimulationPicturesResultData _PersisterFacadeImpl::fetchGetSimulationPicturesData(PersisterRequestId const& id)
{
    return fetchData<GetSimulationPicturesResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleGetUserNamesForReaction(RequestSender const& sender, GetUserNamesForReactionRequestData const& data)
{
    return scheduleRequest(sender, data);
}

GetUserNamesForReactionResultData _PersisterFacadeImpl::fetchGetUserNamesForReactionData(PersisterRequestId const& id)
{
    return fetchData<GetUserNamesForReactionResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleDeleteNetworkResource(RequestSender const& sender, DeleteNetworkResourceRequestData const& data)
{
    return scheduleRequest(sender, data);
}

void _PersisterFacadeImpl::fetchDeleteNetworkResourceData(PersisterRequestId const& id)
{
    fetchData<DeleteNetworkResourceResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleEditNetworkResource(RequestSender const& sender, EditNetworkResourceRequestData const& data)
{
    return scheduleRequest(sender, data);
}

void _PersisterFacadeImpl::fetchEditNetworkResourceData(PersisterRequestId const& id)
{
    fetchData<EditNetworkResourceResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleMoveNetworkResource(RequestSender const& sender, MoveNetworkResourceRequestData const& data)
{
    return scheduleRequest(sender, data);
}

void _PersisterFacadeImpl::fetchMoveNetworkResourceData(PersisterRequestId const& id)
{
    fetchData<MoveNetworkResourceResultData>(id);
}

PersisterRequestId
_PersisterFacadeImpl::scheduleToggleReactionNetworkResource(RequestSender const& sender, ToggleReactionNetworkResourceRequestData const& data)
{
    return scheduleRequest(sender, data);
}

void _PersisterFacadeImpl::fetchToggleReactionNetworkResourceData(PersisterRequestId const& id)
{
    fetchData<ToggleReactionNetworkResourceResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleGetPeakSimulation(RequestSender const& sender, GetPeakSimulationRequestData const& data)
{
    return scheduleRequest(sender, data);
}

void _PersisterFacadeImpl::fetchGetPeakSimulationData(PersisterRequestId const& id)
{
    fetchData<GetPeakSimulationResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleSaveDeserializedSimulation(RequestSender const& sender, SaveDeserializedSimulationRequestData const& data)
{
    return scheduleRequest(sender, data);
}

SaveDeserializedSimulationResultData _PersisterFacadeImpl::fetchSaveDeserializedSimulationData(PersisterRequestId const& id)
{
    return fetchData<SaveDeserializedSimulationResultData>(id);
}

PersisterRequestId _PersisterFacadeImpl::scheduleReadLocalLibrary(RequestSender const& sender, ReadLocalLibraryRequestData const& data)
{
    return scheduleRequest(sender, data);
}

ReadLocalLibraryResultData _PersisterFacadeImpl::fetchReadLocalLibraryData(PersisterRequestId const& id)
{
    return fetchData<ReadLocalLibraryResultData>(id);
}
