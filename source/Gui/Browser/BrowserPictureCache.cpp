/*
 * Loads preview pictures on demand and keeps them as textures in two maps, one for server
 * resources by id and one for local files by id and timestamp. requestPictures sends missing
 * server ids off as a task and queues missing local files; process then runs the task callbacks
 * and works through part of the queue. An entry is stored even when no picture could be had, which
 * keeps the same resource from being requested again and again. Textures are freed explicitly
 * wherever an entry is dropped.
 */
#include "BrowserPictureCache.h"

#include "Base/LoggingService.h"
#include "Persister/Library/LocalLibraryService.h"
#include "Rendering/Interface/RenderingFacade.h"

#include "BrowserWorkspace.h"

namespace
{
    size_t constexpr MaxPicturesPerServerRequest = 32;
    int constexpr MaxLocalPicturesPerFrame = 2;

    // Goes through u8string because a path made from a plain std::string is read in the native
    // narrow encoding, which need not be UTF-8 on Windows.
    std::filesystem::path toPath(std::string const& utf8Path)
    {
        return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
    }

    std::filesystem::file_time_type readLastWriteTime(std::filesystem::path const& path)
    {
        // The overload with an error code does not throw for a missing file; min() then stands for
        // "no time available".
        std::error_code error;
        auto result = std::filesystem::last_write_time(path, error);
        return error ? std::filesystem::file_time_type::min() : result;
    }

    void deleteTexture(BrowserPicture const& picture)
    {
        if (picture) {
            RenderingFacade::get()->deleteTextureData(*picture);
        }
    }
}

BrowserPictureCache _BrowserPictureCache::create()
{
    return BrowserPictureCache(new _BrowserPictureCache());
}

_BrowserPictureCache::_BrowserPictureCache()
    : _taskProcessor(_TaskProcessor::createTaskProcessor(getPersisterFacade()))
{}

void _BrowserPictureCache::requestPictures(std::vector<NetworkResourceRawTO> const& rawTOs)
{
    std::vector<std::string> serverIds;
    for (auto const& rawTO : rawTOs) {
        if (!isLocalWorkspaceType(rawTO->workspaceType)) {
            // Ids beyond the limit are passed over and stay absent, so a later call collects them
            // again. Of 70 missing pictures, 32, 32 and 6 are fetched in turn.
            if (!_serverPictures.contains(rawTO->id) && serverIds.size() < MaxPicturesPerServerRequest) {
                serverIds.emplace_back(rawTO->id);
            }
            continue;
        }
        auto key = getLocalPictureKey(rawTO);
        // The insertion fails for a key that is already waiting, so calls in every frame queue a
        // file once.
        if (!_localPictures.contains(key) && _pendingLocalKeys.insert(key).second) {
            _localRequests.emplace_back(LocalPictureRequest{key, toPath(rawTO->id)});
        }
    }
    // While a batch is under way its ids are still absent from the map and would otherwise be
    // requested a second time.
    if (!serverIds.empty() && !_taskProcessor->pendingTasks()) {
        requestFromServer(serverIds);
    }
}

// A null pointer means not loaded yet, whereas a pointer to an empty optional means that there is
// no preview.
BrowserPicture const* _BrowserPictureCache::getPicture(NetworkResourceRawTO const& rawTO) const
{
    if (isLocalWorkspaceType(rawTO->workspaceType)) {
        auto found = _localPictures.find(getLocalPictureKey(rawTO));
        return found != _localPictures.end() ? &found->second.picture : nullptr;
    }
    auto found = _serverPictures.find(rawTO->id);
    return found != _serverPictures.end() ? &found->second : nullptr;
}

void _BrowserPictureCache::removePicture(std::string const& resourceId)
{
    auto found = _serverPictures.find(resourceId);
    if (found != _serverPictures.end()) {
        deleteTexture(found->second);
        _serverPictures.erase(found);
    }
}

