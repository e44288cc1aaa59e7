/*
 * Sends HTTPS requests to the configured server and turns the replies and failures into results
 * that callers can act on. A request goes through executeRequest, which follows redirections and
 * checks the status, and through executeAttempts, which repeats failed sends; one deadline spans
 * both. They report failure by exceptions, which failed() logs and translates into a
 * NetworkOutcome. The login data, the user info and the transport limits each have their own mutex
 * and are copied out under it, so no lock is held while a request runs.
 */
#include "NetworkService.h"

#include <chrono>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <boost/property_tree/ptree.hpp>
#include <httplib.h>

#include "Base/GlobalSettings.h"
#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "Base/StringHelper.h"
#include "Base/WorkerThread.h"

#include "NetworkAttempt.h"
#include "NetworkNoReplyError.h"
#include "NetworkRedirectionError.h"
#include "NetworkReplyError.h"
#include "NetworkSettingsKeys.h"
#include "NetworkStatusError.h"
#include "RequestDeadline.h"
#include "ServerJsonReply.h"

namespace
{
    // Counts the first send too, so there are at most four pauses, 400 ms in all, for each path
    // requested.
    constexpr int MaxAttempts = 5;
    constexpr auto PauseBetweenAttempts = std::chrono::milliseconds(100);
    constexpr auto ConnectionTimeout = std::chrono::seconds(10);
    // Per read and write; the request as a whole has its deadline (RequestDeadline).
    constexpr auto ReadWriteTimeout = std::chrono::seconds(120);
    // As much of an error reply as a log line can hold.
    constexpr size_t MaxLoggedReplyLength = 200;

    // Memory ran short on the way of a request: the library's texts ("std::bad_alloc", "Resource temporarily
    // unavailable" of a thread that could not start) say nothing to a person.
    std::optional<std::string> describeShortage(std::exception const& error)
    {
        // A cast to a pointer gives null on a mismatch instead of throwing, so the types can be
        // tried in turn.
        if (dynamic_cast<std::bad_alloc const*>(&error)) {
            return "there was not enough memory to take in the reply";
        }
        if (auto noThread = dynamic_cast<NoThreadException const*>(&error)) {
            return WorkerThread::describeNoThread(noThread->getSubject());
        }
        // Tells the caller that the error is no shortage and has to be described in another way.
        return std::nullopt;
    }

    constexpr char const* HexDigits = "0123456789abcdef";
    constexpr size_t InstallIdLength = 32;

    bool isValidInstallId(std::string const& installId)
    {
        // Accepts exactly 32 lower-case hexadecimal digits. An empty, shorter or upper-case value
        // fails, and init then replaces it.
        return installId.size() == InstallIdLength && installId.find_first_not_of(HexDigits) == std::string::npos;
    }

    std::string createInstallId()
    {
        std::random_device randomDevice;
        std::string result;
        for (size_t i = 0; i < InstallIdLength; ++i) {
            auto value = static_cast<uint32_t>(randomDevice());
            // The top four of the 32 bits give an index from 0 to 15, always within HexDigits:
            // 0xA3000000 gives 10, the digit "a". Each draw makes one digit.
            result += HexDigits[value >> 28];
        }
        return result;
    }

