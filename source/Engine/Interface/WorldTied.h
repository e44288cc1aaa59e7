#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "Engine/Interface/SimulationFacade.h"

// Something kept about the world that is there (an undo, a tool's work in progress, a drag's start): it is read only
// while that world stays. Any replacement of the world (a load, a new simulation, a resize, a flashback or a step back,
// a whole-world edit, a refused replacement that brought the world back) changes the facade's world id, and from then
// on the value is gone. Single-threaded like its owner.
template <typename T>
class WorldTied
{
public:
    void set(T value)
    {
        _value = std::move(value);
        _worldId = SimulationFacade::get()->getWorldId();
    }
    void reset() { _value.reset(); }

    // The value while its world is there; otherwise it is dropped and nullptr is returned.
    T* get()
    {
        if (isOfReplacedWorld()) {
            _value.reset();
        }
        return _value ? &*_value : nullptr;
    }
    T const* get() const { return _value && !isOfReplacedWorld() ? &*_value : nullptr; }
    // The value of the world that is there, begun anew where there was none or it was of a replaced world.
    T& provide()
    {
        if (!get()) {
            set(T());
        }
        return *_value;
    }

    // Kept for a world that has been replaced since: the owner may say why it can no longer use it.
    bool isOfReplacedWorld() const { return _value && _worldId != SimulationFacade::get()->getWorldId(); }

private:
    std::optional<T> _value;
    uint32_t _worldId = 0;
};
