/*
 * Keeps a map of grown contents and a list of its keys in step: both are emptied when the session
 * id differs from the remembered one, and reads and inserts check that first.
 */
#include "PhenotypeCache.h"

#include "Engine/Interface/SimulationFacade.h"

void PhenotypeCache::insert(PreviewGenome const& key, ContentDesc const& content)
{
    dropEntriesOfReplacedWorld();
    if (content._creatures.empty() || content._objects.empty()) {
        return;
    }
    if (_entries.size() >= MaxEntries && !_insertionOrder.empty()) {
        _entries.erase(_insertionOrder.front());
        _insertionOrder.pop_front();
    }
    auto [position, inserted] = _entries.insert_or_assign(key, content);
    // Queuing a key just once keeps the front of the list a key the map still holds.
    if (inserted) {
        _insertionOrder.push_back(key);
    }
}

PhenotypeCacheEntries const& PhenotypeCache::getEntries()
{
    dropEntriesOfReplacedWorld();
    return _entries;
}

void PhenotypeCache::dropEntriesOfReplacedWorld()
{
    auto const sessionId = SimulationFacade::get()->getSessionId();
    if (_sessionId != sessionId) {
        _entries.clear();
        _insertionOrder.clear();
        _sessionId = sessionId;
    }
}
