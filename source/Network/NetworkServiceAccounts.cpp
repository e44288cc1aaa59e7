/*
 * Runs the account operations against the community server and keeps the login that results from
 * them. The operations post a form through executeRequest, marked as changing the server, and turn
 * the reply or the exception into a result for the caller; refreshLogin alone drops a failure
 * silently. A successful login stores name and password under _loginMutex, and later operations
 * work on copies, so that no lock is held during a request. Logout has two halves: endLogin clears
 * the login and hands out what it held, then sendLogout tells the server.
 */
#include "NetworkService.h"

#include <boost/property_tree/ptree.hpp>
#include <httplib.h>

#include "Base/Const.h"
#include "Base/JsonTreeReader.h"

#include "NetworkNoReplyError.h"
#include "NetworkRequestFunctions.h"
#include "ServerJsonReply.h"
#include "ServerReplyLimits.h"

using namespace NetworkRequestFunctions;

namespace
{
    // "storageLimit" counts only when it is a plain unsigned decimal; anything else means no known limit.
    uint64_t readStorageLimit(boost::property_tree::ptree const& tree)
    {
        // The digit check is stricter than std::stoull, which accepts a sign and stops at the
        // first foreign character: "-1" would become 18446744073709551615 and "12.5" would become
        // 12. Here both give 0.
        auto text = tree.get_optional<std::string>("storageLimit");
        if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos) {
            return 0;
        }
        // Digits alone can still exceed 64 bits, as 18446744073709551616 does; std::stoull then
        // throws std::out_of_range.
        try {
            return std::stoull(*text);
        } catch (std::exception const&) {
            return 0;
        }
    }
}

NetworkOutcome NetworkService::createUser(std::string const& userName, std::string const& password, std::string const& email)
{
    log("network: create user '" + userName + "'");
    try {
        auto client = createClient();
        httplib::Params params{{"userName", userName}, {"password", password}, {"email", email}};
        // Retrying is allowed, but ChangesServer limits it to attempts that failed before the
        // request can have reached the server. Otherwise a repetition after a lost reply could
        // meet the account that the first attempt had created.
        auto result = executeRequest(client, "/createuser", postForm(params, NetworkRequestEffect::ChangesServer), true);
        return readOutcome(result->body);
    } catch (std::exception const& error) {
        return failed(error);
    }
}

NetworkOutcome
NetworkService::activateUser(std::string const& userName, std::string const& password, UserInfo const& userInfo, std::string const& activationCode)
{
    log("network: activate user '" + userName + "'");
    try {
        auto client = createClient();
        httplib::Params params{{"userName", userName}, {"password", password}, {"activationCode", activationCode}};
        // Without a known GPU the form has no such field at all, whereas refreshLogin sends an
        // empty one.
        if (userInfo.gpu) {
            params.emplace("gpu", *userInfo.gpu);
        }
        auto result = executeRequest(client, "/activateuser", postForm(params, NetworkRequestEffect::ChangesServer), true);
        return readOutcome(result->body);
    } catch (std::exception const& error) {
        return failed(error);
    }
}

NetworkOutcome NetworkService::login(int& errorCode, std::string const& userName, std::string const& password, UserInfo const& userInfo)
{
    log("network: login user '" + userName + "'");
    try {
        auto client = createClient();
        httplib::Params params{{"userName", userName}, {"password", password}, {"version", Const::ProgramVersion}};
        if (userInfo.gpu) {
            params.emplace("gpu", *userInfo.gpu);
        }
        auto result = executeRequest(client, "/login", postForm(params, NetworkRequestEffect::ChangesServer), true);

        // The whole reply is read before anything is stored: a reply that fails to read is no login.
        auto const outcome = readOutcome(result->body);
        // Read for refused logins too, as the caller needs the code to tell the reasons apart. The
        // value does not survive a later failure: if the next line throws, the last catch block
        // replaces it with 1.
        errorCode = ServerJsonReply::getInt(ServerJsonReply::parse(result->body), "errorCode");
        auto tree = JsonTreeReader::read(result->body, ServerReplyLimits::JsonReplyBudget);
        if (outcome.isDone()) {
            // Stored before the name, so that a thread which already sees the new login also finds
            // its limit.
            _storageLimit = readStorageLimit(tree);
            {
                // One lock for both values, so that a thread copying them cannot pair the new name
                // with an old password.
                std::lock_guard lock(_loginMutex);
                _loggedInUserName = userName;
                _password = password;
            }
            setUserInfo(userInfo);
        }
        return outcome;
    } catch (NetworkNoReplyError const& error) {
        // This handler has to stand before the one for std::exception. Handlers are tried in
        // order, and behind the general one an unreachable server would be reported as 1 instead
        // of NoReplyErrorCode.
        errorCode = NoReplyErrorCode;
        return failed(error);
    } catch (std::exception const& error) {
        errorCode = 1;
        return failed(error);
    }
}

