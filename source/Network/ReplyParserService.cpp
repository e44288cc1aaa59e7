#include "ReplyParserService.h"

#include <mutex>
#include <stdexcept>
#include <string>

namespace
{
    // The server sends texts of up to "YYYY-MM-DD hh:mm:ss" and more; only that much is shown and sorted.
    constexpr size_t TimestampLength = 19;

    // Sizes and counts below zero have no meaning; shown or added up they would read as garbage.
    template <typename Value>
    Value refuseNegative(Value value, std::string const& key, std::string const& resourceId)
    {
        if (value < 0) {
            throw std::runtime_error(
                "the resource list holds a negative '" + key + "' (" + std::to_string(value) + ") for the resource with id '" + resourceId + "'");
        }
        return value;
    }

    std::map<int, int> parseLikesByType(boost::property_tree::ptree const& likesTree, std::string const& resourceId)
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
            result[emojiType] = refuseNegative(count, "likesByType", resourceId);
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

std::vector<NetworkResourceRawTO> ReplyParserService::parseResourceList(std::string const& reply, JsonTextBudget const& budget) const
{
    std::vector<NetworkResourceRawTO> result;
    JsonTreeReader::readArray(reply, budget, [&](boost::property_tree::ptree const& entry) { result.emplace_back(parseResource(entry)); });
    return result;
}

NetworkResourceRawTO ReplyParserService::parseResource(boost::property_tree::ptree const& entry) const
{
    auto rawTO = std::make_shared<_NetworkResourceRawTO>();
    rawTO->id = entry.get<std::string>("id");
    rawTO->userName = entry.get<std::string>("userName");
    rawTO->resourceName = entry.get<std::string>("simulationName");
    rawTO->description = entry.get<std::string>("description");
    rawTO->width = refuseNegative(entry.get<int>("width"), "width", rawTO->id);
    rawTO->height = refuseNegative(entry.get<int>("height"), "height", rawTO->id);
    rawTO->particles = refuseNegative(entry.get<int>("particles"), "particles", rawTO->id);
    rawTO->version = entry.get<std::string>("version");
    rawTO->timestamp = entry.get<std::string>("timestamp").substr(0, TimestampLength);
    rawTO->contentSize = refuseNegative(std::stoll(entry.get<std::string>("contentSize")), "contentSize", rawTO->id);
    rawTO->numLikesByEmojiType = parseLikesByType(entry.get_child("likesByType"), rawTO->id);
    rawTO->numDownloads = refuseNegative(entry.get<int>("numDownloads"), "numDownloads", rawTO->id);
    rawTO->workspaceType = entry.get<int>("workspace");
    rawTO->resourceType = entry.get<int>("type");
    return rawTO;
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
