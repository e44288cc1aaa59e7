#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "Base/JsonTreeReader.h"

#include "NetworkResourceRawTO.h"
#include "UserTO.h"

// Turns the server's list replies (JSON arrays read into property trees) into records. Stateless; a missing
// key or a value that does not convert throws, and then no partial list is returned. The resource list's error
// names the entry, the value and the field ("the resource list gives the resource with id '17' 'wide' as
// 'width', which is no whole number of its range").
class ReplyParserService
{
public:
    static ReplyParserService& get();

    // Reads the reply entry by entry (JsonTreeReader::readArray), so that a long list costs its records and the
    // tree of one entry.
    std::vector<NetworkResourceRawTO> parseResourceList(std::string const& reply, JsonTextBudget const& budget) const;
    std::vector<UserTO> parseUserList(boost::property_tree::ptree const& tree) const;
    // The reaction of the user (or of this installation) by resource id.
    std::map<std::string, int> parseReactionList(boost::property_tree::ptree const& tree) const;
    // The names of the users who gave a resource one kind of reaction.
    std::set<std::string> parseReactingUserList(boost::property_tree::ptree const& tree) const;

private:
    ReplyParserService() = default;

    NetworkResourceRawTO parseResource(boost::property_tree::ptree const& entry, size_t index) const;
};
