/*
 * Fetches resource lists, pictures, users, reactions and simulator counts from the server, and
 * sends reactions and activity reports to it. An operation builds a client and its parameters,
 * lets executeRequest return a successful reply or throw, and parses the body into the caller's
 * result. Lists are JSON read within a fixed budget, while pictures come in a binary format with a
 * reader of its own. Queries are marked ChangesNothing and may therefore be repeated freely;
 * toggling a reaction and reporting activity are marked ChangesServer. The login and
 * _reactedWithoutAccount together decide how reactions are asked for.
 */
#include "NetworkService.h"

#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

#include <boost/property_tree/ptree.hpp>
#include <httplib.h>

#include "Base/Const.h"
#include "Base/JsonTreeReader.h"
#include "Base/StringHelper.h"
#include "Base/VersionCheckService.h"

#include "Base/GlobalSettings.h"
#include "NetworkRequestFunctions.h"

#include "NetworkReplyError.h"
#include "NetworkSettingsKeys.h"
#include "ReplyParserService.h"
#include "ResourceNameParts.h"
#include "ServerReplyLimits.h"

using namespace NetworkRequestFunctions;

namespace
{
    // Needs no status check, since executeRequest returns success replies only. An exception while
    // reading passes on to the calling operation, whose catch block turns it into a failure
    // result.
    boost::property_tree::ptree readJson(httplib::Result const& reply)
    {
        return JsonTreeReader::read(reply->body, ServerReplyLimits::JsonReplyBudget);
    }

    // Reads the binary picture reply: little-endian uint32 lengths in front of every id and picture.
    class PictureReplyReader
    {
    public:
        // Keeps a reference instead of a copy, so the body must outlive the reader and must not be
        // a temporary.
        explicit PictureReplyReader(std::string const& body)
            : _body(body)
        {}

        std::optional<uint32_t> readUInt32()
        {
            // _position never passes the end of the body, so this subtraction cannot wrap around.
            // On failure the position stays where it was.
            if (_body.size() - _position < 4) {
                return std::nullopt;
            }
            uint32_t result = 0;
            // Starts with the last byte, the most significant one. The bytes 2C 01 00 00 give 0,
            // 0, 1 and finally (1 << 8) | 0x2C = 300. Without the cast, a byte from 0x80 upwards
            // could be negative as a char and would set all higher bits.
            for (int i = 3; i >= 0; --i) {
                result = (result << 8) | static_cast<unsigned char>(_body[_position + i]);
            }
            _position += 4;
            return result;
        }

        std::optional<std::string> readString()
        {
            auto length = readUInt32();
            // Checked before substr, which would silently return a shorter string for a length
            // beyond the end. A length equal to the remaining bytes is valid, and a length of 0
            // gives an empty string, which is not the same as no string.
            if (!length || _body.size() - _position < *length) {
                return std::nullopt;
            }
            auto result = _body.substr(_position, *length);
            _position += *length;
            return result;
        }

    private:
        std::string const& _body;
        size_t _position = 0;
    };

    // A list may hold many entries of the same oddity; a few examples say what happens to them.
    constexpr size_t MaxLoggedExamples = 5;
    // A version text of the server may be of any length; the log quotes its start.
    constexpr uint64_t MaxLoggedVersionBytes = 40;

    // One line per entry that `describe` has a text for, up to the few examples, and the count of the rest.
    std::vector<std::string> describeOddEntries(
        std::vector<NetworkResourceRawTO> const& rawTOs,
        std::function<std::optional<std::string>(_NetworkResourceRawTO const&)> const& describe,
        std::function<std::string(std::string const& moreResources)> const& describeRest)
    {
        std::vector<std::string> result;
        size_t numOdd = 0;
        for (auto const& rawTO : rawTOs) {
            auto text = describe(*rawTO);
            // numOdd rises only for entries with a text, and goes on rising after the examples are
            // used up, because the rest is computed from it. With 8 odd entries, five get a line
            // and the closing line speaks of the other 3.
            if (text && ++numOdd <= MaxLoggedExamples) {
                result.emplace_back("network: " + *text);
            }
        }
        if (numOdd > MaxLoggedExamples) {
            result.emplace_back("network: " + describeRest(StringHelper::formatCount(numOdd - MaxLoggedExamples, "more resource")));
        }
        return result;
    }

    // What the browser cuts or leaves out of the names, and the versions it cannot compare with its own.
    std::vector<std::string> describeOddEntries(std::vector<NetworkResourceRawTO> const& rawTOs)
    {
        // Names and versions are counted separately, so that many cut names cannot crowd out the
        // versions. Each kind yields at most five examples and one closing line, 12 lines in
        // total.
        auto result = describeOddEntries(
            rawTOs,
            [](auto const& rawTO) -> std::optional<std::string> {
                auto cut = ResourceNameParts::describeCut(rawTO.resourceName);
                return cut ? std::optional("the name of the resource with id '" + rawTO.id + "' is shown " + *cut) : std::nullopt;
            },
            [](auto const& moreResources) { return "the names of " + moreResources + " are shown cut as well"; });
        auto versions = describeOddEntries(
            rawTOs,
            [](auto const& rawTO) -> std::optional<std::string> {
                // Only whether the version can be parsed matters here; the parsed value is not
                // used.
                if (VersionCheckService::get().parseVersion(rawTO.version)) {
                    return std::nullopt;
                }
                return "the version '" + StringHelper::truncate(rawTO.version, MaxLoggedVersionBytes, 1) + "' of the resource with id '" + rawTO.id
                    + "' cannot be read; it is shown as given, as neither older nor newer";
            },
            [](auto const& moreResources) { return "the versions of " + moreResources + " cannot be read either"; });
        result.insert(result.end(), versions.begin(), versions.end());
        return result;
    }

