#include "ReplyParserService.h"

#include <charconv>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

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
        // listName: "resource list", "user list"; entries are named by the field nameKey, e.g. "the resource with id
        // 'x'" (subjectName "resource with id"), or by their place where they lack it.
        EntryReader(
            boost::property_tree::ptree const& entry,
            size_t index,
            std::string listName = "resource list",
            std::string nameKey = "id",
            std::string subjectName = "resource with id")
            : _entry(entry)
            , _index(index)
            , _listName(std::move(listName))
            , _nameKey(std::move(nameKey))
            , _subjectName(std::move(subjectName))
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

        // true or false, as the server writes its flags, or 1 or 0.
        bool getFlag(std::string const& key) const
        {
            auto text = getText(key);
            if (text != "true" && text != "false" && text != "1" && text != "0") {
                fail(quote(text) + " as " + quote(key) + ", which is neither true nor false");
            }
            return text == "true" || text == "1";
        }

    private:
        [[noreturn]] void fail(std::string const& what) const
        {
            auto name = _entry.get_optional<std::string>(_nameKey);
            auto subject = name ? "the " + _subjectName + " " + quote(*name) : "its entry " + std::to_string(_index + 1);
            throw std::runtime_error("the " + _listName + " gives " + subject + " " + what);
        }

        boost::property_tree::ptree const& _entry;
        size_t _index;
        std::string _listName;
        std::string _nameKey;
        std::string _subjectName;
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
        EntryReader reader(entry, result.size(), "user list", "userName", "user");
        UserTO userTO;
        userTO.userName = reader.getText("userName");
        userTO.starsReceived = reader.getNumber<int>("starsReceived");
        userTO.starsGiven = reader.getNumber<int>("starsGiven");
        userTO.timestamp = reader.getText("timestamp");
        userTO.online = reader.getFlag("online");
        userTO.lastDayOnline = reader.getFlag("lastDayOnline");
        userTO.timeSpent = reader.getNumber<int>("timeSpent");
        userTO.gpu = reader.getText("gpu");
        result.emplace_back(userTO);
    }
    return result;
}

std::map<std::string, int> ReplyParserService::parseReactionList(boost::property_tree::ptree const& tree) const
{
    std::map<std::string, int> result;
    size_t index = 0;
    for (auto const& [key, entry] : tree) {
        EntryReader reader(entry, index++, "list of reactions", "id", "resource with id");
        auto const reactionType = reader.getNumber<int>("likeType");
        result.emplace(reader.getText("id"), reactionType);
    }
    return result;
}

std::set<std::string> ReplyParserService::parseReactingUserList(boost::property_tree::ptree const& tree) const
{
    std::set<std::string> result;
    size_t index = 0;
    for (auto const& [key, entry] : tree) {
        EntryReader reader(entry, index++, "list of reacting users", "userName", "user");
        result.insert(reader.getText("userName"));
    }
    return result;
}
