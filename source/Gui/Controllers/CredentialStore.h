#pragma once

#include <optional>
#include <string>

// The platform's protected store for the one remembered login password: the freedesktop Secret Service
// through libsecret. Without a reachable session bus nothing is stored or read, so the password is then not
// remembered; it never goes anywhere else. Neither operation logs the password.
class CredentialStore
{
public:
    static bool isReachable();
    // None when the entry is missing, unreadable or the store is not reachable.
    static std::optional<std::string> load(std::string const& entryName);
    // False when the store is not reachable or refused the entry (the reason is logged).
    static bool store(std::string const& entryName, std::string const& secret);
};
