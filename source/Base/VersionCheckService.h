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

// A version as read from a text of outside (a file, the server's list): empty for a text that cannot be read
// ("an unknown version"). Every comparison takes this form, so that no caller meets a text it cannot compare.
using ReadVersion = std::optional<VersionInfo>;

// Valid version texts: "5.0.0" and "5.0.0-beta.10" / "5.0.0-alpha.3", each number nothing but decimal digits;
// compared with the program's version. Nothing here throws.
class VersionCheckService
{
public:
    static VersionCheckService& get();

    VersionCheckService(VersionCheckService const&) = delete;
    VersionCheckService& operator=(VersionCheckService const&) = delete;

    // The forms a file must carry.
    bool isVersionValid(std::string const& version) const;
    // Also reads the shorter forms of older lists: "5.2" is 5.2.0, the empty text 0.0.0. Unknown for one part
    // alone ("5"), a part that is no number of int range ("x", "99999999999.0.0") and a pre-release word other
    // than "alpha" and "beta" ("5.0.0-gamma.1").
    ReadVersion parseVersion(std::string const& version) const;
    // Too old to be read: a major version below the program's. An unknown version is neither outdated nor newer.
    bool isVersionOutdated(ReadVersion const& version) const;
    bool isVersionNewer(ReadVersion const& version) const;

private:
    VersionCheckService() = default;
};
