/*
 * Holds the user list and keeps it sorted: new users and new sort specs both end in sortUserTOs.
 * That applies a fixed base order, online users first and then the latest timestamp, and after it
 * a stable sort by the first criterion, so ties keep the base order.
 */
#include "BrowserData.h"

#include <algorithm>
#include <cctype>
#include <locale>

#include "BrowserWidgetHelper.h"

namespace
{
    // Character by character in upper case; a text that is the start of the other is smaller.
    bool isLessCaseInsensitive(std::string const& left, std::string const& right)
    {
        std::locale locale;
        return std::lexicographical_compare(
            left.begin(), left.end(), right.begin(), right.end(), [&](char a, char b) { return std::toupper(a, locale) < std::toupper(b, locale); });
    }

    // Offline is less than online, then older is less than newer. Descending, this equals the base
    // order of sortUserTOs.
    bool isOnlineAndTimestampLess(UserTO const& left, UserTO const& right)
    {
        if (left.online != right.online) {
            return !left.online;
        }
        return left.timestamp < right.timestamp;
    }
}

void _BrowserData::setUserTOs(std::vector<UserTO> const& userTOs)
{
    _userTOs = userTOs;
    sortUserTOs();
}

void _BrowserData::setUserTOsSortSpecs(NetworkResourceSortCriteria const& sortSpecs)
{
    _userTOsSortSpecs = sortSpecs;
    sortUserTOs();
}

void _BrowserData::sortUserTOs()
{
    // Starting from the base order each time makes the result independent of the column sorted
    // before.
    std::sort(_userTOs.begin(), _userTOs.end(), [](UserTO const& left, UserTO const& right) {
        if (left.online != right.online) {
            return left.online;
        }
        return left.timestamp > right.timestamp;
    });
    if (!_userTOsSortSpecs.empty()) {
        sortUserTOsByCriterion(_userTOsSortSpecs.front());
    }
}

void _BrowserData::sortUserTOsByCriterion(std::pair<int, int> const& criterion)
{
    auto [columnId, direction] = criterion;
    // Descending swaps the arguments instead of negating the result: equal users then compare as
    // false both ways, as std::stable_sort requires.
    auto ordered = [ascending = direction == 1](auto const& keyLess, UserTO const& left, UserTO const& right) {
        return ascending ? keyLess(left, right) : keyLess(right, left);
    };
    std::stable_sort(_userTOs.begin(), _userTOs.end(), [&](UserTO const& left, UserTO const& right) {
        switch (columnId) {
        case 1:
            return ordered([](auto const& a, auto const& b) { return isLessCaseInsensitive(a.userName, b.userName); }, left, right);
        case 2: {
            // Users who do not share their GPU stay at the end in both directions.
            if (left.gpu.empty() != right.gpu.empty()) {
                // Returned without going through ordered, so the direction cannot flip it.
                return right.gpu.empty();
            }
            return ordered(
                [](auto const& a, auto const& b) {
                    // Models that shorten to the same text are ties and keep the base order.
                    return isLessCaseInsensitive(BrowserWidgetHelper::shortenGpuModel(a.gpu), BrowserWidgetHelper::shortenGpuModel(b.gpu));
                },
                left,
                right);
        }
        case 3:
            return ordered([](auto const& a, auto const& b) { return a.timeSpent < b.timeSpent; }, left, right);
        case 4:
            return ordered([](auto const& a, auto const& b) { return a.starsReceived < b.starsReceived; }, left, right);
        case 5:
            return ordered([](auto const& a, auto const& b) { return a.starsGiven < b.starsGiven; }, left, right);
        default:
            return ordered(isOnlineAndTimestampLess, left, right);
        }
    });
}
