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
    int patch = 0;  // 0 for every pre-release
    VersionKind kind = VersionKind::Release;
    std::optional<int> preReleaseNumber;

    bool operator==(VersionInfo const&) const = default;
};

// Valid version texts: "5.0.0" and "5.0.0-beta.10" / "5.0.0-alpha.3"; compared with the program's version.
class VersionCheckService
{
public:
    static VersionCheckService& get();

    VersionCheckService(VersionCheckService const&) = delete;
    VersionCheckService& operator=(VersionCheckService const&) = delete;

    // Never throws.
    bool isVersionValid(std::string const& version) const;
    // Throws on malformed text (the conversion's std::invalid_argument / std::out_of_range, or
    // std::runtime_error "Unexpected version number.").
    VersionInfo parseVersion(std::string const& version) const;
    // Too old to be read: a major version below the program's.
    bool isVersionOutdated(std::string const& version) const;
    bool isVersionNewer(std::string const& version) const;

private:
    VersionCheckService() = default;
};
