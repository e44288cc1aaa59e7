/*
 * Takes requests from callers and serves them on the threads that run runThreadLoop. A request
 * enters _openRequests, moves to _requestsInProgress while dispatch picks a handler by the type of
 * its data, and may leave a result or an error that is handed out once. getRequestState tells
 * which fetch method fits: fetchRequestResult after Done, fetchError after Failed. The queues and
 * the cancelled ids are touched only with _mutex held. A handler gives that lock up while it
 * works, so the queues may have changed by the time dispatch returns.
 */
#include "PersisterWorker.h"

#include <algorithm>
#include <stdexcept>

namespace
{
    // Searches from the front for the first element with this id. The iterator holds only as long
    // as the caller keeps _mutex, since another thread may change the deque as soon as it is
    // released.
    template <typename Queue>
    auto findById(Queue const& queue, PersisterRequestId const& id)
    {
        return std::find_if(queue.begin(), queue.end(), [&](auto const& element) { return element->getRequestId() == id; });
    }

    // Null if the request carries another type of data, which lets dispatch try one type after the
    // other.
    template <typename RequestData>
    ConcreteRequest<RequestData> asRequest(PersisterRequest const& request)
    {
        return std::dynamic_pointer_cast<_ConcreteRequest<RequestData>>(request);
    }
}

void _PersisterWorker::runThreadLoop()
{
    Lock lock(_mutex);
    // Shutdown alone does not end the loop: if three requests are still open, they are served
    // first, and the thread leaves once the queue is empty.
    while (!(_isShutdown && _openRequests.empty())) {
        if (_openRequests.empty()) {
            // Gives the mutex up while sleeping. No inner loop is needed: after a wake-up for
            // nothing, or if another thread was faster, processRequests finds an empty queue and
            // the outer condition is tested again.
            _conditionVariable.wait(lock);
        }
        processRequests(lock);
    }
}

void _PersisterWorker::addRequest(PersisterRequest const& request)
{
    {
        std::lock_guard lock(_mutex);
        _openRequests.emplace_back(request);
    }
    // Notified after the mutex is released, so that a woken thread does not run straight into it.
    _conditionVariable.notify_all();
}

void _PersisterWorker::refuseRequest(PersisterRequest const& request, std::string const& message)
{
    std::lock_guard lock(_mutex);
    // Goes straight to the errors without asking isKeepErrors, so getRequestState reports Failed
    // from now on. No thread is woken, as there is nothing to serve.
    _requestErrors.emplace_back(std::get<PersisterRequestError>(makeError(*request, message)));
}

void _PersisterWorker::shutdown()
{
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex although it is atomic: otherwise a thread that has just tested the
        // flag but does not wait yet would miss the notification and sleep on.
        _isShutdown = true;
    }
    _conditionVariable.notify_all();
}

// Only clears the flag and starts no thread. It has to come before threads enter runThreadLoop
// again, because with the flag set and no open request they would return at once.
void _PersisterWorker::restart()
{
    _isShutdown = false;
}

bool _PersisterWorker::isBusy() const
{
    std::lock_guard lock(_mutex);
    // Cancelled ids belong to requests in progress, so the sizes can be compared: two in progress
    // with one cancelled is busy, one in progress that is cancelled is not, even though its
    // handler still runs.
    return !_openRequests.empty() || _requestsInProgress.size() > _cancelledRequestIds.size();
}

// Empty for an id that is unknown, already fetched, cancelled, or whose outcome was not kept. A
// cancelled request reads as gone while its handler is still at work.
std::optional<PersisterRequestStatus> _PersisterWorker::getRequestState(PersisterRequestId const& id) const
{
    std::lock_guard lock(_mutex);
    if (findById(_openRequests, id) != _openRequests.end()) {
        return PersisterRequestStatus::Queued;
    }
    if (findById(_requestsInProgress, id) != _requestsInProgress.end()) {
        return _cancelledRequestIds.contains(id) ? std::nullopt : std::optional(PersisterRequestStatus::Running);
    }
    if (findById(_finishedRequests, id) != _finishedRequests.end()) {
        return PersisterRequestStatus::Done;
    }
    if (findById(_requestErrors, id) != _requestErrors.end()) {
        return PersisterRequestStatus::Failed;
    }
    return std::nullopt;
}

