/*
 * Keeps where the running world came from: an origin that belongs to a server, a name in the
 * library and a local file, each of them optional. Creating and loading go through the long-work
 * controller; on success the end function sets the viewport and the origin back on the main
 * thread, and the caller's completion comes last. For the next program run the origin is stored in
 * the global settings under a key derived from the path of the autosave file.
 */
#include "SimulationOriginService.h"

#include <cstdio>
#include <utility>

#include "Base/GlobalSettings.h"
#include "Base/KivoException.h"
#include "Base/Resources.h"
#include "LongWorkController.h"
#include "Network/NetworkService.h"
#include "Persister/Library/LocalLibraryService.h"
#include "Viewport.h"

namespace
{
    // The standard 64-bit FNV-1a constants. The settings key depends on them: with other values,
    // origins saved earlier are no longer found.
    constexpr uint64_t FnvOffsetBasis = 14695981039346656037ull;
    constexpr uint64_t FnvPrime = 1099511628211ull;

    uint64_t fnv1a(std::string const& bytes)
    {
        auto hash = FnvOffsetBasis;
        for (auto byte : bytes) {
            // Without the cast a signed char from 0x80 on would be sign-extended and change the
            // upper bits of the hash as well.
            hash ^= static_cast<uint8_t>(byte);
            hash *= FnvPrime;
        }
        return hash;
    }

    // UTF-8 bytes on every platform, whereas path.string() depends on the system's encoding under
    // Windows.
    std::string toString(std::filesystem::path const& path)
    {
        auto text = path.u8string();
        return {text.begin(), text.end()};
    }
}

SimulationOriginService& SimulationOriginService::get()
{
    static SimulationOriginService instance;
    return instance;
}

void SimulationOriginService::startCreatingSimulation(SimulationSessionService::NewSimulationParameters const& parameters, LoadCompletion onDone)
{
    // The parameters are captured by value because the work starts in a later frame, when the
    // caller's object may be gone.
    LongWorkController::get().start(
        "Creating the world " + parameters.projectName + " ...",
        [parameters](LongWorkProgress&) { SimulationSessionService::get().createSimulation(parameters); },
        [this, worldSize = parameters.worldSize, onDone = std::move(onDone)](std::optional<std::string> const& error) {
            if (!error) {
                auto& viewport = Viewport::get();
                viewport.setCenterInWorldPos({static_cast<float>(worldSize.x) * 0.5f, static_cast<float>(worldSize.y) * 0.5f});
                viewport.setZoomFactor(4.0f);
                forgetOrigin();
                ++_changeCounter;
            }
            if (onDone) {
                onDone(error);
            }
        });
}

void SimulationOriginService::startLoadingSimulation(
    std::string const& whatIsDone,
    SimulationDesc description,
    std::optional<std::string> const& origin,
    std::optional<std::string> const& nameInLibrary,
    std::optional<std::filesystem::path> const& localFile,
    LoadCompletion onDone)
{
    // Read before the description is moved into the work below, as the end function needs both.
    auto center = description._center;
    auto zoom = description._zoom;
    LongWorkController::get().start(
        whatIsDone,
        // Mutable, so that the world moves into the engine and its flashback without another copy of its objects.
        [description = std::move(description)](LongWorkProgress&) mutable {
            if (auto error = SimulationSessionService::get().loadSimulation(std::move(description))) {
                // Turns the returned error into a failure of the work, so that the end function
                // gets an error and leaves origin and viewport alone.
                throw KivoException(*error);
            }
        },
        [this, center, zoom, origin, nameInLibrary, localFile, onDone = std::move(onDone)](std::optional<std::string> const& error) {
            // After a failed load the previous world runs on, seen as before.
            if (!error) {
                Viewport::get().setCenterInWorldPos(center);
                Viewport::get().setZoomFactor(zoom);
                _origin = origin;
                _nameInLibrary = nameInLibrary;
                _localFile = localFile;
            }
            ++_changeCounter;
            if (onDone) {
                onDone(error);
            }
        });
}

std::string SimulationOriginService::getExitOriginKeyBase()
{
    // Made absolute and normalised first, so that the key does not depend on how the path is
    // spelled. Different autosave files get separate entries.
    auto path = LocalLibraryService::get().normalizePath(std::filesystem::absolute(Resources::getAutosaveFile()));
    // 64 bits take at most 16 hexadecimal digits and the terminator, 17 characters.
    char hash[24];
    std::snprintf(hash, sizeof(hash), "%llX", static_cast<unsigned long long>(fnv1a(toString(path))));
    return std::string("services.new simulation.exit save origin.0x") + hash;
}

void SimulationOriginService::saveExitOrigin()
{
    auto base = getExitOriginKeyBase();
    auto& settings = GlobalSettings::get();
    // An absent value is written as empty text, so that none from an earlier exit stays behind;
    // loadExitOrigin reads empty as absent.
    settings.setString(base + ".origin", _origin.value_or(""));
    settings.setString(base + ".origin server", NetworkService::get().getServerAddress());
    settings.setString(base + ".name in library", _nameInLibrary.value_or(""));
    settings.setString(base + ".local file", _localFile ? toString(*_localFile) : "");
}

void SimulationOriginService::loadExitOrigin()
{
    auto base = getExitOriginKeyBase();
    auto& settings = GlobalSettings::get();
    auto origin = settings.getString(base + ".origin", "");
    auto originServer = settings.getString(base + ".origin server", "");
    // The origin is taken over only if the same server is set as at the exit. Library name and
    // local file do not depend on it.
    if (!origin.empty() && originServer == NetworkService::get().getServerAddress()) {
        _origin = origin;
    }
    if (auto name = settings.getString(base + ".name in library", ""); !name.empty()) {
        _nameInLibrary = name;
    }
    if (auto file = settings.getString(base + ".local file", ""); !file.empty()) {
        // The reverse of toString: the bytes are read as UTF-8 again.
        _localFile = std::filesystem::path(std::u8string(file.begin(), file.end()));
    }
}

void SimulationOriginService::forgetOrigin()
{
    _origin.reset();
    _nameInLibrary.reset();
    _localFile.reset();
}