    // A list that arrived whole may still take more memory to read than is left beside other work (a large
    // world, a download); that is told with the list's size instead of the library's "std::bad_alloc".
    std::vector<NetworkResourceRawTO> parseResourceList(std::string const& body)
    {
        try {
            // Only std::bad_alloc is translated below; other exceptions of the parser reach the
            // caller with their own text.
            return ReplyParserService::get().parseResourceList(body, ServerReplyLimits::JsonReplyBudget);
        } catch (std::bad_alloc const&) {
            throw NetworkReplyError("there was not enough memory to read the list of the server of " + StringHelper::formatCount(body.size(), "byte"), true);
        }
    }

    std::string joinIds(std::vector<std::string> const& ids)
    {
        std::string result;
        for (size_t i = 0; i < ids.size(); ++i) {
            // The comma goes between ids only: "a" and "b" give "a,b", one id stands alone, and an
            // empty list gives an empty text. The ids are not escaped, so they must not contain
            // commas themselves.
            if (i > 0) {
                result += ",";
            }
            result += ids[i];
        }
        return result;
    }
}

NetworkOutcome NetworkService::getNetworkResourceList(std::vector<NetworkResourceRawTO>& result, bool withRetry)
{
    log("network: get resource list");
    try {
        auto client = createClient();
        auto credentials = getCredentials();
        httplib::Params params{{"countAsActive", _countAsActive ? "true" : "false"}, {"version", Const::ProgramVersion}};
        // The list is also available without an account; name and password are sent only when both
        // are known.
        if (credentials.userName && credentials.password) {
            params.emplace("userName", *credentials.userName);
            params.emplace("password", *credentials.password);
        }
        auto reply = executeRequest(
            client, "/getversionedsimulationlist", postForm(params, NetworkRequestEffect::ChangesNothing, NetworkReplyKind::List), withRetry);
        // Assigned only after the whole body was parsed, so a failed request or an unreadable
        // reply leaves the caller's previous list in place.
        result = parseResourceList(reply->body);
        // Odd entries are merely logged; they remain in the result unchanged.
        for (auto const& line : describeOddEntries(result)) {
            log(line);
        }
        return {};
    } catch (std::exception const& error) {
        return failed(error);
    }
}

bool NetworkService::getResourcePictures(std::map<std::string, std::string>& result, std::vector<std::string> const& resourceIds)
{
    log("network: get " + std::to_string(resourceIds.size()) + " simulation picture(s)");
    std::string body;
    try {
        auto client = createClient();
        httplib::Params params{{"simIds", joinIds(resourceIds)}};
        auto reply = executeRequest(client, "/getsimulationpictures", postForm(params, NetworkRequestEffect::ChangesNothing, NetworkReplyKind::Content), true);
        // Moved rather than copied, since a reply with many pictures can be large. The string is
        // declared outside the try block because the reader below refers to it.
        body = std::move(reply->body);
    } catch (std::exception const& error) {
        logNetworkError(error);
        return false;
    }
    // A failed request has returned by now and leaves the caller's map as it was. After a
    // malformed reply, the map holds the pictures read before the damage, although the method
    // returns false.
    result.clear();
    auto malformed = [this] {
        log("network: malformed picture response received");
        return false;
    };
    PictureReplyReader reader(body);
    auto count = reader.readUInt32();
    if (!count) {
        return malformed();
    }
    // The count comes from the server and reserves no memory. If it is larger than the data, the
    // first missing string ends the loop as malformed; bytes after the last picture are ignored.
    for (uint32_t i = 0; i < *count; ++i) {
        auto id = reader.readString();
        if (!id) {
            return malformed();
        }
        auto picture = reader.readString();
        if (!picture) {
            return malformed();
        }
        // If an id occurs twice, emplace keeps the first picture.
        result.emplace(*id, *picture);
    }
    return true;
}

NetworkOutcome NetworkService::getUserList(std::vector<UserTO>& result, bool withRetry)
{
    log("network: get user list");
    try {
        auto client = createClient();
        httplib::Params params;
        auto reply = executeRequest(client, "/getuserlist", postForm(params, NetworkRequestEffect::ChangesNothing, NetworkReplyKind::List), withRetry);
        auto tree = readJson(reply);
        // Comes after the JSON was read, so an unreadable reply leaves the old list, whereas a
        // failure in parseUserList leaves an empty one.
        result.clear();
        result = ReplyParserService::get().parseUserList(tree);
        return {};
    } catch (std::exception const& error) {
        return failed(error);
    }
}

