/*
 * Orders, filters and classifies the records of server resources. Sorting walks the criteria in
 * priority order and lets a three-way comparison per column decide, moving on while values tie.
 * The reaction total is computed from the counts per emoji at each call, so the sort by likes has
 * no stored sum to keep up to date. The functions change no record.
 */
#include "NetworkResourceRawTO.h"

#include "Base/StringHelper.h"

namespace
{
    // Needs operator< alone; values of which neither is smaller count as equal. Strings compare
    // byte by byte, so "Zoo" comes before "ant", and timestamps sort as the text they are.
    template <typename T>
    int compareValues(T const& left, T const& right)
    {
        if (left < right) {
            return -1;
        }
        if (right < left) {
            return 1;
        }
        return 0;
    }

    // 0 when the column does not sort, else the ascending comparison of both records.
    int compareColumn(_NetworkResourceRawTO const& left, _NetworkResourceRawTO const& right, NetworkResourceColumnId columnId)
    {
        switch (columnId) {
        case NetworkResourceColumnId_Timestamp:
            return compareValues(left.timestamp, right.timestamp);
        case NetworkResourceColumnId_UserName:
            return compareValues(left.userName, right.userName);
        case NetworkResourceColumnId_SimulationName:
            return compareValues(left.resourceName, right.resourceName);
        case NetworkResourceColumnId_Description:
            return compareValues(left.description, right.description);
        case NetworkResourceColumnId_Likes:
            return compareValues(left.getTotalReactions(), right.getTotalReactions());
        case NetworkResourceColumnId_NumDownloads:
            return compareValues(left.numDownloads, right.numDownloads);
        case NetworkResourceColumnId_Width:
            return compareValues(left.width, right.width);
        case NetworkResourceColumnId_Height:
            return compareValues(left.height, right.height);
        case NetworkResourceColumnId_Particles:
            return compareValues(left.particles, right.particles);
        // Integer division: 1024 and 2047 both give 1 and tie, while 1023 gives 0 and comes first
        // in ascending order.
        case NetworkResourceColumnId_FileSize:
            // The table shows whole kibibytes, so sizes within one kibibyte sort as equal.
            return compareValues(left.contentSize / 1024, right.contentSize / 1024);
        case NetworkResourceColumnId_Version:
            return compareValues(left.version, right.version);
        // An unknown column ties, so the next criterion decides instead of the sort failing.
        default:
            return 0;
        }
    }
}

int _NetworkResourceRawTO::compare(
    std::shared_ptr<_NetworkResourceRawTO> const& left,
    std::shared_ptr<_NetworkResourceRawTO> const& right,
    NetworkResourceSortCriteria const& sortCriteria)
{
    for (auto const& [columnId, direction] : sortCriteria) {
        auto ascending = compareColumn(*left, *right, columnId);
        if (ascending != 0) {
            // Any direction other than 1 sorts descending, by flipping the sign: likes of 3 and 5
            // compare as -1 ascending and +1 descending.
            return direction == 1 ? ascending : -ascending;
        }
    }
    // Reached when all criteria tie or none is given; a caller that wants such records to keep
    // their order needs a stable sort.
    return 0;
}

int64_t _NetworkResourceRawTO::getTotalReactions() const
{
    // Summed in 64 bits: two counts of 2147483647 give 4294967294, which an int cannot hold.
    int64_t result = 0;
    for (auto const& [emojiType, count] : numLikesByEmojiType) {
        result += count;
    }
    return result;
}

bool _NetworkResourceRawTO::isOfKnownKind() const
{
    auto isKnownType = resourceType == NetworkResourceType_Simulation || resourceType == NetworkResourceType_Genome;
    return isKnownType && isServerWorkspaceType(workspaceType);
}

bool _NetworkResourceRawTO::matchWithFilter(std::string const& filter) const
{
    // Numbers are searched as plain decimal text and the size in bytes, not in the kibibytes that
    // the sort uses: a record of 2048 bytes matches "2048". Id, reactions, workspace and resource
    // type are not searched.
    for (auto const& text :
         {timestamp,
          userName,
          resourceName,
          description,
          version,
          std::to_string(numDownloads),
          std::to_string(width),
          std::to_string(height),
          std::to_string(particles),
          std::to_string(contentSize)}) {
        if (StringHelper::containsCaseInsensitive(text, filter)) {
            return true;
        }
    }
    return false;
}
