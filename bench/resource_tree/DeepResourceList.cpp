/*
 * Writes the JSON array of a list reply by joining strings, one object per entry. Whatever varies
 * between entries follows from the entry's number and the folder mode, so equal arguments give
 * equal text.
 */
#include "DeepResourceList.h"

#include <cstdio>

namespace
{
    constexpr int NumFolderLevels = 16;

    std::string format(char const* pattern, int first, int second)
    {
        char text[64];
        std::snprintf(text, sizeof(text), pattern, first, second);
        return text;
    }

    std::string createName(int entry, DeepResourceList::Folders folders)
    {
        std::string result;
        for (int level = 0; level < NumFolderLevels; ++level) {
            // Shared folders drop low bits of the entry number, fewer at each level: 16 at level
            // 0, 1 at level 15. Entries 6 and 7 thus share all their folders, since 6 >> 1 and 7
            // >> 1 are both 3.
            result += folders == DeepResourceList::Folders::Distinct ? format("entry %06d lv %02d", entry, level)
                                                                     : format("lv %02d group %05d", level, entry >> (NumFolderLevels - level));
            result += "/";
        }
        // "%.0d" prints nothing for 0, so it uses up the second argument that format passes.
        return result + format("world %06d%.0d", entry, 0);
    }
}

std::string DeepResourceList::createReply(int numEntries, Folders folders)
{
    std::string result = "[";
    for (int entry = 0; entry < numEntries; ++entry) {
        if (entry > 0) {
            result += ",";
        }
        result += "{\"id\":\"" + format("%024d%.0d", entry, 0) + "\",\"userName\":\"user " + std::to_string(entry % 500) + "\",\"simulationName\":\""
            + createName(entry, folders) + "\",\"description\":\"A world of soft bodies\",\"width\":1000,\"height\":500,\"particles\":"
            + std::to_string(entry * 7 % 100000) + ",\"version\":\"5.0.0\",\"timestamp\":\"2026-12-01 10:11:12.123456\",\"contentSize\":\""
            + std::to_string(entry * 1000) + "\",\"likesByType\":{\"0\":" + std::to_string(entry % 7) + ",\"3\":" + std::to_string(entry % 3)
            + "},\"numDownloads\":" + std::to_string(entry % 50) + ",\"workspace\":0,\"type\":0}";
    }
    return result + "]";
}