std::optional<ActiveSimulatorCountsTO> NetworkService::getActiveSimulatorCounts()
{
    try {
        auto client = createClient();
        // A single attempt, and a failure is not logged: the caller just gets no counts.
        auto reply = executeRequest(client, "/getactivesimulatorcount", getWithoutQuery(NetworkRequestEffect::ChangesNothing), false);
        auto tree = readJson(reply);
        ActiveSimulatorCountsTO result;
        // This value is required: get throws when it is missing or no integer, and the method
        // returns nothing. The count of the last day is optional and becomes 0 in the same cases.
        result.activeSimulators = tree.get<int>("activeSimulators");
        result.lastDaySimulators = tree.get_optional<int>("lastDaySimulators").value_or(0);
        return result;
    } catch (std::exception const&) {
        return std::nullopt;
    }
}

void NetworkService::reportActiveSimulator()
{
    // Tested before the log line, so that with the setting off there is neither a request nor a
    // trace of one.
    if (!_countAsActive) {
        return;
    }
    log("network: report active simulator");
    try {
        auto client = createClient();
        // Not repeated after a failure, and the failure itself is dropped, as the caller gets no
        // result.
        executeRequest(client, "/reportactivesimulator", postWithoutBody(NetworkRequestEffect::ChangesServer), false);
    } catch (std::exception const&) {
    }
}

void NetworkService::setReactedWithoutAccount()
{
    // exchange returns the previous value, so when several threads call this at once, only the one
    // that turned the flag from false to true writes the setting.
    if (!_reactedWithoutAccount.exchange(true)) {
        GlobalSettings::get().setBool(NetworkSettingsKeys::ReactedWithoutAccount, true);
    }
}

bool NetworkService::getEmojiTypeByResourceId(std::map<std::string, int>& result)
{
    auto credentials = getCredentials();
    // Read once, so that the early return and the choice of the install id below agree even if
    // another thread calls setReactedWithoutAccount() in between.
    bool reactedWithoutAccount = _reactedWithoutAccount;
    // With no login and no earlier reaction without one, there is nothing to ask for: the empty
    // map is the full answer and counts as success.
    if (!credentials.userName && !reactedWithoutAccount) {
        result.clear();
        return true;
    }
    log("network: get liked resources");
    try {
        auto client = createClient();
        httplib::Params params;
        // Fills params and returns the path to post to, so it has to run before postForm. The
        // install id depends on the flag alone, because a user without a login gets here only when
        // the flag is set.
        auto path = addCredentialsToParams(
            params,
            credentials.userName,
            credentials.password,
            reactedWithoutAccount ? std::make_optional(_installId) : std::nullopt,
            "/getlikedsimulations",
            "/getlikedsimulationsanonymously");
        auto reply = executeRequest(client, path, postForm(params, NetworkRequestEffect::ChangesNothing, NetworkReplyKind::List), true);
        // The map is replaced only once parsing succeeded; on a failure the caller keeps the
        // reactions it had.
        result = ReplyParserService::get().parseReactionList(readJson(reply));
        return true;
    } catch (std::exception const& error) {
        logNetworkError(error);
        return false;
    }
}

bool NetworkService::getUserNamesForResourceAndEmojiType(std::set<std::string>& result, std::string const& resourceId, int emojiType)
{
    log("network: get user reactions for resource with id=" + resourceId + " and reaction type=" + std::to_string(emojiType));
    try {
        auto client = createClient();
        httplib::Params params{{"simId", resourceId}, {"likeType", std::to_string(emojiType)}};
        auto reply = executeRequest(client, "/getuserlikes", postForm(params, NetworkRequestEffect::ChangesNothing, NetworkReplyKind::List), true);
        result = ReplyParserService::get().parseReactingUserList(readJson(reply));
        return true;
    } catch (std::exception const& error) {
        logNetworkError(error);
        return false;
    }
}

NetworkOutcome NetworkService::toggleReactionForResource(std::string const& resourceId, int emojiType)
{
    log("network: toggle like for resource with id=" + resourceId);
    try {
        auto client = createClient();
        auto credentials = getCredentials();
        // Without a login the install id is all that can tell who reacts, so it is sent even for
        // the first reaction, when the flag is still false. With a login it is added only if the
        // flag is set.
        auto sendInstallId = _reactedWithoutAccount || !credentials.userName;
        httplib::Params params;
        auto path = addCredentialsToParams(
            params,
            credentials.userName,
            credentials.password,
            sendInstallId ? std::make_optional(_installId) : std::nullopt,
            "/togglelikesimulation",
            "/togglelikesimulationanonymously");
        params.emplace("simId", resourceId);
        params.emplace("likeType", std::to_string(emojiType));
        // A toggle sent twice would cancel itself: if the reply to the first attempt got lost, a
        // second one would take the reaction back. ChangesServer rules out that repetition.
        auto reply = executeRequest(client, path, postForm(params, NetworkRequestEffect::ChangesServer), true);
        return readOutcome(reply->body);
    } catch (std::exception const& error) {
        return failed(error);
    }
}
