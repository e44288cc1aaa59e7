#pragma once

#include <string>
#include <string_view>

#include <boost/property_tree/ptree.hpp>

// Reads JSON text from outside (files, server replies) into a property tree. The tree's reader recurses
// once per nesting level, so a text of a few kilobytes of "[" would overflow the stack: the depth is
// checked first, without recursion, against a limit far above what any of our documents use.
class JsonTreeReader
{
public:
    static constexpr int MaxNestingDepth = 64;

    // Throws std::runtime_error naming the limit when the text nests deeper, and the reader's error for
    // text that is no JSON.
    static boost::property_tree::ptree read(std::string const& text);

    // Throws when objects and arrays of the text nest deeper than MaxNestingDepth; brackets inside
    // strings do not count.
    static void checkNestingDepth(std::string_view text);
};
