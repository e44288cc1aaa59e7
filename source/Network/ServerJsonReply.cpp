#include "ServerJsonReply.h"

#include <boost/json.hpp>

#include "ServerReplyLimits.h"

boost::json::value ServerJsonReply::parse(std::string const& body)
{
    JsonTreeReader::checkStructure(body, ServerReplyLimits::JsonReplyBudget);
    boost::json::parse_options options;
    options.max_depth = JsonTreeReader::MaxNestingDepth;
    return boost::json::parse(body, {}, options);
}
