#pragma once

#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "Base/JsonTreeReader.h"

#include "NetworkResourceRawTO.h"
#include "UserTO.h"

// Turns the server's list replies (JSON arrays read into property trees) into records. Stateless; a missing
// key or a value that does not convert throws the property tree's or the conversion's error, and then no
// partial list is returned.
class ReplyParserService
{
public:
    static ReplyParserService& get();

    // Reads the reply entry by entry (JsonTreeReader::readArray), so that a long list costs its records and the
    // tree of one entry.
    std::vector<NetworkResourceRawTO> parseResourceList(std::string const& reply, JsonTextBudget const& budget) const;
    std::vector<UserTO> parseUserList(boost::property_tree::ptree const& tree) const;

private:
    ReplyParserService() = default;

    NetworkResourceRawTO parseResource(boost::property_tree::ptree const& entry) const;
};
