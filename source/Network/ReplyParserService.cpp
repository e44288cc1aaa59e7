#include "ReplyParserService.h"

#include <mutex>
#include <string>

namespace
{
    // The server sends texts of up to "YYYY-MM-DD hh:mm:ss" and more; only that much is shown and sorted.
    constexpr size_t TimestampLength = 19;

    std::map<int, int> parseLikesByType(boost::property_tree::ptree const& likesTree)
    {
        std::map<int, int> result;
        int index = 0;
        bool keysAreIndices = false;
        for (auto const& [key, entry] : likesTree) {
            if (key.empty()) {
                keysAreIndices = true;
            }
            auto emojiType = keysAreIndices ? index : std::stoi(key);
            auto count = std::stoi(entry.data());
            ++index;
            if (emojiType < 0) {
                continue;
            }
            result[emojiType] = count;
        }
        return result;
    }
}

ReplyParserService& ReplyParserService::get()
{
    static std::mutex creationMutex;
    std::lock_guard lock(creationMutex);
    static ReplyParserService instance;
    return instance;
}

std::vector<NetworkResourceRawTO> ReplyParserService::parseResourceList(boost::property_tree::ptree const& tree) const
{
    std::vector<NetworkResourceRawTO> result;
    for (auto const& [key, entry] : tree) {
        auto rawTO = std::make_shared<_NetworkResourceRawTO>();
        rawTO->id = entry.get<std::string>("id");
        rawTO->userName = entry.get<std::string>("userName");
        rawTO->resourceName = entry.get<std::string>("simulationName");
        rawTO->description = entry.get<std::string>("description");
        rawTO->width = entry.get<int>("width");
        rawTO->height = entry.get<int>("height");
        rawTO->particles = entry.get<int>("particles");
        rawTO->version = entry.get<std::string>("version");
        rawTO->timestamp = entry.get<std::string>("timestamp").substr(0, TimestampLength);
        rawTO->contentSize = std::stoll(entry.get<std::string>("contentSize"));
        rawTO->numLikesByEmojiType = parseLikesByType(entry.get_child("likesByType"));
        rawTO->numDownloads = entry.get<int>("numDownloads");
        rawTO->workspaceType = entry.get<int>("workspace");
        rawTO->resourceType = entry.get<int>("type");
        result.emplace_back(rawTO);
    }
    return result;
}

std::vector<UserTO> ReplyParserService::parseUserList(boost::property_tree::ptree const& tree) const
{
    std::vector<UserTO> result;
    for (auto const& [key, entry] : tree) {
        UserTO userTO;
        userTO.userName = entry.get<std::string>("userName");
        userTO.starsReceived = entry.get<int>("starsReceived");
        userTO.starsGiven = entry.get<int>("starsGiven");
        userTO.timestamp = entry.get<std::string>("timestamp");
        userTO.online = entry.get<bool>("online");
        userTO.lastDayOnline = entry.get<bool>("lastDayOnline");
        userTO.timeSpent = entry.get<int>("timeSpent");
        userTO.gpu = entry.get<std::string>("gpu");
        result.emplace_back(userTO);
    }
    return result;
}