bool NetworkService::logout()
{
    auto endedLogin = endLogin();
    // With no login to end, the call succeeds without a request. Otherwise the login is already
    // cleared here, so a failed request cannot keep the user logged in locally.
    return !endedLogin || sendLogout(*endedLogin);
}

std::optional<EndedLogin> NetworkService::endLogin()
{
    log("network: logout");
    std::optional<EndedLogin> result;
    {
        std::lock_guard lock(_loginMutex);
        if (_loggedInUserName && _password) {
            // The address is copied together with the login, since setServerAddress may change it
            // before sendLogout runs. The password then still goes to the server that was set when
            // the login ended.
            result = EndedLogin{.serverAddress = _serverAddress, .userName = *_loggedInUserName, .password = *_password};
        }
        _loggedInUserName.reset();
        _password.reset();
    }
    _storageLimit = 0;
    setUserInfo(UserInfo());
    return result;
}

bool NetworkService::sendLogout(EndedLogin const& endedLogin)
{
    try {
        auto client = createClientForAddress(endedLogin.serverAddress);
        httplib::Params params{{"userName", endedLogin.userName}, {"password", endedLogin.password}};
        // The reply's body is not read: a success status is enough, and executeRequest throws on
        // anything else.
        executeRequest(client, "/logout", postForm(params, NetworkRequestEffect::ChangesServer), true);
        return true;
    } catch (std::exception const& error) {
        logNetworkError(error);
        return false;
    }
}

void NetworkService::refreshLogin()
{
    auto credentials = getCredentials();
    if (!credentials.userName || !credentials.password) {
        return;
    }
    log("network: refresh login");
    try {
        std::string gpu;
        {
            // The lock covers the copy only; holding it during the request would block setUserInfo
            // for as long as the server takes.
            std::lock_guard lock(_userInfoMutex);
            gpu = _userInfo.gpu.value_or("");
        }
        auto client = createClient();
        httplib::Params params{{"userName", *credentials.userName}, {"password", *credentials.password}, {"gpu", gpu}};
        // Neither the reply nor a failure has an effect here: the local login stays as it is.
        executeRequest(client, "/refreshlogin", postForm(params, NetworkRequestEffect::ChangesServer), true);
    } catch (std::exception const&) {
    }
}

NetworkOutcome NetworkService::deleteUser()
{
    auto credentials = getCredentials();
    log("network: delete user '" + credentials.userName.value_or("") + "'");
    try {
        auto client = createClient();
        httplib::Params params{{"userName", credentials.userName.value_or("")}, {"password", credentials.password.value_or("")}};
        auto result = executeRequest(client, "/deleteuser", postForm(params, NetworkRequestEffect::ChangesServer), true);
        auto outcome = readOutcome(result->body);
        if (outcome.isDone()) {
            // The account is gone whatever the server answers to the logout of a user it no longer has.
            logout();
        }
        return outcome;
    } catch (std::exception const& error) {
        return failed(error);
    }
}

NetworkOutcome NetworkService::resetPassword(std::string const& userName, std::string const& email)
{
    log("network: reset password of user '" + userName + "'");
    try {
        auto client = createClient();
        httplib::Params params{{"userName", userName}, {"email", email}};
        auto result = executeRequest(client, "/resetpw", postForm(params, NetworkRequestEffect::ChangesServer), true);
        return readOutcome(result->body);
    } catch (std::exception const& error) {
        return failed(error);
    }
}

NetworkOutcome NetworkService::setNewPassword(std::string const& userName, std::string const& newPassword, std::string const& activationCode)
{
    log("network: set new password for user '" + userName + "'");
    try {
        auto client = createClient();
        httplib::Params params{{"userName", userName}, {"newPassword", newPassword}, {"activationCode", activationCode}};
        // Only the server is told; _loggedInUserName and _password stay untouched until login()
        // stores the new password.
        auto result = executeRequest(client, "/setnewpw", postForm(params, NetworkRequestEffect::ChangesServer), true);
        return readOutcome(result->body);
    } catch (std::exception const& error) {
        return failed(error);
    }
}
