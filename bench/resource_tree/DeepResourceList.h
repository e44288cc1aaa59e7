#pragma once

#include <string>

// The reply of a server whose list holds many entries with names of many levels, as a person or a script may
// upload them: every name has 16 folders and a last part. With shared folders, the entries branch in two at
// each level, so deep folders hold a few entries each; with distinct folders, every entry has folders of its own.
namespace DeepResourceList
{
    enum class Folders
    {
        Shared,
        Distinct,
    };

    std::string createReply(int numEntries, Folders folders);
}
