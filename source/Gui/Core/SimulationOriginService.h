#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Data/Description/SimulationDesc.h"
#include "Engine/Interface/SimulationSessionService.h"

// Creates or loads the running simulation for the windows and remembers where it came from: the server
// resource, its name in the local library and the local file. The origin survives the save on exit under
// settings keys that depend on the installation's autosave file.
class SimulationOriginService
{
public:
    static SimulationOriginService& get();

    using LoadCompletion = std::function<void(std::optional<std::string> const& error)>;

    // Replaces the world by an empty one as long work: once it has ended, the view is centred on the new world at
    // zoom 4 and the origin forgotten, then onDone hears the error, empty on success; after an error the previous
    // world runs on.
    void startCreatingSimulation(SimulationSessionService::NewSimulationParameters const& parameters, LoadCompletion onDone);

    // Loads the world as long work (LongWorkController), so that the window goes on drawing while the engine builds
    // a large world: once it has ended, a successful load centres the view as the description says and takes the
    // given origin, and then onDone hears the error, empty on success. After a failed load the previous world runs
    // on, seen as before and with its origin. Behind other long work it waits its turn.
    void startLoadingSimulation(
        std::string const& whatIsDone,
        SimulationDesc description,
        std::optional<std::string> const& origin,
        std::optional<std::string> const& nameInLibrary,
        std::optional<std::filesystem::path> const& localFile,
        LoadCompletion onDone);

    std::optional<std::string> const& getOrigin() const { return _origin; }
    void setOrigin(std::optional<std::string> const& value) { _origin = value; }
    std::optional<std::string> const& getNameInLibrary() const { return _nameInLibrary; }
    void setNameInLibrary(std::optional<std::string> const& value) { _nameInLibrary = value; }
    std::optional<std::filesystem::path> const& getLocalFile() const { return _localFile; }
    void setLocalFile(std::optional<std::filesystem::path> const& value) { _localFile = value; }
    // Counts every create and load, successful or not, so that observers notice a replaced simulation.
    int getChangeCounter() const { return _changeCounter; }

    void saveExitOrigin();
    // The server origin is restored only when the server address is still the one it was stored with.
    void loadExitOrigin();

    // "services.new simulation.exit save origin.0x<FNV-1a hash of the autosave file's absolute path>"
    static std::string getExitOriginKeyBase();

private:
    void forgetOrigin();

    std::optional<std::string> _origin;
    std::optional<std::string> _nameInLibrary;
    std::optional<std::filesystem::path> _localFile;
    int32_t _changeCounter = 0;
};
