#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Network/NetworkResourceRawTO.h"

// Remembers across program runs which server resources the user has seen, so that the browser can mark
// the resources that are new since the last run. Main thread only.
class LastSessionBrowserData
{
public:
    void load();
    void markSeen(_NetworkResourceRawTO const& resource);
    bool isNew(_NetworkResourceRawTO const& resource) const;
    void save(std::vector<std::shared_ptr<_NetworkResourceRawTO>> const& resources);

private:
    bool _noPreviousSession = true;
    std::unordered_set<std::string> _previousKeys;
    std::unordered_set<std::string> _seenKeys;
};
