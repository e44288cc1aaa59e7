#pragma once

#include <string>

#include "Base/KivoException.h"

// The one implementation of a GUI area's interface, registered at start-up before any window, dialog or
// controller is initialised (registerGuiAreas), so that libraries below the area in the library order can call
// it. Asking for an area that was never registered is a programming error and throws, naming the area. Main
// thread only.
template <typename Interface>
class AreaInstance
{
public:
    static void setInstance(Interface* instance) { holder() = instance; }

    static Interface& get()
    {
        if (!holder()) {
            throw KivoException(std::string("The ") + Interface::AreaName + " is not registered.");
        }
        return *holder();
    }

private:
    static Interface*& holder()
    {
        static Interface* instance = nullptr;
        return instance;
    }
};
