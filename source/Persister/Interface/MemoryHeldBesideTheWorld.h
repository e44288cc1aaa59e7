#pragma once

#include <optional>
#include <string>

// Memory that a part of the program above the persister holds beside the world and makes again by itself when it needs
// it, such as the offscreen renderer of pictures. A save or an upload of the world that finds no memory has it given
// back after the engine's spare memory and before any copy of the world is given up for good. The persister's workers
// call it from their threads: the holder guards what it gives back against its own use of it.
class _MemoryHeldBesideTheWorld
{
public:
    virtual ~_MemoryHeldBesideTheWorld() = default;

    // Gives back what it holds and says what in words ("the picture renderer's memory"); nothing where it held nothing.
    virtual std::optional<std::string> giveBackForSave() = 0;
};

// The one holder of the process, registered for as long as it lives.
class MemoryHeldBesideTheWorld
{
public:
    static void registerHolder(_MemoryHeldBesideTheWorld& holder);
    // Waits for a give-back that runs, so that the holder may go once it returns.
    static void unregisterHolder(_MemoryHeldBesideTheWorld& holder);

    // What the registered holder gave back, in words; nothing where none is registered or it held nothing.
    static std::optional<std::string> giveBack();
};
