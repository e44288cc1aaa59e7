#include "ReplyParserService.h"

#include <charconv>
#include <mutex>
#include <stdexcept>
#include <string>

#include "Base/StringHelper.h"

namespace
{
    // The server sends texts of up to "YYYY-MM-DD hh:mm:ss" and more; only that much is shown and sorted.
    constexpr size_t TimestampLength = 19;
    // A value of the server may be of any length; a message quotes its start.
    constexpr uint64_t MaxQuotedValueBytes = 40;

    // Built in steps: "'" + a temporary string makes GCC 12 report a false -Wrestrict overlap.
    std::string quote(std::string const& text)
    {
        std::string result = "'";
        result += StringHelper::truncate(text, MaxQuotedValueBytes, 1);
        result += "'";
        return result;
    }

    // Reads the fields of one entry of the list in words that name the field, the value and the entry; the
    // property tree's own texts ("No such node (width)", "conversion of data to type "i" failed") name neither.
    // Every number is the whole text of its value, so that "12abc" is no count of 12.
    class EntryReader
    {
    public:
        EntryReader(boost::property_tree::ptree const& entry, size_t index)
            : _entry(entry)
            , _index(index)
        {}

        std::string getText(std::string const& key) const { return getChild(key).data(); }

        boost::property_tree::ptree const& getChild(std::string const& key) const
        {
            auto child = _entry.get_child_optional(key);
            if (!child) {
                fail("no " + quote(key));
            }
            return *child;
        }

        // Sizes and counts below zero have no meaning; shown or added up they would read as garbage.
        template <typename Value>
        Value getCount(std::string const& key) const
        {
            return refuseNegative(getNumber<Value>(key), key);
        }

        template <typename Value>
        Value getNumber(std::string const& key) const
        {
            return toNumber<Value>(getText(key), quote(key));
        }

        template <typename Value>
        Value toNumber(std::string const& text, std::string const& what) const
        {
            Value result = 0;
            auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
            if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
                fail(quote(text) + " as " + what + ", which is no whole number of its range");
            }
            return result;
        }

        template <typename Value>
        Value refuseNegative(Value value, std::string const& key) const
        {
            if (value < 0) {
                fail("a negative " + quote(key) + " (" + std::to_string(value) + ")");
            }
            return value;
        }

    private:
        [[noreturn]] void fail(std::string const& what) const
        {
            auto id = _entry.get_optional<std::string>("id");
            auto subject = id ? "the resource with id " + quote(*id) : "its entry " + std::to_string(_index + 1);
            throw std::runtime_error("the resource list gives " + subject + " " + what);
        }

        boost::property_tree::ptree const& _entry;
        size_t _index;
    };

    std::map<int, int> parseLikesByType(EntryReader const& reader)
    {
        std::map<int, int> result;
        int index = 0;
        bool keysAreIndices = false;
        for (auto const& [key, entry] : reader.getChild("likesByType")) {
            if (key.empty()) {
                keysAreIndices = true;
            }
            auto emojiType = keysAreIndices ? index : reader.toNumber<int>(key, "a reaction type of 'likesByType'");
            auto count = reader.toNumber<int>(entry.data(), "a count of 'likesByType'");
            ++index;
            if (emojiType < 0) {
                continue;
            }
            result[emojiType] = reader.refuseNegative(count, "likesByType");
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
    JsonTreeReader::readArray(reply, budget, [&](boost::property_tree::ptree const& entry) { result.emplace_back(parseResource(entry, result.size())); });
    return result;
}

NetworkResourceRawTO ReplyParserService::parseResource(boost::property_tree::ptree const& entry, size_t index) const
{
    EntryReader reader(entry, index);
    auto rawTO = std::make_shared<_NetworkResourceRawTO>();
    rawTO->id = reader.getText("id");
    rawTO->userName = reader.getText("userName");
    rawTO->resourceName = reader.getText("simulationName");
    rawTO->description = reader.getText("description");
    rawTO->width = reader.getCount<int>("width");
    rawTO->height = reader.getCount<int>("height");
    rawTO->particles = reader.getCount<int>("particles");
    rawTO->version = reader.getText("version");
    rawTO->timestamp = reader.getText("timestamp").substr(0, TimestampLength);
    rawTO->contentSize = reader.getCount<int64_t>("contentSize");
    rawTO->numLikesByEmojiType = parseLikesByType(reader);
    rawTO->numDownloads = reader.getCount<int>("numDownloads");
    rawTO->workspaceType = reader.getNumber<int>("workspace");
    rawTO->resourceType = reader.getNumber<int>("type");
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
