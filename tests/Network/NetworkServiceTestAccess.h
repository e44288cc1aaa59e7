/*
 * Runs requests, limit changes and install id reads against the one service instance that
 * NetworkService::get() returns, so limits set here reach the other users of that instance.
 */
#pragma once

#include <mutex>
#include <string>

#include "Network/NetworkRequestFunctions.h"
#include "Network/NetworkService.h"

// Reaches the private request machinery of the service.
struct NetworkServiceTestAccess
{
    static httplib::Result get(std::string const& path, bool withRetry)
    {
        auto& service = NetworkService::get();
        auto client = service.createClient();
        return service.executeRequest(client, path, NetworkRequestFunctions::getWithoutQuery(NetworkRequestEffect::ChangesNothing), withRetry);
    }
    static void setTransportLimits(NetworkTransportLimits const& limits)
    {
        auto& service = NetworkService::get();
        // The limits are replaced under the mutex the service keeps for them.
        std::lock_guard lock(service._transportLimitsMutex);
        service._transportLimits = limits;
    }
    static std::string getInstallId() { return NetworkService::get()._installId; }
};
