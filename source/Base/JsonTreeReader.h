#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/property_tree/ptree.hpp>

// What one kind of JSON text may hold. A property tree keeps each value in a node of about 100 bytes, so a
// text of a few megabytes of "[0,0,0,..." would take gigabytes: every reader names the size and the value
// count that fit what its texts hold, and texts beyond them are refused before they are parsed.
struct JsonTextBudget
{
    std::string subject;  // "a parameters text", named in the refusal
    uint64_t maxBytes = 0;
    uint64_t maxValues = 0;
    // Strings hold UTF-8 text unless the kind keeps bytes that need not be text (file paths).
    bool stringsMayHoldAnyBytes = false;
    // Earlier writers cut the texts of fixed-size fields by bytes. A value of exactly this many bytes whose only flaw
    // is its last character cut short loses that character, and the read says so, rather than being refused. 0: none.
    size_t bytesOfTextsCutByEarlierWriters = 0;
};

// Reads JSON text from outside (files, server replies) into a property tree. The tree's reader recurses
// once per nesting level, so a text of a few kilobytes of "[" would overflow the stack: the depth is
// checked first, without recursion, against a limit far above what any of our documents use.
class JsonTreeReader
{
public:
    static constexpr int MaxNestingDepth = 64;

    // Throws std::runtime_error naming the limit when the text breaks the budget or nests deeper, and the
    // reader's error for text that is no JSON.
    // corrections receives one sentence for each text that lost a character cut short
    // (bytesOfTextsCutByEarlierWriters); a budget that allows such texts needs it.
    static boost::property_tree::ptree read(std::string const& text, JsonTextBudget const& budget, std::vector<std::string>* corrections = nullptr);

    // Reads a JSON array element by element, each into a tree of its own, in order: a tree takes ten times its
    // text, so a long list would otherwise cost that much beside what the caller makes of it. Throws as read
    // does, and when the text is no array.
    using ElementReader = std::function<void(boost::property_tree::ptree const& element)>;
    static void readArray(std::string_view text, JsonTextBudget const& budget, ElementReader const& readElement);

    // Throws when the text breaks the budget, objects and arrays nest deeper than MaxNestingDepth, or a string
    // holds bytes that are no UTF-8 text (Utf8Text), naming the value; brackets and commas inside strings do not count.
    static void checkStructure(std::string_view text, JsonTextBudget const& budget);

private:
    // checkStructure, which asks dropCutCharacter(offset, length, sentence) whether to drop a character that an
    // earlier writer cut short, or to refuse the text.
    template <typename DropCutCharacter>
    static void scanStructure(std::string_view text, JsonTextBudget const& budget, DropCutCharacter&& dropCutCharacter);
};
