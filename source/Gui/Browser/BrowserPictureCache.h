#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Network/NetworkResourceRawTO.h"
#include "Persister/Interface/TaskProcessor.h"
#include "Rendering/Interface/TextureService.h"

// A picture entry: absent while loading, empty when there is no preview, else the texture to draw.
using BrowserPicture = std::optional<TextureData>;

class _BrowserPictureCache;
using BrowserPictureCache = std::shared_ptr<_BrowserPictureCache>;

// The preview pictures of the resources the browser shows, as textures. Server pictures come in batches of
// up to 32 through the persister, one batch at a time; local ones are read from the picture file beside each
// file, two per frame, so that a large folder does not stall a frame. Main thread only; owns its textures.
class _BrowserPictureCache
{
public:
    static BrowserPictureCache create();

    // Called every frame with the resources about to be drawn.
    void requestPictures(std::vector<NetworkResourceRawTO> const& rawTOs);
    // Valid until the next process, removePicture or syncLocalPictures; null while not loaded.
    BrowserPicture const* getPicture(NetworkResourceRawTO const& rawTO) const;
    // After a replace on the server, so that the new picture is fetched.
    void removePicture(std::string const& resourceId);
    // With all local resources after the local library changed: drops pictures of files that are gone, were
    // saved again or whose picture file changed.
    void syncLocalPictures(std::vector<NetworkResourceRawTO> const& localRawTOs);
    void process();

private:
    _BrowserPictureCache();

    struct LocalPictureEntry
    {
        BrowserPicture picture;
        std::filesystem::path picturePath;
        std::filesystem::file_time_type lastWriteTime;  // of the picture file when it was read
    };
    struct LocalPictureRequest
    {
        std::string key;
        std::filesystem::path resourcePath;
    };

    void requestFromServer(std::vector<std::string> const& resourceIds);
    void loadLocalPicture(LocalPictureRequest const& request);
    static BrowserPicture decodePicture(std::string const& encodedPicture, std::string const& name);
    static std::string getLocalPictureKey(NetworkResourceRawTO const& rawTO);

    TaskProcessor _taskProcessor;
    std::unordered_map<std::string, BrowserPicture> _serverPictures;
    std::unordered_map<std::string, LocalPictureEntry> _localPictures;
    std::deque<LocalPictureRequest> _localRequests;
    std::unordered_set<std::string> _pendingLocalKeys;  // exactly the keys in _localRequests
};