// Hands the result over once: it leaves the queue, so a second call with the same id throws, as
// does a call before the request is done.
PersisterRequestResult _PersisterWorker::fetchRequestResult(PersisterRequestId const& id)
{
    std::lock_guard lock(_mutex);
    auto found = findById(_finishedRequests, id);
    if (found == _finishedRequests.end()) {
        throw std::runtime_error("not implemented");
    }
    // Copied before the erase, which destroys the element and invalidates the iterator.
    auto result = *found;
    _finishedRequests.erase(found);
    return result;
}

PersisterRequestError _PersisterWorker::fetchError(PersisterRequestId const& id)
{
    std::lock_guard lock(_mutex);
    auto found = findById(_requestErrors, id);
    if (found == _requestErrors.end()) {
        throw std::runtime_error("not implemented");
    }
    auto result = *found;
    _requestErrors.erase(found);
    return result;
}

// Takes the errors of one sender out and leaves the others in their order: with five errors, two
// of them from this sender, two infos are returned and three errors stay.
std::vector<PersisterErrorInfo> _PersisterWorker::fetchAllErrorInfos(SenderId const& senderId)
{
    std::lock_guard lock(_mutex);
    std::vector<PersisterErrorInfo> result;
    std::deque<PersisterRequestError> remainingErrors;
    for (auto const& error : _requestErrors) {
        if (error->getSenderId() == senderId) {
            result.emplace_back(error->getInfo());
        } else {
            remainingErrors.emplace_back(error);
        }
    }
    _requestErrors = std::move(remainingErrors);
    return result;
}

// A queued request disappears without result or error. A running one is only marked: its handler
// is not interrupted, and processRequests drops the outcome later. A request that is already
// finished or failed is left as it is.
void _PersisterWorker::cancelRequest(PersisterRequestId const& id)
{
    std::lock_guard lock(_mutex);
    if (auto queued = findById(_openRequests, id); queued != _openRequests.end()) {
        _openRequests.erase(queued);
    } else if (findById(_requestsInProgress, id) != _requestsInProgress.end()) {
        _cancelledRequestIds.insert(id);
    }
}

bool _PersisterWorker::isCancelled(PersisterRequestId const& id) const
{
    // The mutex is not recursive, so a caller that already holds it must not come here.
    std::lock_guard lock(_mutex);
    return _cancelledRequestIds.contains(id);
}

// Expects the lock to be held and returns with it held. It serves requests from the front until
// none is open, including those added while a handler was running.
void _PersisterWorker::processRequests(Lock& lock)
{
    while (!_openRequests.empty()) {
        auto request = _openRequests.front();
        _openRequests.pop_front();
        // Moved within one hold of the lock, so that getRequestState finds the request in one
        // queue or the other at any moment.
        _requestsInProgress.emplace_back(request);

        PersisterRequestOutcome outcome = PersisterRequestResult();
        try {
            outcome = dispatch(lock, request);
        } catch (std::exception const& exception) {
            // Handlers report their own failures; this keeps an unforeseen one from ending the thread silently.
            outcome = makeError(*request, std::string("The request failed unexpectedly: ") + exception.what() + ".");
        } catch (...) {
            outcome = makeError(*request, "The request failed unexpectedly.");
        }

        // Searched anew by id, because other threads may have added or removed entries while the
        // handler ran without the lock.
        _requestsInProgress.erase(findById(_requestsInProgress, request->getRequestId()));
        // Tests and clears the mark in one step. A mark left behind would spoil the comparison of
        // sizes in isBusy.
        if (_cancelledRequestIds.erase(request->getRequestId()) > 0) {
            continue;
        }
        if (auto result = std::get_if<PersisterRequestResult>(&outcome)) {
            // An empty result is dropped even if results are to be kept, so the fetch methods
            // never meet a null entry.
            if (request->isKeepResult() && *result) {
                _finishedRequests.emplace_back(*result);
            }
        } else if (request->isKeepErrors()) {
            _requestErrors.emplace_back(std::get<PersisterRequestError>(outcome));
        }
    }
}

