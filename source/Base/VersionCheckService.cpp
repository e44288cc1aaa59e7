#include "VersionCheckService.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "Const.h"

namespace
{
    // Adjacent separators are not merged: "5..0" has an empty middle part.
    std::vector<std::string> splitVersion(std::string const& version)
    {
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
    // such as "5.0.0-beta.10junk" no version.
    int parseNumber(std::string const& part)
    {
        if (part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; })) {
            throw std::invalid_argument("'" + part + "' is not a version number.");
        }
        int result = 0;
        auto const [end, error] = std::from_chars(part.data(), part.data() + part.size(), result);
        if (error != std::errc()) {
            throw std::out_of_range("The version number " + part + " is too large.");
        }
        return result;
    }

    bool isNumber(std::string const& part)
    {
        try {
            parseNumber(part);
            return true;
        } catch (...) {
            return false;
        }
    }
}

VersionCheckService& VersionCheckService::get()
{
    static VersionCheckService instance;
    return instance;
}

bool VersionCheckService::isVersionValid(std::string const& version) const
{
    try {
        auto parts = splitVersion(version);
        if (parts.size() == 3) {
            return isNumber(parts[0]) && isNumber(parts[1]) && isNumber(parts[2]);
        }
        if (parts.size() == 5) {
            return isNumber(parts[0]) && isNumber(parts[1]) && isNumber(parts[2]) && (parts[3] == "alpha" || parts[3] == "beta") && isNumber(parts[4]);
        }
        return false;
    } catch (...) {
        return false;
    }
}

VersionInfo VersionCheckService::parseVersion(std::string const& version) const
{
    VersionInfo result;
    if (version.empty()) {
        return result;
    }
    auto parts = splitVersion(version);
    result.major = parseNumber(parts.at(0));
    result.minor = parseNumber(parts.at(1));
    if (parts.size() == 3 || parts.size() == 5) {
        result.patch = parseNumber(parts[2]);
    }
    if (parts.size() == 5) {
        if (parts[3] == "beta") {
            result.kind = VersionKind::Beta;
        } else if (parts[3] == "alpha") {
            result.kind = VersionKind::Alpha;
        } else {
            throw std::runtime_error("Unexpected version number.");
        }
        result.preReleaseNumber = parseNumber(parts[4]);
    }
    return result;
}

bool VersionCheckService::isVersionOutdated(std::string const& version) const
{
    return parseVersion(version).major < parseVersion(Const::ProgramVersion).major;
}

bool VersionCheckService::isVersionNewer(std::string const& version) const
{
    auto other = parseVersion(version);
    auto program = parseVersion(Const::ProgramVersion);
    // A pre-release comes before its release and after every earlier release: 5.0.1-beta.1 follows 5.0.0.
    auto const numbers = [](VersionInfo const& info) { return std::tie(info.major, info.minor, info.patch); };
    if (numbers(other) != numbers(program)) {
        return numbers(other) > numbers(program);
    }
    if (other.kind != program.kind) {
        return other.kind > program.kind;
    }
    // An empty pre-release number counts as below every number, as std::optional orders it.
    return other.kind != VersionKind::Release && other.preReleaseNumber > program.preReleaseNumber;
}
