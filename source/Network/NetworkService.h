#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Base/Vector2D.h"

#include "ActiveSimulatorCountsTO.h"
#include "Cache.h"
#include "EndedLogin.h"
#include "NetworkOutcome.h"
#include "NetworkRequestDesc.h"
#include "NetworkResourceRawTO.h"
#include "NetworkTransportLimits.h"
#include "UserInfo.h"
#include "UserTO.h"

namespace httplib
{
    class Client;
    class Result;
    using Params = std::multimap<std::string, std::string>;
}

class RequestDeadline;

// The client of the community server: one HTTPS request per operation, each with a client of its own. Called
// from the main thread, the persister's workers and the command-line program's report thread at the same
// time; no lock is held during a request. Operations return false or an empty result instead of throwing and
// log what they do with texts beginning "network: ". Passwords are kept in memory only and never logged.
class NetworkService
{
public:
    static NetworkService& get();

    NetworkService(NetworkService const&) = delete;
    NetworkService& operator=(NetworkService const&) = delete;

    void init();
    void shutdown();

    std::string getServerAddress() const;
    void setServerAddress(std::string const& value);
    bool isCountAsActive() const;
    void setCountAsActive(bool value);
    bool isLoggedIn() const;
    std::optional<std::string> getLoggedInUserName() const;
    std::optional<std::string> getPassword() const;
    std::optional<uint64_t> getStorageLimit() const;
    void setUserInfo(UserInfo const& userInfo);

    // The operations that change the server tell what became of them (NetworkOutcome): without an answer of the
    // server a request may have been carried out or not, and the person who asked must learn which it is.

    // Accounts
    NetworkOutcome createUser(std::string const& userName, std::string const& password, std::string const& email);
    NetworkOutcome activateUser(std::string const& userName, std::string const& password, UserInfo const& userInfo, std::string const& activationCode);
    // Done when logged in. errorCode: 0 when the server reported no error (Refused then means: not yet
    // activated), NoReplyErrorCode when no server answered, 1 on any other failed request.
    static constexpr int NoReplyErrorCode = -1;
    NetworkOutcome login(int& errorCode, std::string const& userName, std::string const& password, UserInfo const& userInfo);
    // Always ends logged out; false only when a logout request failed.
    bool logout();
    // The two halves of logout: ends the login at once, without a request (empty when nobody with a password
    // was logged in), and tells the login's server; false when no reply came.
    std::optional<EndedLogin> endLogin();
    bool sendLogout(EndedLogin const& endedLogin);
    void refreshLogin();
    // Done once the server deleted the account; the logout that follows may fail, the login ends anyway.
    NetworkOutcome deleteUser();
    NetworkOutcome resetPassword(std::string const& userName, std::string const& email);
    NetworkOutcome setNewPassword(std::string const& userName, std::string const& newPassword, std::string const& activationCode);

    // Queries and reactions
    // The lists tell why they failed (NetworkOutcome::replyFault names a limit that a reply met).
    NetworkOutcome getNetworkResourceList(std::vector<NetworkResourceRawTO>& result, bool withRetry);
    bool getResourcePictures(std::map<std::string, std::string>& result, std::vector<std::string> const& resourceIds);
    NetworkOutcome getUserList(std::vector<UserTO>& result, bool withRetry);
    std::optional<ActiveSimulatorCountsTO> getActiveSimulatorCounts();
    void reportActiveSimulator();
    void setReactedWithoutAccount();
    bool getEmojiTypeByResourceId(std::map<std::string, int>& result);
    bool getUserNamesForResourceAndEmojiType(std::set<std::string>& result, std::string const& resourceId, int emojiType);
    NetworkOutcome toggleReactionForResource(std::string const& resourceId, int emojiType);

