/*
 * Entities are initialised as they are added, then processed and shut down in reverse order, so an
 * entity comes before those that stood in the list ahead of it.
 */
#include "MainLoopEntityRegistry.h"

MainLoopEntityRegistry& MainLoopEntityRegistry::get()
{
    static MainLoopEntityRegistry instance;
    return instance;
}

void MainLoopEntityRegistry::add(MainLoopEntity* entity)
{
    entity->init();
    _entities.emplace_back(entity);
}

void MainLoopEntityRegistry::processAll()
{
    for (auto it = _entities.rbegin(); it != _entities.rend(); ++it) {
        (*it)->process();
    }
}

void MainLoopEntityRegistry::shutdownAll()
{
    for (auto it = _entities.rbegin(); it != _entities.rend(); ++it) {
        (*it)->shutdown();
    }
}