PersisterRequestOutcome _PersisterWorker::dispatch(Lock& lock, PersisterRequest const& request)
{
    if (auto r = asRequest<SaveSimulationRequestData>(request)) {
        // The only kind with two handlers: the flag in the data decides whether the world stays in
        // the engine or is read as it closes.
        return r->getData().closesSimulation ? saveSimulationAndClose(lock, r) : saveSimulation(lock, r);
    }
    if (auto r = asRequest<ReadSimulationRequestData>(request)) {
        return readSimulation(lock, r);
    }
    if (auto r = asRequest<LoginRequestData>(request)) {
        return login(lock, r);
    }
    if (auto r = asRequest<LogoutRequestData>(request)) {
        return logout(lock, r);
    }
    if (auto r = asRequest<CreateUserRequestData>(request)) {
        return createUser(lock, r);
    }
    if (auto r = asRequest<ActivateUserRequestData>(request)) {
        return activateUser(lock, r);
    }
    if (auto r = asRequest<ResetPasswordRequestData>(request)) {
        return resetPassword(lock, r);
    }
    if (auto r = asRequest<SetNewPasswordRequestData>(request)) {
        return setNewPassword(lock, r);
    }
    if (auto r = asRequest<DeleteUserRequestData>(request)) {
        return deleteUser(lock, r);
    }
    if (auto r = asRequest<GetNetworkResourcesRequestData>(request)) {
        return getNetworkResources(lock, r);
    }
    if (auto r = asRequest<DownloadNetworkResourceRequestData>(request)) {
        return downloadNetworkResource(lock, r);
    }
    if (auto r = asRequest<UploadNetworkResourceRequestData>(request)) {
        return uploadNetworkResource(lock, r);
    }
    if (auto r = asRequest<ReplaceNetworkResourceRequestData>(request)) {
        return replaceNetworkResource(lock, r);
    }
    if (auto r = asRequest<GetSimulationPicturesRequestData>(request)) {
        return getSimulationPictures(lock, r);
    }
    if (auto r = asRequest<GetUserNamesForReactionRequestData>(request)) {
        return getUserNamesForReaction(lock, r);
    }
    if (auto r = asRequest<DeleteNetworkResourceRequestData>(request)) {
        return deleteNetworkResource(lock, r);
    }
    if (auto r = asRequest<EditNetworkResourceRequestData>(request)) {
        return editNetworkResource(lock, r);
    }
    if (auto r = asRequest<MoveNetworkResourceRequestData>(request)) {
        return moveNetworkResource(lock, r);
    }
    if (auto r = asRequest<ToggleReactionNetworkResourceRequestData>(request)) {
        return toggleReactionNetworkResource(lock, r);
    }
    if (auto r = asRequest<GetPeakSimulationRequestData>(request)) {
        return getPeakSimulation(lock, r);
    }
    if (auto r = asRequest<SaveDeserializedSimulationRequestData>(request)) {
        return saveDeserializedSimulation(lock, r);
    }
    if (auto r = asRequest<ReadLocalLibraryRequestData>(request)) {
        return readLocalLibrary(lock, r);
    }
    // Reached if no cast fitted. No handler has run, so the lock was held throughout, as
    // processRequests expects.
    return makeError(*request, "The request " + request->getRequestId().value + " is of an unknown kind.");
}
