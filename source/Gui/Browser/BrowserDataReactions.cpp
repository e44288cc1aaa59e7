/*
 * Keeps the reactions on resources: the emoji cut-outs, the user's own reaction to a resource, the
 * counts and the names behind them. A click ends in onToggleLike, which changes counts and own
 * reactions locally at once and then sends the request. Own reactions are valid only while the
 * user they were stored for is still the current one. Names are fetched on demand, cached by
 * resource and emoji type, and dropped when a toggle touches them.
 */
#include "BrowserData.h"

#include "Base/KivoException.h"
#include "Network/NetworkService.h"

#include "BrowserController.h"
#include "BrowserWidgetHelper.h"
#include "Gui/Areas/BrowserHandlers.h"

namespace
{
    int constexpr EmojiCellSize = 64;
    int constexpr EmojiDrawnSize = 48;  // the inner square of a cell
}

bool _BrowserData::hasEmoji(int emojiType) const
{
    // Only whole cells count. An atlas narrower or lower than one cell has no emojis, so no type
    // passes.
    auto numEmojis = (_emojiAtlas.width / EmojiCellSize) * (_emojiAtlas.height / EmojiCellSize);
    return emojiType >= 0 && emojiType < numEmojis;
}

EmojiTexture _BrowserData::getEmojiTexture(int emojiType) const
{
    // hasEmoji also implies at least one column, which the modulo and division below rely on.
    CHECK(hasEmoji(emojiType));
    auto columns = _emojiAtlas.width / EmojiCellSize;
    // Cells are numbered row by row, and the drawn square sits 8 pixels inside its cell. In an
    // atlas 640 wide, type 12 is column 2 of row 1, so x = 2 * 64 + 8 = 136, y = 64 + 8 = 72 and
    // uv0[0] = 136 / 640 = 0.2125.
    auto x = static_cast<float>((emojiType % columns) * EmojiCellSize + (EmojiCellSize - EmojiDrawnSize) / 2);
    auto y = static_cast<float>((emojiType / columns) * EmojiCellSize + (EmojiCellSize - EmojiDrawnSize) / 2);
    auto width = static_cast<float>(_emojiAtlas.width);
    auto height = static_cast<float>(_emojiAtlas.height);
    EmojiTexture result;
    result.textureId = _emojiAtlas.id;
    result.uv0[0] = x / width;
    result.uv0[1] = y / height;
    result.uv1[0] = (x + EmojiDrawnSize) / width;
    result.uv1[1] = (y + EmojiDrawnSize) / height;
    return result;
}

void _BrowserData::setOwnEmojiTypeByResourceId(std::unordered_map<std::string, int> const& emojiTypeByResourceId)
{
    _ownEmojiTypeByResourceId = emojiTypeByResourceId;
    // Records whom the map belongs to; after a change of user, getOwnEmojiType reports no reaction
    // until the map is set again or a toggle resets it.
    _ownEmojiTypesUser = NetworkService::get().getLoggedInUserName();
    _dataChanged = true;
}

bool _BrowserData::isOwnEmojiTypeByResourceIdCurrent() const
{
    return _ownEmojiTypesUser == NetworkService::get().getLoggedInUserName();
}