void _BrowserPictureCache::syncLocalPictures(std::vector<NetworkResourceRawTO> const& localRawTOs)
{
    std::unordered_set<std::string> keys;
    for (auto const& rawTO : localRawTOs) {
        keys.insert(getLocalPictureKey(rawTO));
    }
    // Queue and key set are filtered by the same keys, so that they go on matching each other.
    std::erase_if(_localRequests, [&](auto const& request) { return !keys.contains(request.key); });
    std::erase_if(_pendingLocalKeys, [&](auto const& key) { return !keys.contains(key); });

    // Entries without a picture are dropped at every change, so that a picture file written later is found.
    std::erase_if(_localPictures, [&](auto const& keyAndEntry) {
        auto const& [key, entry] = keyAndEntry;
        // The check against min() is needed because two failed reads of the time would compare as
        // equal and keep the picture of a deleted file.
        auto keep = entry.picture && keys.contains(key) && readLastWriteTime(entry.picturePath) == entry.lastWriteTime
            && entry.lastWriteTime != std::filesystem::file_time_type::min();
        if (!keep) {
            deleteTexture(entry.picture);
        }
        return !keep;
    });
}

void _BrowserPictureCache::process()
{
    _taskProcessor->process();
    for (int i = 0; i < MaxLocalPicturesPerFrame && !_localRequests.empty(); ++i) {
        auto request = _localRequests.front();
        _localRequests.pop_front();
        // Removed together with the queue entry; a key left behind would block later requests for
        // that file.
        _pendingLocalKeys.erase(request.key);
        loadLocalPicture(request);
    }
}

void _BrowserPictureCache::requestFromServer(std::vector<std::string> const& resourceIds)
{
    _taskProcessor->executeTask(
        [resourceIds](SenderId const& senderId) {
            return getPersisterFacade()->scheduleGetSimulationPictures(RequestSender{senderId, true, true}, GetSimulationPicturesRequestData{resourceIds});
        },
        [this, resourceIds](PersisterRequestId const& requestId) {
            auto result = getPersisterFacade()->fetchGetSimulationPicturesData(requestId);
            for (auto const& id : resourceIds) {
                auto found = result.picturesByResourceId.find(id);
                // Ids that the answer lacks, or has with empty data, get an empty entry too.
                _serverPictures[id] = found != result.picturesByResourceId.end() && !found->second.empty() ? decodePicture(found->second, id) : std::nullopt;
            }
        },
        [this, resourceIds](std::vector<PersisterErrorInfo> const&) {
            for (auto const& id : resourceIds) {
                // After a failure the ids count as having no preview until removePicture drops
                // them, instead of being requested anew in each frame.
                _serverPictures[id] = std::nullopt;
            }
        });
}

void _BrowserPictureCache::loadLocalPicture(LocalPictureRequest const& request)
{
    auto& library = LocalLibraryService::get();
    LocalPictureEntry entry;
    entry.picturePath = library.getPicturePath(request.resourcePath);
    // Read before the picture itself: if the file is rewritten in between, the older time is
    // stored and the next sync notices the difference.
    entry.lastWriteTime = readLastWriteTime(entry.picturePath);
    auto encodedPicture = library.loadPicture(request.resourcePath);
    if (encodedPicture && !encodedPicture->empty()) {
        entry.picture = decodePicture(*encodedPicture, request.key);
    }
    auto& stored = _localPictures[request.key];
    deleteTexture(stored.picture);
    stored = entry;
}

BrowserPicture _BrowserPictureCache::decodePicture(std::string const& encodedPicture, std::string const& name)
{
    try {
        return RenderingFacade::get()->loadTextureFromMemory(encodedPicture);
    } catch (std::exception const& error) {
        LoggingService::get()->log(LogPriority::Important, "browser: preview picture of simulation " + name + " could not be decoded: " + error.what());
        return std::nullopt;
    }
}

std::string _BrowserPictureCache::getLocalPictureKey(NetworkResourceRawTO const& rawTO)
{
    // The timestamp makes a file that was saved again a new key, so its old picture is not found
    // for it.
    return rawTO->id + "|" + rawTO->timestamp;
}
