/*
 * Turns a version text into numbers and orders it against the program's own version. splitVersion
 * cuts the text at dots and hyphens, the number of parts selects the form, and parseNumber and
 * parsePreReleaseKind read the parts. isVersionValid and parseVersion share these helpers but
 * accept different sets: "5.2" and the empty text can be read, yet are not valid. The comparisons
 * take an already parsed version and get the other side from getProgramVersion, which sends
 * Const::ProgramVersion through the same parser once.
 */
#include "VersionCheckService.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <vector>

#include "Const.h"
#include "KivoException.h"

namespace
{
    // Adjacent separators are not merged: "5..0" has an empty middle part.
    std::vector<std::string> splitVersion(std::string const& version)
    {
        // "5.0.0-beta.10" gives the five parts 5, 0, 0, beta and 10. The empty text gives one
        // empty part, so the result has at least one element.
        std::vector<std::string> result;
        size_t start = 0;
        while (true) {
            auto end = version.find_first_of(".-", start);
            if (end == std::string::npos) {
                result.emplace_back(version.substr(start));
                return result;
            }
            result.emplace_back(version.substr(start, end - start));
            start = end + 1;
        }
    }

    // Only decimal digits, the whole part: a sign, white space or characters after the digits make text
    // such as "5.0.0-beta.10junk" no version. Empty as well beyond the range of int.
    std::optional<int> parseNumber(std::string const& part)
    {
        // all_of is true for an empty part, hence the separate test. The digits are checked first
        // because from_chars would take a minus sign and would stop quietly at the first other
        // character.
        if (part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        int result = 0;
        auto const [end, error] = std::from_chars(part.data(), part.data() + part.size(), result);
        if (error != std::errc()) {
            return std::nullopt;
        }
        return result;
    }

    bool isNumber(std::string const& part)
    {
        return parseNumber(part).has_value();
    }

    std::optional<VersionKind> parsePreReleaseKind(std::string const& part)
    {
        if (part == "beta") {
            return VersionKind::Beta;
        }
        if (part == "alpha") {
            return VersionKind::Alpha;
        }
        return std::nullopt;
    }

    VersionInfo const& getProgramVersion()
    {
        // Initialised at the first comparison, which the language makes safe for several threads
        // at once. parseVersion must not use getProgramVersion itself, or the initialisation would
        // enter itself again.
        static VersionInfo const result = [] {
            auto version = VersionCheckService::get().parseVersion(Const::ProgramVersion);
            CHECK(version.has_value());
            return *version;
        }();
        return result;
    }
}

VersionCheckService& VersionCheckService::get()
{
    static VersionCheckService instance;
    return instance;
}

bool VersionCheckService::isVersionValid(std::string const& version) const
{
    auto parts = splitVersion(version);
    if (parts.size() == 3) {
        return isNumber(parts[0]) && isNumber(parts[1]) && isNumber(parts[2]);
    }
    // Four parts, as in "5.0.0-beta", are refused: a pre-release needs its number.
    if (parts.size() == 5) {
        return isNumber(parts[0]) && isNumber(parts[1]) && isNumber(parts[2]) && parsePreReleaseKind(parts[3]) && isNumber(parts[4]);
    }
    return false;
}

ReadVersion VersionCheckService::parseVersion(std::string const& version) const
{
    VersionInfo result;
    // Has to come before the split, whose single empty part would make the text unknown instead of
    // 0.0.0.
    if (version.empty()) {
        return result;
    }
    auto parts = splitVersion(version);
    if (parts.size() < 2) {
        return std::nullopt;
    }
    auto major = parseNumber(parts[0]);
    auto minor = parseNumber(parts[1]);
    if (!major || !minor) {
        return std::nullopt;
    }
    result.major = *major;
    result.minor = *minor;
    if (parts.size() == 3 || parts.size() == 5) {
        auto patch = parseNumber(parts[2]);
        if (!patch) {
            return std::nullopt;
        }
        result.patch = *patch;
    }
    if (parts.size() == 5) {
        auto kind = parsePreReleaseKind(parts[3]);
        auto preReleaseNumber = parseNumber(parts[4]);
        if (!kind || !preReleaseNumber) {
            return std::nullopt;
        }
        result.kind = *kind;
        result.preReleaseNumber = preReleaseNumber;
    }
    return result;
}

bool VersionCheckService::isVersionOutdated(ReadVersion const& version) const
{
    // Only the major number counts: for a program of major version 5, 4.9.9 is outdated and
    // 5.0.0-alpha.1 is not.
    return version && version->major < getProgramVersion().major;
}

bool VersionCheckService::isVersionNewer(ReadVersion const& version) const
{
    if (!version) {
        return false;
    }
    auto const& program = getProgramVersion();
    // A pre-release comes before its release and after every earlier release: 5.0.1-beta.1 follows 5.0.0.
    auto const numbers = [](VersionInfo const& info) { return std::tie(info.major, info.minor, info.patch); };
    if (numbers(*version) != numbers(program)) {
        return numbers(*version) > numbers(program);
    }
    // Relies on the order of the enumerators, Alpha < Beta < Release: 5.0.0-beta.1 is newer than
    // 5.0.0-alpha.9, whatever their numbers.
    if (version->kind != program.kind) {
        return version->kind > program.kind;
    }
    // An empty pre-release number counts as below every number, as std::optional orders it.
    return version->kind != VersionKind::Release && version->preReleaseNumber > program.preReleaseNumber;
}