std::optional<int> _BrowserData::getOwnEmojiType(std::string const& resourceId) const
{
    if (!isOwnEmojiTypeByResourceIdCurrent()) {
        return std::nullopt;
    }
    auto found = _ownEmojiTypeByResourceId.find(resourceId);
    if (found == _ownEmojiTypeByResourceId.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool _BrowserData::hasOwnReaction(std::string const& resourceId, int emojiType) const
{
    // An empty optional never equals a number, so a resource without an own reaction gives false
    // for each type.
    return getOwnEmojiType(resourceId) == emojiType;
}

std::string _BrowserData::getUserNamesToEmojiType(NetworkResourceRawTO const& rawTO, int emojiType)
{
    auto found = _userNamesByResourceIdAndEmojiType.find({rawTO->id, emojiType});
    if (found == _userNamesByResourceIdAndEmojiType.end()) {
        // One name request runs at a time. While it does, other lookups just get the loading text
        // and have to ask again later; a failed request leaves no entry, so a later call starts a
        // new one.
        if (!_userNamesProcessor->pendingTasks()) {
            _userNamesProcessor->executeTask(
                [&](SenderId const& senderId) {
                    return getPersisterFacade()->scheduleGetUserNamesForReaction(
                        RequestSender{senderId, true, false}, GetUserNamesForReactionRequestData{rawTO->id, emojiType});
                },
                [this](PersisterRequestId const& requestId) {
                    auto result = getPersisterFacade()->fetchGetUserNamesForReactionData(requestId);
                    _userNamesByResourceIdAndEmojiType.try_emplace({result.resourceId, result.emojiType}, result.userNames);
                },
                [](std::vector<PersisterErrorInfo> const&) {});
        }
        return "Loading...";
    }

    auto const& userNames = found->second;
    auto countFound = rawTO->numLikesByEmojiType.find(emojiType);
    auto numReactions = countFound != rawTO->numLikesByEmojiType.end() ? countFound->second : 0;
    auto numNames = static_cast<int>(userNames.size());

    std::string result;
    for (auto const& userName : userNames) {
        if (!result.empty()) {
            result += ", ";
        }
        result += userName;
    }
    // The count can exceed the known names. Two names and a count of 5 give "a, b and 3 without
    // account"; no names give "5 without account".
    if (numNames < numReactions) {
        if (numNames > 0) {
            result += " and ";
        }
        result += std::to_string(numReactions - numNames) + " without account";
    }
    return result;
}

void _BrowserData::onToggleLike(NetworkResourceTreeTO const& treeTO, int emojiType)
{
    CHECK(treeTO->isLeaf());
    // Leaves before anything is changed, so the local counts never include a click for which no
    // request was sent.
    if (_toggleReactionProcessor->pendingTasks()) {
        return;
    }
    auto& network = NetworkService::get();
    // Entries of a previous user must go before the map is taken over, or they would pass as
    // reactions of the current one.
    if (!isOwnEmojiTypeByResourceIdCurrent()) {
        _ownEmojiTypeByResourceId.clear();
        _ownEmojiTypesUser = network.getLoggedInUserName();
    }
    if (!network.isLoggedIn()) {
        network.setReactedWithoutAccount();
    }

    auto rawTO = treeTO->getLeaf().rawTO;
    auto& counts = rawTO->numLikesByEmojiType;
    auto takenBack = false;
    // A user has at most one reaction per resource, so the old one is removed first. With counts
    // {1: 1, 3: 4} and own type 1, a click on 3 erases entry 1 and raises 3 to 5; a second click
    // on 3 lowers it to 4 and adds nothing.
    if (auto oldEmojiType = getOwnEmojiType(rawTO->id)) {
        auto oldCount = counts.find(*oldEmojiType);
        if (oldCount != counts.end()) {
            if (oldCount->second <= 1) {
                // Erased rather than set to 0, so that no chip with a zero count is shown.
                counts.erase(oldCount);
            } else {
                --oldCount->second;
            }
        }
        _ownEmojiTypeByResourceId.erase(rawTO->id);
        _userNamesByResourceIdAndEmojiType.erase({rawTO->id, *oldEmojiType});
        takenBack = *oldEmojiType == emojiType;
    }
    if (!takenBack) {
        _ownEmojiTypeByResourceId[rawTO->id] = emojiType;
        ++counts[emojiType];
    }
    // The names of the clicked type are outdated as well; the next lookup fetches them anew.
    _userNamesByResourceIdAndEmojiType.erase({rawTO->id, emojiType});
    _dataChanged = true;

    _toggleReactionProcessor->executeTask(
        [&](SenderId const& senderId) {
            return getPersisterFacade()->scheduleToggleReactionNetworkResource(
                RequestSender{senderId, false, true}, ToggleReactionNetworkResourceRequestData{rawTO->id, emojiType});
        },
        [](PersisterRequestId const&) {},
        [](std::vector<PersisterErrorInfo> const& errors) {
            // The local change was optimistic: the refresh brings back what the server holds.
            BrowserController::get().refresh(true);
            BrowserHandlers::get().showErrors("Error", errors);
        });
}

void _BrowserData::onToggleHeart(NetworkResourceRawTO const& rawTO)
{
    // Passing the existing type makes onToggleLike take it back, whichever it is; without one,
    // type 1 is added.
    auto emojiType = getOwnEmojiType(rawTO->id).value_or(1);
    onToggleLike(BrowserWidgetHelper::createLeafTreeTO(rawTO), emojiType);
}
