/*
 * Keeps one flash per event id; update refreshes the set, and getVertices returns those still
 * young enough.
 */
#include "Rendering/Impl/DetonationFlashes.h"

void DetonationFlashes::update(std::vector<DetonationEventVertexData> const& events, int64_t nowNs)
{
    for (auto& [key, flash] : _flashes) {
        flash.seen = false;
    }
    for (auto const& event : events) {
        // Leaves an existing entry untouched, so repeated reports do not restart its age.
        auto [entry, inserted] = _flashes.try_emplace(event.id, Flash{{event.pos[0], event.pos[1]}, event.radius, nowNs, true});
        entry->second.seen = true;
    }
    // A flash still reported stays even when expired; otherwise the next update would insert it as
    // new and it would flash again.
    std::erase_if(_flashes, [&](auto const& entry) {
        auto const& flash = entry.second;
        return !flash.seen && static_cast<float>(nowNs - flash.firstSeen) > ForgetAfterNs;
    });
}

std::vector<DetonationFlashes::Vertex> DetonationFlashes::getVertices(int64_t nowNs) const
{
    std::vector<Vertex> result;
    for (auto const& [key, flash] : _flashes) {
        auto ageSeconds = static_cast<float>(nowNs - flash.firstSeen) / 1e9f;
        if (ageSeconds < LifetimeSeconds) {
            result.push_back({{flash.position.x, flash.position.y}, flash.radius, ageSeconds});
        }
    }
    return result;
}
