/*
 * Keeps a password in the Secret Service under an entry name and reads it back through libsecret's
 * blocking calls. Both operations first ask isReachable() and then use the same schema and the
 * same "entry" attribute, which is how a lookup finds what was stored.
 */
#include "CredentialStore.h"

#include <cstdlib>

#include <libsecret/secret.h>

#include "Base/LoggingService.h"

namespace
{
    SecretSchema const* getSchema()
    {
        // Static, because callers get a pointer to it. The null name ends the attribute list.
        static SecretSchema const schema = {
            "org.kivo.Login",
            SECRET_SCHEMA_NONE,
            {
                {"entry", SECRET_SCHEMA_ATTRIBUTE_STRING},
                {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
            },
            0,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr};
        return &schema;
    }

    // Takes over the error and frees it; null is allowed, since a store can be refused without
    // one.
    void logFailure(std::string const& what, GError* error)
    {
        LoggingService::get()->log(LogPriority::Important, "credential store: " + what + (error && error->message ? ": " + std::string(error->message) : ""));
        if (error) {
            g_error_free(error);
        }
    }
}

// Without a session bus libsecret would try to start one; the store then counts as not reachable.
bool CredentialStore::isReachable()
{
    auto address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Tests only that the variable is set and not empty; no connection is tried here.
    return address && *address;
}

std::optional<std::string> CredentialStore::load(std::string const& entryName)
{
    if (!isReachable()) {
        return std::nullopt;
    }
    GError* error = nullptr;
    auto secret = secret_password_lookup_sync(getSchema(), nullptr, &error, "entry", entryName.c_str(), nullptr);
    if (error) {
        logFailure("the remembered login could not be read", error);
        return std::nullopt;
    }
    // Null without an error means that no such entry exists, which is no failure and is not
    // logged.
    if (!secret) {
        return std::nullopt;
    }
    std::string result(secret);
    // The lookup's result belongs to the caller and needs libsecret's own release function, after
    // the copy is made.
    secret_password_free(secret);
    return result;
}

bool CredentialStore::store(std::string const& entryName, std::string const& secret)
{
    if (!isReachable()) {
        LoggingService::get()->log(LogPriority::Important, "credential store: no secret service is reachable, the password is not remembered");
        return false;
    }
    GError* error = nullptr;
    auto stored = secret_password_store_sync(
        getSchema(), SECRET_COLLECTION_DEFAULT, "kivo login", secret.c_str(), nullptr, &error, "entry", entryName.c_str(), nullptr);
    if (error || !stored) {
        logFailure("the password could not be remembered", error);
        return false;
    }
    return true;
}
