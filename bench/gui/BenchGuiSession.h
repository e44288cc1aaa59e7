#pragma once

#include <filesystem>
#include <memory>
#include <string>

class _FileLogger;
class _GuiFacadeImpl;

// The real start-up of kivo in a private working folder, with the given world as the autosave, no server, no
// frame-rate limit and no save on exit; interop is switched on or off as kivo's "--no-interop" does it. The
// constructor returns once the operating screen is reached. finish ends the main loop as the program does,
// shuts the interface down and removes the folder.
class BenchGuiSession
{
public:
    BenchGuiSession(std::filesystem::path const& world, std::string const& folderPrefix, bool interop);

    std::filesystem::path const& getFolder() const { return _folder; }
    void finish();

private:
    std::filesystem::path _folder;
    std::shared_ptr<_FileLogger> _fileLogger;
    std::shared_ptr<_GuiFacadeImpl> _gui;
};
