#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Base/Vector2D.h"
#include "Engine/Interface/GeometryVertexData.h"

// The engine reports a detonation only in the time steps in which it happens; the flashes remember each one by
// the id of its detonator so that its flash lasts a fixed span of real time, whatever the simulation speed.
// Rendering thread only.
class DetonationFlashes
{
public:
    static constexpr float LifetimeSeconds = 0.1f;
    static constexpr float ForgetAfterNs = 1e8f;  // an event no longer reported is dropped this long after its first sighting

    struct Flash
    {
        RealVector2D position;
        float radius = 0;
        int64_t firstSeen = 0;  // steady clock, nanoseconds
        bool seen = false;
    };

    // One per flash younger than the lifetime; 16 bytes, read with the Detonation vertex layout.
    struct Vertex
    {
        float pos[2];
        float radius;
        float ageSeconds;
    };

    // A key seen again keeps its first sighting, position and radius.
    void update(std::vector<DetonationEventVertexData> const& events, int64_t nowNs);
    std::vector<Vertex> getVertices(int64_t nowNs) const;

    size_t getNumFlashes() const { return _flashes.size(); }

private:
    std::unordered_map<uint64_t, Flash> _flashes;
};
static_assert(sizeof(DetonationFlashes::Vertex) == 16);