    bool isRedirection(int status)
    {
        // Other 3xx codes, 304 for example, are neither redirection nor success, so executeRequest
        // reports them as a status error.
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    bool isSuccess(int status)
    {
        return status >= 200 && status < 300;
    }

    // Failures of the connection or the handshake: the request never left.
    bool isBeforeSending(httplib::Error error)
    {
        switch (error) {
        case httplib::Error::Connection:
        case httplib::Error::BindIPAddress:
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLLoadingCerts:
        case httplib::Error::SSLServerVerification:
        case httplib::Error::ConnectionTimeout:
            return true;
        // Any other failure, such as one while reading the reply, may have come after the server
        // received the request, so it counts as possibly sent.
        default:
            return false;
        }
    }

    uint64_t getMaxReplyBytes(NetworkTransportLimits const& limits, NetworkReplyKind replyKind)
    {
        switch (replyKind) {
        case NetworkReplyKind::Result:
            return limits.maxResultReplyBytes;
        case NetworkReplyKind::List:
            return limits.maxListReplyBytes;
        case NetworkReplyKind::Content:
            return limits.maxContentReplyBytes;
        }
        // For a value outside the enumerators, which the switch lets through; it gets the limit of
        // a single result.
        return limits.maxResultReplyBytes;
    }

    std::string describeSeconds(std::chrono::milliseconds duration)
    {
        // Rounds to the nearest tenth in integers: 1250 ms gives 13 tenths, "1.3 s", and 40 ms
        // gives "0.0 s".
        auto tenths = (duration.count() + 50) / 100;
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
    }

    constexpr std::string_view HttpsScheme = "https://";

    // "host[:port]" of an HTTPS address, in lower case and without the default port; none for another scheme.
    std::optional<std::string> getHttpsAuthority(std::string const& url)
    {
        if (!url.starts_with(HttpsScheme)) {
            return std::nullopt;
        }
        // The authority ends at the first slash, question mark or hash, or at the end of the
        // address. A user name before "@" stays in it, so "name@host" does not compare equal to
        // "host".
        auto end = url.find_first_of("/?#", HttpsScheme.size());
        auto authority = StringHelper::toLowerAscii(url.substr(HttpsScheme.size(), end == std::string::npos ? std::string::npos : end - HttpsScheme.size()));
        // 443 is the default port of HTTPS, so "Host:443" and "host" must come out the same, here
        // as "host".
        if (authority.ends_with(":443")) {
            authority.resize(authority.size() - 4);
        }
        return authority;
    }

    // The path that a redirection names on the server at baseUrl: "/path", or "https://host[:port]/path" with
    // that server's host and port. None for any other server or scheme.
    std::optional<std::string> findPathOnSameServer(std::string const& location, std::string const& baseUrl)
    {
        // A target that begins with two slashes names a host, not a path, and must not pass as a
        // path on this server. It falls through to the authority check, which rejects it for lack
        // of a scheme.
        if (location.starts_with("/") && !location.starts_with("//")) {
            return location;
        }
        auto authority = getHttpsAuthority(location);
        // The order matters: the authority may be dereferenced only once it is known to exist. An
        // empty one is refused before the comparison, so an address without a host matches
        // nothing.
        if (!authority || authority->empty() || authority != getHttpsAuthority(baseUrl)) {
            return std::nullopt;
        }
        auto pathStart = location.find_first_of("/?#", HttpsScheme.size());
        if (pathStart == std::string::npos) {
            return std::string("/");
        }
        auto path = location.substr(pathStart);
        // A target may put its query directly after the host; "?page=2" becomes "/?page=2", since
        // a request path has to begin with a slash.
        return path.starts_with("/") ? path : "/" + path;
    }

    bool readJsonBoolean(std::string const& body, std::string const& key)
    {
        return ServerJsonReply::getBool(ServerJsonReply::parse(body), key);
    }

    std::string toHttpsUrl(std::string const& address)
    {
        if (address.starts_with("https://")) {
            return address;
        }
        if (address.starts_with("http://")) {
            return "https://" + address.substr(7);
        }
        return "https://" + address;
    }
}

NetworkService& NetworkService::get()
{
    static std::mutex creationMutex;
    std::lock_guard lock(creationMutex);
    static NetworkService instance;
    return instance;
}

void NetworkService::init()
{
    auto& settings = GlobalSettings::get();
    {
        // The block keeps the lock to the one field that _loginMutex guards here; the settings
        // below are read without it.
        std::lock_guard lock(_loginMutex);
        _serverAddress = settings.getString(NetworkSettingsKeys::ServerUrl, Resources::ServerHost);
    }
    _countAsActive = settings.getBool(NetworkSettingsKeys::CountAsActive, true);
    _installId = settings.getString(NetworkSettingsKeys::InstallId, "");
    // A missing id reads as an empty string and fails the check as well. The new id is stored at
    // once, so the next start finds it again and the installation keeps one id.
    if (!isValidInstallId(_installId)) {
        _installId = createInstallId();
        settings.setString(NetworkSettingsKeys::InstallId, _installId);
    }
    _reactedWithoutAccount = settings.getBool(NetworkSettingsKeys::ReactedWithoutAccount, false);
}

void NetworkService::shutdown()
{
    auto& settings = GlobalSettings::get();
    // getServerAddress takes _loginMutex itself, so it must not be held here. The settings are
    // written before logout and so do not depend on how it ends.
    settings.setString(NetworkSettingsKeys::ServerUrl, getServerAddress());
    settings.setBool(NetworkSettingsKeys::CountAsActive, _countAsActive);
    logout();
}

std::string NetworkService::getServerAddress() const
{
    std::lock_guard lock(_loginMutex);
    return _serverAddress;
}

void NetworkService::setServerAddress(std::string const& value)
{
    {
        // The lock ends before logout is called, which leaves logout free to take _loginMutex, as
        // the getters do.
        std::lock_guard lock(_loginMutex);
        _serverAddress = value;
    }
    logout();
}

bool NetworkService::isCountAsActive() const
{
    return _countAsActive;
}

void NetworkService::setCountAsActive(bool value)
{
    _countAsActive = value;
    // Written at once as well as in shutdown, so the choice survives a program that ends without
    // shutdown.
    GlobalSettings::get().setBool(NetworkSettingsKeys::CountAsActive, value);
}

bool NetworkService::isLoggedIn() const
{
    std::lock_guard lock(_loginMutex);
    return _loggedInUserName.has_value();
}

std::optional<std::string> NetworkService::getLoggedInUserName() const
{
    std::lock_guard lock(_loginMutex);
    return _loggedInUserName;
}

std::optional<std::string> NetworkService::getPassword() const
{
    std::lock_guard lock(_loginMutex);
    return _password;
}

std::optional<uint64_t> NetworkService::getStorageLimit() const
{
    // Read once into a local, so the value tested is the value returned even if the member changes
    // in between. 0 stands for no known limit.
    uint64_t storageLimit = _storageLimit;
    if (storageLimit == 0) {
        return std::nullopt;
    }
    return storageLimit;
}

void NetworkService::setUserInfo(UserInfo const& userInfo)
{
    std::lock_guard lock(_userInfoMutex);
    // Takes over the gpu field alone; the rest of _userInfo stays as it was.
    _userInfo.gpu = userInfo.gpu;
}

NetworkService::Credentials NetworkService::getCredentials() const
{
    // Name and password are copied under one lock, so they belong to the same login. Two separate
    // getter calls could have a logout or another login between them.
    std::lock_guard lock(_loginMutex);
    return {.userName = _loggedInUserName, .password = _password};
}

NetworkService::ServerClient NetworkService::createClient() const
{
    return createClientForAddress(getServerAddress());
}

NetworkService::ServerClient NetworkService::createClientForAddress(std::string const& serverAddress) const
{
    // The normalized address is returned beside the client, because executeRequest compares
    // redirection targets with it.
    auto baseUrl = toHttpsUrl(serverAddress);
    auto client = std::make_unique<httplib::Client>(baseUrl);
    // The bundle beside the program is the only trust source; the platform's store is not consulted.
    client->set_ca_cert_path(Resources::CaBundleFile.string());
    client->enable_server_certificate_verification(true);
    // The library would also follow a redirection to plain HTTP or another host and resend the form there,
    // passwords included; executeRequest follows redirections itself, as the request's effect allows.
    client->set_follow_location(false);
    client->set_keep_alive(false);
    client->set_connection_timeout(ConnectionTimeout);
    client->set_read_timeout(ReadWriteTimeout);
    client->set_write_timeout(ReadWriteTimeout);
    return {.baseUrl = baseUrl, .client = std::move(client)};
}

httplib::Result NetworkService::executeRequest(ServerClient const& client, std::string const& path, NetworkRequestDesc const& request, bool withRetry) const
{
    // Copied once, so a change of the limits while the request runs does not affect it.
    auto limits = getTransportLimits();
    auto maxReplyBytes = getMaxReplyBytes(limits, request.replyKind);
    auto maxRedirections = getMaxRedirections(request.effect);
    // One deadline covers all attempts and redirections of this request; a hop does not start the
    // time anew.
    RequestDeadline deadline(limits.deadline, limits.minBytesPerSecond);
    deadline.watch(*client.client);
    auto result = executeAttempts(*client.client, path, request, withRetry, maxReplyBytes, deadline);
    // executeAttempts either returns a result that holds a reply or throws, so the result can be
    // dereferenced without a check.
    for (int redirection = 0; isRedirection(result->status); ++redirection) {
        auto location = result->get_header_value("Location");
        if (location.empty()) {
            throw NetworkRedirectionError("the server redirected " + path + " without naming a target", location);
        }
        // Has to precede the test of the count: with a maximum of 0 that test would match too and
        // blame the number of redirections instead of the request's effect.
        if (maxRedirections == 0) {
            throw NetworkRedirectionError(
                "the server redirected " + path + " to '" + location + "'; a request that changes the server is not sent again when redirected", location);
        }
        // With a maximum of 5, the replies seen at counts 0 to 4 are followed, and a sixth
        // redirection, at count 5, throws.
        if (redirection == maxRedirections) {
            throw NetworkRedirectionError(
                "the server redirected " + path + " more than " + std::to_string(maxRedirections) + " times, last to '" + location + "'", location);
        }
        // A relative target without a leading slash, such as "page", gives no path either and ends
        // in the exception below.
        auto pathOnSameServer = findPathOnSameServer(location, client.baseUrl);
        if (!pathOnSameServer) {
            throw NetworkRedirectionError(
                "redirection of " + path + " to '" + location + "' not followed: only HTTPS targets on the same server are followed", location);
        }
        // Each hop gets its own set of attempts: the first path and five hops allow up to 30
        // sends, all within the one deadline.
        result = executeAttempts(*client.client, *pathOnSameServer, request, withRetry, maxReplyBytes, deadline);
    }
    if (!isSuccess(result->status)) {
        // Cut to the first 200 bytes, since the body goes into the exception's message; a shorter
        // body is taken whole.
        auto body = result->body.substr(0, MaxLoggedReplyLength);
        throw NetworkStatusError(
            "the server answered " + path + " with HTTP status " + std::to_string(result->status) + (body.empty() ? "" : ": " + body), result->status);
    }
    return result;
}

httplib::Result NetworkService::executeAttempts(
    httplib::Client& client,
    std::string const& path,
    NetworkRequestDesc const& request,
    bool withRetry,
    uint64_t maxReplyBytes,
    RequestDeadline& deadline) const
{
    // A lambda, so that the elapsed time is read when the message is made and not when the
    // attempts begin.
    auto notInTime = [&] { return "no complete reply to " + path + " within " + describeSeconds(deadline.getElapsed()); };
    for (int attempt = 1;; ++attempt) {
        // Tested before each send, because the pause or earlier hops may have used up the time;
        // nothing is sent then.
        if (deadline.hasExpired()) {
            throw NetworkNoReplyError(NetworkOutcomeKind::NoAnswerInTime, notInTime());
        }
        // The request is built anew for each attempt, so a multipart form gets a fresh boundary
        // each time.
        auto [result, failure, replyBegan] = NetworkAttempt::send(client, request.makeRequest(path), maxReplyBytes, deadline);
        if (result) {
            // The move has to be written out: a name from a structured binding is not moved on
            // return by itself, and httplib::Result cannot be copied.
            return std::move(result);
        }
        auto attempts = std::to_string(attempt) + (attempt == 1 ? " attempt" : " attempts");
        // Tested before the error is looked at, so a failure that coincides with the end of the
        // time is reported as too late, not as a broken connection, and is not retried.
        if (deadline.hasExpired()) {
            throw NetworkNoReplyError(NetworkOutcomeKind::NoAnswerInTime, notInTime() + " after " + attempts);
        }
        auto mayHaveArrived = !isBeforeSending(result.error());
        // A refused connection leaves even an upload repeatable, as nothing went out. A failed
        // read does not, unless the request changes nothing on the server.
        auto repeatable = request.effect == NetworkRequestEffect::ChangesNothing || !mayHaveArrived;
        // Gives up when the caller wants no retry, at the fifth attempt, or when a repeat could
        // take effect twice. Because the test precedes the pause, the last failure is reported
        // without waiting.
        if (!withRetry || attempt == MaxAttempts || !repeatable) {
            throw NetworkNoReplyError(
                mayHaveArrived ? NetworkOutcomeKind::ClosedAfterSending : NetworkOutcomeKind::NotReached,
                "no reply to " + path + " after " + attempts + ": " + failure + (repeatable ? "" : " (not sent again: the server may have received it)"),
                replyBegan ? failure : std::string());
        }
        // Blocks the calling thread, which therefore should not be one that draws the interface.
        std::this_thread::sleep_for(PauseBetweenAttempts);
    }
}

bool NetworkService::parseBoolResult(std::string const& body) const
{
    auto result = readJsonBoolean(body, "result");
    if (!result) {
        log("network: negative response received from server");
    }
    return result;
}

NetworkOutcome NetworkService::readOutcome(std::string const& body) const
{
    NetworkOutcome result;
    // Refused means that a readable answer came and said no; failures on the way to an answer go
    // through failed().
    result.kind = parseBoolResult(body) ? NetworkOutcomeKind::Done : NetworkOutcomeKind::Refused;
    return result;
}

NetworkOutcome NetworkService::failed(std::exception const& error) const
{
    logNetworkError(error);
    NetworkOutcome result;
    // The default for whatever the branches below do not reclassify. Refused replies and memory
    // shortage keep this kind and add only their reason.
    result.kind = NetworkOutcomeKind::UnreadableAnswer;
    if (auto noReply = dynamic_cast<NetworkNoReplyError const*>(&error)) {
        result.kind = noReply->getOutcome();
        result.replyFault = noReply->getReplyFault();
    } else if (dynamic_cast<NoThreadException const*>(&error)) {
        // Without a thread the request did not go out, so the kind differs from that of a memory
        // shortage, which is left to the last branch. The dereference holds because
        // describeShortage recognizes this same exception type.
        result.kind = NetworkOutcomeKind::NotReached;
        result.replyFault = *describeShortage(error);
    } else if (auto redirection = dynamic_cast<NetworkRedirectionError const*>(&error)) {
        result.kind = NetworkOutcomeKind::Redirected;
        result.redirectionTarget = redirection->getLocation();
    } else if (auto status = dynamic_cast<NetworkStatusError const*>(&error)) {
        result.kind = NetworkOutcomeKind::FailureStatus;
        result.httpStatus = status->getStatus();
    } else if (auto replyError = dynamic_cast<NetworkReplyError const*>(&error)) {
        result.replyFault = replyError->what();
        result.retryMayHelp = replyError->isRetryHelpful();
    } else if (auto shortage = describeShortage(error)) {
        result.replyFault = *shortage;
    }
    return result;
}

void NetworkService::logNetworkError(std::exception const& error) const
{
    std::string reason = error.what();
    if (auto noReply = dynamic_cast<NetworkNoReplyError const*>(&error)) {
        // Prefers the error's own reason to what(); the shortage texts likewise replace the
        // library's wording.
        reason = noReply->getReason();
    } else if (auto shortage = describeShortage(error)) {
        reason = *shortage;
    }
    // getServerAddress locks _loginMutex, so a caller that holds it must release it before
    // logging.
    log("network: the request to " + getServerAddress() + " failed: " + reason);
}

std::string NetworkService::addCredentialsToParams(
    httplib::Params& params,
    std::optional<std::string> const& userName,
    std::optional<std::string> const& password,
    std::optional<std::string> const& installId,
    std::string const& loggedInPath,
    std::string const& anonymousPath) const
{
    // Added for logged-in and anonymous requests alike; a caller that passes none leaves the field
    // out.
    if (installId) {
        params.emplace("installId", *installId);
    }
    // Needs both values: a name without a password sends neither and takes the anonymous path. The
    // parameters are a multimap, so emplace adds a second entry instead of replacing one; call
    // this once per set of parameters.
    if (userName && password) {
        params.emplace("userName", *userName);
        params.emplace("password", *password);
        return loggedInPath;
    }
    return anonymousPath;
}

NetworkTransportLimits NetworkService::getTransportLimits() const
{
    std::lock_guard lock(_transportLimitsMutex);
    // Returned by value, so the caller works on its own copy after the lock is released.
    return _transportLimits;
}

void NetworkService::log(std::string const& message) const
{
    LoggingService::get()->log(LogPriority::Important, message);
}
