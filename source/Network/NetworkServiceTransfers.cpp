#include "NetworkService.h"

#include <memory>
#include <stdexcept>

#include <boost/json.hpp>
#include <httplib.h>

#include "Base/Const.h"

#include "NetworkRequestFunctions.h"
#include "ServerJsonReply.h"

using namespace NetworkRequestFunctions;

namespace
{
    // An upload whose reply holds no id as a text that is not empty has failed: nothing could ever find the
    // stored resource again. The property tree would read a number or an object as text, so the kind is taken
    // from the JSON itself.
    std::string readResourceId(std::string const& body)
    {
        auto reply = ServerJsonReply::parse(body);
        auto const* object = reply.if_object();
        auto const* id = object ? object->if_contains("simId") : nullptr;
        auto const* text = id ? id->if_string() : nullptr;
        if (!text || text->empty()) {
            throw std::runtime_error("the server's reply to the upload holds no resource id");
        }
        return std::string(*text);
    }

    httplib::MultipartFormData formField(std::string const& name, std::string const& value)
    {
        return {.name = name, .content = value, .filename = "", .content_type = ""};
    }

    httplib::MultipartFormData contentPart(std::string const& content)
    {
        return {.name = "content", .content = content, .filename = "content.bin", .content_type = "application/octet-stream"};
    }

    httplib::MultipartFormData picturePart(std::string const& picture)
    {
        return {.name = "picture", .content = picture, .filename = "picture.jpg", .content_type = "image/jpeg"};
    }
}

NetworkOutcome NetworkService::uploadResource(
    std::string& resourceId,
    std::string const& resourceName,
    std::string const& description,
    IntVector2D const& worldSize,
    int numParticles,
    std::string const& content,
    std::string const& picture,
    int resourceType,
    int workspaceType)
{
    log("network: upload resource with name='" + resourceName + "'");
    try {
        auto client = createClient();
        auto credentials = getCredentials();
        httplib::MultipartFormDataItems items{
            formField("userName", credentials.userName.value_or("")),
            formField("password", credentials.password.value_or("")),
            formField("simName", resourceName),
            formField("simDesc", description),
            formField("width", std::to_string(worldSize.x)),
            formField("height", std::to_string(worldSize.y)),
            formField("particles", std::to_string(numParticles)),
            formField("version", Const::ProgramVersion),
            contentPart(content),
            formField("type", std::to_string(resourceType)),
            formField("workspace", std::to_string(workspaceType)),
        };
        if (!picture.empty()) {
            items.emplace_back(picturePart(picture));
        }
        auto reply = executeRequest(client, "/uploadsimulation", postMultipart(items, NetworkRequestEffect::ChangesServer), true);
        auto outcome = readOutcome(reply->body);
        if (!outcome.isDone()) {
            return outcome;
        }
        resourceId = readResourceId(reply->body);

        auto cachedContent = std::make_shared<std::string const>(content);
        std::lock_guard lock(_downloadCacheMutex);
        _downloadCache.insert(resourceId, cachedContent);
        return outcome;
    } catch (std::exception const& error) {
        return failed(error);
    }
}

NetworkOutcome NetworkService::replaceResource(
    std::string const& resourceId,
    IntVector2D const& worldSize,
    int numParticles,
    std::string const& content,
    std::string const& picture,
    bool announceOnDiscord)
{
    log("network: replace resource with id='" + resourceId + "'");
    try {
        auto client = createClient();
        auto credentials = getCredentials();
        httplib::MultipartFormDataItems items{
            formField("userName", credentials.userName.value_or("")),
            formField("password", credentials.password.value_or("")),
            formField("simId", resourceId),
            formField("width", std::to_string(worldSize.x)),
            formField("height", std::to_string(worldSize.y)),
            formField("particles", std::to_string(numParticles)),
            formField("version", Const::ProgramVersion),
            contentPart(content),
            formField("announceOnDiscord", announceOnDiscord ? "true" : "false"),
        };
        if (!picture.empty()) {
            items.emplace_back(picturePart(picture));
        }
        auto reply = executeRequest(client, "/replacesimulation", postMultipart(items, NetworkRequestEffect::ChangesServer), true);
        auto outcome = readOutcome(reply->body);
        if (!outcome.isDone()) {
            return outcome;
        }
        auto cachedContent = std::make_shared<std::string const>(content);
        std::lock_guard lock(_downloadCacheMutex);
        _downloadCache.insert(resourceId, cachedContent);
        return outcome;
    } catch (std::exception const& error) {
        return failed(error);
    }
}

