#pragma once

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Network/ActiveSimulatorCountsTO.h"
#include "Network/EndedLogin.h"
#include "Network/NetworkResourceRawTO.h"
#include "Network/UserTO.h"

// Requests that talk to the community server without moving a simulation or genome.

struct LoginRequestData
{
    std::string userName;
    std::string password;
    std::optional<std::string> gpuModel;
};

struct LoginResultData
{
    bool activationRequired = false;  // refused without an error code
};

struct LogoutRequestData
{
    EndedLogin endedLogin;
};

struct LogoutResultData
{};

// The error of a login whose user name or password the server refused; it is marked as refused by the server. A
// login that failed for the server's sake (no answer, an error status, an answer that cannot be read) says so in
// other words and is not marked.
inline auto constexpr LoginRefusedMessage = "Login failed.";

// The server sends a confirmation code for the new user to the e-mail address.
struct CreateUserRequestData
{
    std::string userName;
    std::string password;
    std::string email;
};

struct CreateUserResultData
{};

// The account is activated with the code from the e-mail, then logged in.
struct ActivateUserRequestData
{
    std::string userName;
    std::string password;
    std::optional<std::string> gpuModel;
    std::string confirmationCode;
};

struct ActivateUserResultData
{
    bool loggedIn = false;  // false: the account is active, but the login that followed failed
};

// The server sends a code for a new password to the account's e-mail address.
struct ResetPasswordRequestData
{
    std::string userName;
    std::string email;
};

struct ResetPasswordResultData
{};

// The new password is set with the code from the e-mail, then logged in with.
struct SetNewPasswordRequestData
{
    std::string userName;
    std::string newPassword;
    std::string confirmationCode;
    std::optional<std::string> gpuModel;
};

struct SetNewPasswordResultData
{
    bool loggedIn = false;  // false: the password is set, but the login that followed failed
};

// Deletes the logged-in user on the server, which ends the login.
struct DeleteUserRequestData
{};

struct DeleteUserResultData
{};

struct GetNetworkResourcesRequestData
{};

struct GetNetworkResourcesResultData
{
    std::vector<NetworkResourceRawTO> resourceTOs;
    std::vector<UserTO> userTOs;
    std::unordered_map<std::string, int> emojiTypeByResourceId;
    std::optional<ActiveSimulatorCountsTO> activeSimulatorCounts;
};

struct GetSimulationPicturesRequestData
{
    std::vector<std::string> resourceIds;
};

struct GetSimulationPicturesResultData
{
    std::unordered_map<std::string, std::string> picturesByResourceId;  // JPEG bytes
};

struct GetUserNamesForReactionRequestData
{
    std::string resourceId;
    int emojiType = 0;
};

struct GetUserNamesForReactionResultData
{
    std::string resourceId;
    int emojiType = 0;
    std::set<std::string> userNames;
};

struct DeleteNetworkResourceRequestData
{
    std::vector<std::string> resourceIds;
};

struct DeleteNetworkResourceResultData
{};

struct EditNetworkResourceEntry
{
    std::string resourceId;
    std::string newName;
    std::string newDescription;
};

struct EditNetworkResourceRequestData
{
    std::vector<EditNetworkResourceEntry> entries;
};

struct EditNetworkResourceResultData
{};

struct MoveNetworkResourceEntry
{
    std::string resourceId;
    int workspaceType = 0;
};

struct MoveNetworkResourceRequestData
{
    std::vector<MoveNetworkResourceEntry> entries;
};

struct MoveNetworkResourceResultData
{};

struct ToggleReactionNetworkResourceRequestData
{
    std::string resourceId;
    int emojiType = 0;
};

struct ToggleReactionNetworkResourceResultData
{};
