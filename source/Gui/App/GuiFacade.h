#pragma once

#include <memory>
#include <optional>
#include <string>

// The graphical program's single entry into its user interface: start-up, the main loop, shutdown and the
// save before an error ends the program.
class _GuiFacade
{
public:
    virtual ~_GuiFacade() = default;
    virtual void init() = 0;
    virtual void mainLoop() = 0;
    virtual void shutdown() = 0;
    // After an error ended the start-up or the main loop: saves what closing the window saves, as far as the
    // program got, and says where; empty when nothing was to save.
    virtual std::string saveBeforeEnding() = 0;
    // After the main loop: why the save on exit failed where nobody could be asked whether to end without the world
    // (a close signal); empty when there is nothing to tell.
    virtual std::optional<std::string> getExitSaveFailure() const = 0;
    // After the main loop: that the world is not saved, where a person chose to end without it after a failed save on
    // exit; empty otherwise.
    virtual std::optional<std::string> getExitWithoutSavingNotice() const = 0;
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
