/*
 * Keeps a pointer to one registered holder and forwards requests to give memory back to it; all
 * functions lock the same mutex, so unregistering waits for a running giveBack.
 */
#include "Persister/Interface/MemoryHeldBesideTheWorld.h"

#include <mutex>

namespace
{
    // Held while the holder gives back, so that it is not unregistered and destroyed meanwhile.
    std::mutex registryMutex;
    _MemoryHeldBesideTheWorld* registeredHolder = nullptr;
}

void MemoryHeldBesideTheWorld::registerHolder(_MemoryHeldBesideTheWorld& holder)
{
    std::lock_guard lock(registryMutex);
    registeredHolder = &holder;
}

void MemoryHeldBesideTheWorld::unregisterHolder(_MemoryHeldBesideTheWorld& holder)
{
    std::lock_guard lock(registryMutex);
    // A holder that a later one has replaced must not clear the newer registration.
    if (registeredHolder == &holder) {
        registeredHolder = nullptr;
    }
}

std::optional<std::string> MemoryHeldBesideTheWorld::giveBack()
{
    std::lock_guard lock(registryMutex);
    if (!registeredHolder) {
        return std::nullopt;
    }
    // Runs under the lock, so giveBackForSave must not call back into these functions.
    return registeredHolder->giveBackForSave();
}
