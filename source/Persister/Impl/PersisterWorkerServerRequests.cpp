#include "PersisterWorker.h"

#include "Network/NetworkService.h"

#include "QueryFailure.h"
#include "ServerChangeFailure.h"

PersisterRequestOutcome _PersisterWorker::login(Lock& lock, ConcreteRequest<LoginRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    int errorCode = 0;
    auto outcome = NetworkService::get().login(errorCode, data.userName, data.password, UserInfo{data.gpuModel});
    if (outcome.isDone()) {
        return makeResult(*request, LoginResultData{false});
    }
    if (outcome.kind == NetworkOutcomeKind::Redirected) {
        return makeError(
            *request,
            "Login failed. " + outcome.describeRedirection(NetworkService::get().getServerAddress())
                + "; a login is not sent again when redirected. Please check the server address in Settings > Network settings.");
    }
    if (outcome.isUnanswered()) {
        return makeError(
            *request,
            "Login failed: " + outcome.describeUnanswered(NetworkService::get().getServerAddress())
                + ". Please check the network connection and the server address in Settings > Network settings.");
    }
    if (outcome.kind == NetworkOutcomeKind::FailureStatus) {
        return makeError(*request, "Login failed: " + outcome.describeFailureStatus(NetworkService::get().getServerAddress()) + ". Please try again later.");
    }
    if (errorCode != 0) {
        return makeError(*request, LoginRefusedMessage, true);
    }
    return makeResult(*request, LoginResultData{true});
}

PersisterRequestOutcome _PersisterWorker::logout(Lock& lock, ConcreteRequest<LogoutRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    if (!NetworkService::get().sendLogout(request->getData().endedLogin)) {
        return makeError(*request, "The server did not answer the logout. You are logged out in this program.");
    }
    return makeResult(*request, LogoutResultData{});
}

PersisterRequestOutcome _PersisterWorker::getNetworkResources(Lock& lock, ConcreteRequest<GetNetworkResourcesRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const failure = "Failed to retrieve browser data.";
    auto const retryHint = " Please try again.";
    auto const error = std::string(failure) + retryHint;
    auto& network = NetworkService::get();
    network.refreshLogin();

    GetNetworkResourcesResultData result;
    if (auto outcome = network.getNetworkResourceList(result.resourceTOs, true); !outcome.isDone()) {
        return makeError(*request, describeQueryFailure(failure, retryHint, outcome));
    }
    if (auto outcome = network.getUserList(result.userTOs, true); !outcome.isDone()) {
        return makeError(*request, describeQueryFailure(failure, retryHint, outcome));
    }
    std::map<std::string, int> emojiTypeByResourceId;
    auto reactionsRead = network.getEmojiTypeByResourceId(emojiTypeByResourceId);
    if (network.getLoggedInUserName() && !reactionsRead) {
        return makeError(*request, error);
    }
    result.emojiTypeByResourceId.insert(emojiTypeByResourceId.begin(), emojiTypeByResourceId.end());
    result.activeSimulatorCounts = network.getActiveSimulatorCounts();
    return makeResult(*request, std::move(result));
}

PersisterRequestOutcome _PersisterWorker::getSimulationPictures(Lock& lock, ConcreteRequest<GetSimulationPicturesRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    std::map<std::string, std::string> pictures;
    if (!NetworkService::get().getResourcePictures(pictures, request->getData().resourceIds)) {
        return makeError(*request, "Could not load preview pictures.");
    }
    GetSimulationPicturesResultData result;
    result.picturesByResourceId.insert(std::make_move_iterator(pictures.begin()), std::make_move_iterator(pictures.end()));
    return makeResult(*request, std::move(result));
}

PersisterRequestOutcome _PersisterWorker::getUserNamesForReaction(Lock& lock, ConcreteRequest<GetUserNamesForReactionRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    GetUserNamesForReactionResultData result{data.resourceId, data.emojiType, {}};
    if (!NetworkService::get().getUserNamesForResourceAndEmojiType(result.userNames, data.resourceId, data.emojiType)) {
        return makeError(*request, "Could not load user names.");
    }
    return makeResult(*request, std::move(result));
}

PersisterRequestOutcome _PersisterWorker::deleteNetworkResource(Lock& lock, ConcreteRequest<DeleteNetworkResourceRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    for (auto const& resourceId : request->getData().resourceIds) {
        auto outcome = NetworkService::get().deleteResource(resourceId);
        if (!outcome.isDone()) {
            return makeServerChangeError(*request, outcome, {"Failed to delete item. Please try again later.", "the item", "deleted"});
        }
    }
    return makeResult(*request, DeleteNetworkResourceResultData{});
}

PersisterRequestOutcome _PersisterWorker::editNetworkResource(Lock& lock, ConcreteRequest<EditNetworkResourceRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    for (auto const& entry : request->getData().entries) {
        auto outcome = NetworkService::get().editResource(entry.resourceId, entry.newName, entry.newDescription);
        if (!outcome.isDone()) {
            return makeServerChangeError(*request, outcome, {"Failed to edit item. Please try again later.", "the item", "changed"});
        }
    }
    return makeResult(*request, EditNetworkResourceResultData{});
}

PersisterRequestOutcome _PersisterWorker::moveNetworkResource(Lock& lock, ConcreteRequest<MoveNetworkResourceRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    for (auto const& entry : request->getData().entries) {
        auto outcome = NetworkService::get().moveResource(entry.resourceId, entry.workspaceType);
        if (!outcome.isDone()) {
            return makeServerChangeError(
                *request, outcome, {"Failed to change visibility of item. Please try again later.", "the visibility of the item", "changed"});
        }
    }
    return makeResult(*request, MoveNetworkResourceResultData{});
}

PersisterRequestOutcome _PersisterWorker::toggleReactionNetworkResource(Lock& lock, ConcreteRequest<ToggleReactionNetworkResourceRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    auto outcome = NetworkService::get().toggleReactionForResource(data.resourceId, data.emojiType);
    if (!outcome.isDone()) {
        return makeServerChangeError(*request, outcome, {"Failed to toggle reaction. Please try again later.", "the reaction", "toggled"});
    }
    return makeResult(*request, ToggleReactionNetworkResourceResultData{});
}
