#pragma once

#include <vector>

#include "MainLoopEntity.h"

// The entities of the graphical program in registration order. Entities are process-wide singletons: the
// registry never owns them. Filled during the start-up only, so the list never changes while it is walked.
class MainLoopEntityRegistry
{
public:
    static MainLoopEntityRegistry& get();

    // Inits the entity before appending it, so that entities registered by that init end up in front of it.
    void add(MainLoopEntity* entity);

    // Both walk from the last registered entity to the first.
    void processAll();
    void shutdownAll();

private:
    std::vector<MainLoopEntity*> _entities;
};
