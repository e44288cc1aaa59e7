#include "LastSessionBrowserData.h"

#include <chrono>

#include "Base/GlobalSettings.h"
#include "Base/StringHelper.h"

namespace
{
    auto constexpr SeenResourcesKey = "windows.browser.last session.simulation ids";

    // A changed resource gets a new timestamp and therefore a new key.
    std::string toKey(_NetworkResourceRawTO const& resource)
    {
        return resource.id + "/" + resource.timestamp;
    }
}

void LastSessionBrowserData::load()
{
    // An empty stored list reads back as one empty text; no key is empty.
    auto storedKeys = GlobalSettings::get().getStringVector(SeenResourcesKey, {});
    _previousKeys.clear();
    for (auto const& key : storedKeys) {
        if (!key.empty()) {
            _previousKeys.insert(key);
        }
    }
    _noPreviousSession = _previousKeys.empty();
}

void LastSessionBrowserData::markSeen(_NetworkResourceRawTO const& resource)
{
    _seenKeys.insert(toKey(resource));
}

bool LastSessionBrowserData::isNew(_NetworkResourceRawTO const& resource) const
{
    if (!_noPreviousSession && !_previousKeys.contains(toKey(resource))) {
        return true;
    }
    // Both texts have the form "YYYY-MM-DD hh:mm:ss" in UTC, so the text order is the time order.
    auto oldestNewTimestamp = StringHelper::formatUtcTimestamp(std::chrono::system_clock::now() - std::chrono::hours(72));
    return resource.timestamp >= oldestNewTimestamp;
}

void LastSessionBrowserData::save(std::vector<std::shared_ptr<_NetworkResourceRawTO>> const& resources)
{
    if (_noPreviousSession) {
        for (auto const& resource : resources) {
            _seenKeys.insert(toKey(*resource));
        }
    }
    _previousKeys.insert(_seenKeys.begin(), _seenKeys.end());
    GlobalSettings::get().setStringVector(SeenResourcesKey, std::vector<std::string>(_previousKeys.begin(), _previousKeys.end()));
}
