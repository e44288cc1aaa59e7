/*
 * Serves the account requests by one call to NetworkService each, followed by a login where a
 * password has just become usable. The handlers share one pattern: release the worker's lock, make
 * the call, and turn an outcome that is not done into an error by makeServerChangeError, otherwise
 * into a result. They catch nothing themselves, so an exception passes through UnlockedScope,
 * which takes the lock again, and becomes an error in processRequests.
 */
#include "PersisterWorker.h"

#include <optional>
#include <string>

#include "Network/NetworkService.h"

#include "ServerChangeFailure.h"

// The account requests of the login dialogs. Their errors name what the server did not do; the dialog that
// asked adds its own advice.
namespace
{
    // Reports only whether the login succeeded. The error code is dropped, because the change
    // before it already stands and must not be reported as failed on account of the login.
    bool logInAfterwards(std::string const& userName, std::string const& password, std::optional<std::string> const& gpuModel)
    {
        int errorCode = 0;
        return NetworkService::get().login(errorCode, userName, password, UserInfo{gpuModel}).isDone();
    }
}

PersisterRequestOutcome _PersisterWorker::createUser(Lock& lock, ConcreteRequest<CreateUserRequestData> const& request)
{
    // First in the handler, so that the lock is free during the network call and the outcome is
    // built before the lock is taken again.
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    auto outcome = NetworkService::get().createUser(data.userName, data.password, data.email);
    if (!outcome.isDone()) {
        // The texts are a full sentence, the thing concerned and a participle. For the name "anna"
        // they are "The server did not create the user 'anna'.", "the user 'anna'" and "created".
        return makeServerChangeError(
            *request, outcome, {"The server did not create the user '" + data.userName + "'.", "the user '" + data.userName + "'", "created"});
    }
    return makeResult(*request, CreateUserResultData{});
}

PersisterRequestOutcome _PersisterWorker::activateUser(Lock& lock, ConcreteRequest<ActivateUserRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    auto outcome = NetworkService::get().activateUser(data.userName, data.password, UserInfo{data.gpuModel}, data.confirmationCode);
    if (!outcome.isDone()) {
        return makeServerChangeError(
            *request, outcome, {"The server did not activate the user '" + data.userName + "'.", "the user '" + data.userName + "'", "activated"});
    }
    // The activation counts as done whatever the login gives; the result carries the login's
    // success as a flag for the caller.
    return makeResult(*request, ActivateUserResultData{logInAfterwards(data.userName, data.password, data.gpuModel)});
}

PersisterRequestOutcome _PersisterWorker::resetPassword(Lock& lock, ConcreteRequest<ResetPasswordRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    // Only asks for the reset. The new password follows in a request of its own, setNewPassword
    // with a confirmation code, so there is nothing to log in with yet.
    auto outcome = NetworkService::get().resetPassword(data.userName, data.email);
    if (!outcome.isDone()) {
        return makeServerChangeError(
            *request,
            outcome,
            {"The server did not reset the password of the user '" + data.userName + "'.", "the password of the user '" + data.userName + "'", "reset"});
    }
    return makeResult(*request, ResetPasswordResultData{});
}

PersisterRequestOutcome _PersisterWorker::setNewPassword(Lock& lock, ConcreteRequest<SetNewPasswordRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    auto outcome = NetworkService::get().setNewPassword(data.userName, data.newPassword, data.confirmationCode);
    if (!outcome.isDone()) {
        return makeServerChangeError(
            *request,
            outcome,
            {"The server did not set the new password of the user '" + data.userName + "'.", "the new password of the user '" + data.userName + "'", "set"});
    }
    // Logs in with the new password, which the server has accepted by now. As with the activation,
    // a failed login shows only in the flag.
    return makeResult(*request, SetNewPasswordResultData{logInAfterwards(data.userName, data.newPassword, data.gpuModel)});
}

PersisterRequestOutcome _PersisterWorker::deleteUser(Lock& lock, ConcreteRequest<DeleteUserRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    // The call takes no name, so the error text can only speak of "the user".
    auto outcome = NetworkService::get().deleteUser();
    if (!outcome.isDone()) {
        return makeServerChangeError(*request, outcome, {"The server did not delete the user.", "the user", "deleted"});
    }
    return makeResult(*request, DeleteUserResultData{});
}