    // Transfers; contents and pictures are byte strings
    NetworkOutcome uploadResource(
        std::string& resourceId,
        std::string const& resourceName,
        std::string const& description,
        IntVector2D const& worldSize,
        int numParticles,
        std::string const& content,
        std::string const& picture,
        int resourceType,
        int workspaceType);
    NetworkOutcome replaceResource(
        std::string const& resourceId,
        IntVector2D const& worldSize,
        int numParticles,
        std::string const& content,
        std::string const& picture,
        bool announceOnDiscord);
    // Hands the content, from the download cache or the server, to `load`, which returns whether it loaded;
    // done when it was downloaded and loaded, an unreadable answer without a fault when it did not load. Only
    // content that loaded is cached, so that a retry after a damaged download fetches it anew instead of the same
    // bytes.
    using ContentLoader = std::function<bool(std::string const& content)>;
    NetworkOutcome downloadResource(std::string const& resourceId, ContentLoader const& load);
    void incDownloadCounter(std::string const& resourceId);
    NetworkOutcome editResource(std::string const& resourceId, std::string const& newName, std::string const& newDescription);
    NetworkOutcome moveResource(std::string const& resourceId, int targetWorkspace);
    NetworkOutcome deleteResource(std::string const& resourceId);

private:
    friend struct NetworkServiceTestAccess;  // the tests reach the request machinery directly

    NetworkService() = default;

    struct Credentials
    {
        std::optional<std::string> userName;
        std::optional<std::string> password;
    };
    Credentials getCredentials() const;

    // A client of one server and the address it reaches: redirections are followed to that server only.
    struct ServerClient
    {
        std::string baseUrl;  // "https://host[:port]"
        std::unique_ptr<httplib::Client> client;
    };
    ServerClient createClient() const;
    ServerClient createClientForAddress(std::string const& serverAddress) const;
    // The one way a request goes out. Within one deadline for the whole request (attempts and redirections
    // included), each reply bounded as it arrives and uncompressed. A request that changes the server follows no
    // redirection; one that changes nothing follows a few, to HTTPS paths of the same server only, so that form
    // fields and passwords reach no other host and never travel in the clear. Returns only a reply with a success
    // status (2xx); throws otherwise: NetworkNoReplyError ("Error connecting to the server.") when no reply came
    // in time, NetworkRedirectionError for a redirection not followed, NetworkStatusError for a failure status.
    httplib::Result executeRequest(ServerClient const& client, std::string const& path, NetworkRequestDesc const& request, bool withRetry) const;
    // Up to 5 attempts with retry, else one. An attempt that failed once the request may have reached the server
    // is repeated only when the request changes nothing.
    httplib::Result executeAttempts(
        httplib::Client& client,
        std::string const& path,
        NetworkRequestDesc const& request,
        bool withRetry,
        uint64_t maxReplyBytes,
        RequestDeadline& deadline) const;
    bool parseBoolResult(std::string const& body) const;
    // Done when the reply's "result" is true.
    NetworkOutcome readOutcome(std::string const& body) const;
    // Logs why a request failed and tells what became of it.
    NetworkOutcome failed(std::exception const& error) const;
    // Logs the server and why the request failed; a failed status (not 2xx) reads "the server answered <path>
    // with HTTP status <n>: <reply>".
    void logNetworkError(std::exception const& error) const;
    std::string addCredentialsToParams(
        httplib::Params& params,
        std::optional<std::string> const& userName,
        std::optional<std::string> const& password,
        std::optional<std::string> const& installId,
        std::string const& loggedInPath,
        std::string const& anonymousPath) const;
    void log(std::string const& message) const;

    NetworkTransportLimits getTransportLimits() const;

    static constexpr int DownloadCacheSize = 20;

    mutable std::mutex _transportLimitsMutex;  // the tests shorten the limits between requests
    NetworkTransportLimits _transportLimits;

    // Guards _serverAddress, _loggedInUserName and _password: requests on worker threads copy them while a
    // login, logout or address change on another thread writes them.
    mutable std::mutex _loginMutex;
    std::string _serverAddress;
    std::atomic<bool> _countAsActive = true;
    std::optional<std::string> _loggedInUserName;
    std::optional<std::string> _password;
    std::atomic<uint64_t> _storageLimit = 0;
    std::string _installId;
    std::atomic<bool> _reactedWithoutAccount = false;
    mutable std::mutex _userInfoMutex;
    UserInfo _userInfo;

    // Contents are shared with the one who loads them, so that a download is held once and a lookup copies none.
    std::mutex _downloadCacheMutex;
    Cache<std::string, std::shared_ptr<std::string const>, DownloadCacheSize> _downloadCache;
};
