#pragma once

#include <optional>
#include <string>

enum class VersionKind
{
    Alpha = 0,
    Beta = 1,
    Release = 2
};

struct VersionInfo
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    VersionKind kind = VersionKind::Release;
    std::optional<int> preReleaseNumber;

    bool operator==(VersionInfo const&) const = default;
};

// Valid version texts: "5.0.0" and "5.0.0-beta.10" / "5.0.0-alpha.3", each number nothing but decimal digits;
// compared with the program's version.
class VersionCheckService
{
public:
    static VersionCheckService& get();

    VersionCheckService(VersionCheckService const&) = delete;
    VersionCheckService& operator=(VersionCheckService const&) = delete;

    // Never throws.
    bool isVersionValid(std::string const& version) const;
    // Throws on malformed text: std::invalid_argument for a part that is not all digits, std::out_of_range
    // for a number beyond int, std::runtime_error "Unexpected version number." for another pre-release word.
    VersionInfo parseVersion(std::string const& version) const;
    // Too old to be read: a major version below the program's.
    bool isVersionOutdated(std::string const& version) const;
    bool isVersionNewer(std::string const& version) const;

private:
    VersionCheckService() = default;
};
