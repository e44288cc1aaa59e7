#pragma once

#include <memory>

// The graphical program's single entry into its user interface: start-up, the main loop, shutdown.
class _GuiFacade
{
public:
    virtual ~_GuiFacade() = default;
    virtual void init() = 0;
    virtual void mainLoop() = 0;
    virtual void shutdown() = 0;
};
using GuiFacadePtr = std::shared_ptr<_GuiFacade>;

// The process-wide facade instance, set once at program start.
class GuiFacade
{
public:
    static void setInstance(GuiFacadePtr const& instance) { holder() = instance; }
    static GuiFacadePtr get() { return holder(); }

private:
    static GuiFacadePtr& holder()
    {
        static GuiFacadePtr instance;
        return instance;
    }
};
