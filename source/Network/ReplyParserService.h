#pragma once

#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "NetworkResourceRawTO.h"
#include "UserTO.h"

// Turns the server's list replies (JSON arrays read into a property tree) into records. Stateless; a missing
// key or a value that does not convert throws the property tree's or the conversion's error, and then no
// partial list is returned.
class ReplyParserService
{
public:
    static ReplyParserService& get();

    std::vector<NetworkResourceRawTO> parseResourceList(boost::property_tree::ptree const& tree) const;
    std::vector<UserTO> parseUserList(boost::property_tree::ptree const& tree) const;

private:
    ReplyParserService() = default;
};