NetworkOutcome NetworkService::downloadResource(std::string const& resourceId, ContentLoader const& load)
{
    // Content that came but did not load is told by the loader.
    NetworkOutcome notLoaded;
    notLoaded.kind = NetworkOutcomeKind::UnreadableAnswer;
    std::optional<std::shared_ptr<std::string const>> cachedContent;
    {
        std::lock_guard lock(_downloadCacheMutex);
        cachedContent = _downloadCache.find(resourceId);
    }
    if (cachedContent) {
        log("network: get resource with id=" + resourceId + " from download cache");
        // The server counts downloads through "/downloadcontent" itself; one served from here must be reported.
        incDownloadCounter(resourceId);
        return load(**cachedContent) ? NetworkOutcome() : notLoaded;
    }

    log("network: download resource with id=" + resourceId);
    std::shared_ptr<std::string const> content;
    try {
        auto client = createClient();
        httplib::Params params{{"id", resourceId}};
        auto reply = executeRequest(client, "/downloadcontent", getWithQuery(params, NetworkRequestEffect::ChangesNothing, NetworkReplyKind::Content), true);
        content = std::make_shared<std::string const>(std::move(reply->body));
    } catch (std::exception const& error) {
        return failed(error);
    }
    if (!load(*content)) {
        return notLoaded;
    }
    std::lock_guard lock(_downloadCacheMutex);
    _downloadCache.insert(resourceId, content);
    return {};
}

void NetworkService::incDownloadCounter(std::string const& resourceId)
{
    log("network: increment download counter for resource with id=" + resourceId);
    try {
        auto client = createClient();
        httplib::Params params{{"id", resourceId}};
        executeRequest(client, "/incdownloadcount", getWithQuery(params, NetworkRequestEffect::ChangesServer), true);
    } catch (std::exception const&) {
    }
}

NetworkOutcome NetworkService::editResource(std::string const& resourceId, std::string const& newName, std::string const& newDescription)
{
    log("network: edit resource with id=" + resourceId);
    try {
        auto client = createClient();
        auto credentials = getCredentials();
        httplib::Params params{
            {"userName", credentials.userName.value_or("")},
            {"password", credentials.password.value_or("")},
            {"simId", resourceId},
            {"newName", newName},
            {"newDescription", newDescription}};
        auto reply = executeRequest(client, "/editsimulation", postForm(params, NetworkRequestEffect::ChangesServer), true);
        return readOutcome(reply->body);
    } catch (std::exception const& error) {
        return failed(error);
    }
}

NetworkOutcome NetworkService::moveResource(std::string const& resourceId, int targetWorkspace)
{
    log("network: move resource with id=" + resourceId + " to other workspace");
    try {
        auto client = createClient();
        auto credentials = getCredentials();
        httplib::Params params{
            {"userName", credentials.userName.value_or("")},
            {"password", credentials.password.value_or("")},
            {"simId", resourceId},
            {"targetWorkspace", std::to_string(targetWorkspace)}};
        auto reply = executeRequest(client, "/movesimulation", postForm(params, NetworkRequestEffect::ChangesServer), true);
        return readOutcome(reply->body);
    } catch (std::exception const& error) {
        return failed(error);
    }
}

NetworkOutcome NetworkService::deleteResource(std::string const& resourceId)
{
    log("network: delete resource with id=" + resourceId);
    try {
        auto client = createClient();
        auto credentials = getCredentials();
        httplib::Params params{{"userName", credentials.userName.value_or("")}, {"password", credentials.password.value_or("")}, {"simId", resourceId}};
        auto reply = executeRequest(client, "/deletesimulation", postForm(params, NetworkRequestEffect::ChangesServer), true);
        return readOutcome(reply->body);
    } catch (std::exception const& error) {
        return failed(error);
    }
}
