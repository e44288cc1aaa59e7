#pragma once

#include <memory>

// A user of the simulation facade on threads of its own (the persister's workers). The session service stops
// it before the running simulation is replaced and starts it again afterwards, so that no such thread works on
// a closed simulation. Declared here so that the engine knows its users only through this interface.
class _BackgroundFacadeUser
{
public:
    virtual ~_BackgroundFacadeUser() = default;

    virtual void shutdown() = 0;
    virtual void restart() = 0;
};
using BackgroundFacadeUser = std::shared_ptr<_BackgroundFacadeUser>;
