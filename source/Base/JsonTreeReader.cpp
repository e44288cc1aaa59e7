#include "JsonTreeReader.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <boost/property_tree/json_parser.hpp>

#include "RegularFile.h"
#include "Utf8Text.h"

namespace
{
    constexpr std::string_view Whitespace = " \t\r\n";

    // The parser's texts of the grammar ("expected value") say what to mend; its texts of the bytes of strings
    // ("invalid code sequence", "stray low surrogate") are its own terms, told here as what the text holds. Its check
    // of the bytes lets overlong forms and encoded surrogates pass, so strings are checked before it runs
    // (checkStructure), and what it refuses then in a string is a control character.
    std::string describeParserMessage(std::string const& message)
    {
        if (message == "invalid code sequence") {
            return "it holds a control character (a tab, a line break or another below U+0020) inside a string";
        }
        if (message.find("surrogate") != std::string::npos) {
            return "it holds a \\u escape that names no character";
        }
        return message;
    }

    boost::property_tree::ptree parse(std::string_view text, std::string const& where)
    {
        std::istringstream stream{std::string(text)};
        boost::property_tree::ptree result;
        try {
            boost::property_tree::read_json(stream, result);
        } catch (boost::property_tree::json_parser_error const& error) {
            throw std::runtime_error(
                "The text is no valid JSON: " + describeParserMessage(error.message()) + " in line " + std::to_string(error.line()) + where + ".");
        }
        return result;
    }

    // The closing quote of the string whose opening quote is at `start`, or the end of the text. Every scan of the
    // text steps over strings here, so that all agree on where they end.
    size_t findStringEnd(std::string_view text, size_t start)
    {
        for (auto i = start + 1; i < text.size(); ++i) {
            if (text[i] == '\\') {
                ++i;
            } else if (text[i] == '"') {
                return i;
            }
        }
        return text.size();
    }

    // The bytes that the string's content (between its quotes, escapes as written) holds once its escapes are read.
    size_t countUnescapedBytes(std::string_view content)
    {
        auto readCodePoint = [&](size_t offset) { return std::stoul(std::string(content.substr(offset + 2, 4)), nullptr, 16); };
        auto isEscapedCodePoint = [&](size_t offset) {
            return offset + 6 <= content.size() && content[offset] == '\\' && content[offset + 1] == 'u'
                && std::all_of(content.begin() + offset + 2, content.begin() + offset + 6, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        };
        size_t result = 0;
        for (size_t i = 0; i < content.size();) {
            if (content[i] != '\\') {
                ++result;
                ++i;
            } else if (!isEscapedCodePoint(i)) {
                ++result;
                i += 2;
            } else {
                auto const codePoint = readCodePoint(i);
                if (codePoint >= 0xD800 && codePoint <= 0xDBFF && isEscapedCodePoint(i + 6)) {
                    result += 4;
                    i += 12;
                } else {
                    result += codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : 3;
                    i += 6;
                }
            }
        }
        return result;
    }

    // A character cut short that the read drops from the text.
    struct DroppedBytes
    {
        size_t offset;
        size_t length;
    };

    size_t countLine(std::string_view text, size_t offset)
    {
        return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    }

    // Where a scan of the text stands: the key or index in each open container, so that a refusal names the value.
    // Keys are views into the text; those before the place have been checked already.
    class JsonPlace
    {
    public:
        int getDepth() const { return static_cast<int>(_containers.size()); }

        void open(bool isObject) { _containers.push_back(Container{.isObject = isObject, .expectsKey = isObject, .index = 0, .key = {}}); }
        void close()
        {
            if (!_containers.empty()) {
                _containers.pop_back();
            }
        }
        void nextMember()
        {
            if (_containers.empty()) {
                return;
            }
            auto& container = _containers.back();
            container.expectsKey = container.isObject;
            ++container.index;
        }
        void startValue()
        {
            if (!_containers.empty()) {
                _containers.back().expectsKey = false;
            }
        }
        void noteString(std::string_view content)
        {
            if (!_containers.empty() && _containers.back().expectsKey) {
                _containers.back().key = content;
            }
        }

        // "in the value of 'General.Project name'", "in the value of '[2].name'", "in a key of 'General'", "in a key".
        std::string describeString() const
        {
            auto const isKey = !_containers.empty() && _containers.back().expectsKey;
            std::string path;
            for (size_t level = 0; level < _containers.size(); ++level) {
                auto const& container = _containers[level];
                if (!container.isObject) {
                    path += "[" + std::to_string(container.index) + "]";
                } else if (!isKey || level + 1 < _containers.size()) {
                    path += (path.empty() ? "" : ".") + std::string(container.key);
                }
            }
            if (isKey) {
                return path.empty() ? "in a key" : "in a key of '" + path + "'";
            }
            return path.empty() ? "in a text" : "in the value of '" + path + "'";
        }

    private:
        struct Container
        {
            bool isObject = false;
            bool expectsKey = false;
            size_t index = 0;
            std::string_view key;
        };
        std::vector<Container> _containers;
    };

    // The end of the value that starts at `start`: the comma or bracket that follows it outside of strings and
    // containers, or the end of the text.
    size_t findValueEnd(std::string_view text, size_t start)
    {
        int depth = 0;
        for (auto i = start; i < text.size(); ++i) {
            auto const character = text[i];
            if (character == '"') {
                i = findStringEnd(text, i);
            } else if (character == '[' || character == '{') {
                ++depth;
            } else if ((character == ']' || character == '}') && depth > 0) {
                --depth;
            } else if ((character == ',' || character == ']' || character == '}') && depth == 0) {
                return i;
            }
        }
        return text.size();
    }
}

boost::property_tree::ptree JsonTreeReader::read(std::string const& text, JsonTextBudget const& budget, std::vector<std::string>* corrections)
{
    std::vector<DroppedBytes> dropped;
    scanStructure(text, budget, [&](size_t offset, size_t length, std::string sentence) {
        if (!corrections) {
            return false;
        }
        dropped.push_back({offset, length});
        corrections->push_back(std::move(sentence));
        return true;
    });
    if (dropped.empty()) {
        return parse(text, "");
    }
    std::string mended;
    mended.reserve(text.size());
    size_t keptFrom = 0;
    for (auto const& bytes : dropped) {
        mended.append(text, keptFrom, bytes.offset - keptFrom);
        keptFrom = bytes.offset + bytes.length;
    }
    mended.append(text, keptFrom);
    return parse(mended, "");
}

void JsonTreeReader::readArray(std::string_view text, JsonTextBudget const& budget, ElementReader const& readElement)
{
    checkStructure(text, budget);
    auto position = text.find_first_not_of(Whitespace);
    if (position == std::string_view::npos || text[position] != '[') {
        throw std::runtime_error("The JSON text is no array.");
    }
    position = text.find_first_not_of(Whitespace, position + 1);
    if (position != std::string_view::npos && text[position] == ']') {
        ++position;
    } else {
        for (size_t index = 0;; ++index) {
            auto end = findValueEnd(text, position == std::string_view::npos ? text.size() : position);
            if (end == text.size()) {
                throw std::runtime_error("The JSON array is not closed.");
            }
            if (text[end] == '}') {
                throw std::runtime_error("The JSON array holds a '}' without its '{' (at byte " + std::to_string(end) + ").");
            }
            readElement(parse(text.substr(position, end - position), " of element " + std::to_string(index + 1)));
            position = end + 1;
            if (text[end] == ']') {
                break;
            }
        }
    }
    if (text.find_first_not_of(Whitespace, position) != std::string_view::npos) {
        throw std::runtime_error("The JSON text goes on after its array.");
    }
}

void JsonTreeReader::checkStructure(std::string_view text, JsonTextBudget const& budget)
{
    scanStructure(text, budget, [](size_t, size_t, std::string const&) { return false; });
}

template <typename DropCutCharacter>
void JsonTreeReader::scanStructure(std::string_view text, JsonTextBudget const& budget, DropCutCharacter&& dropCutCharacter)
{
    if (text.size() > budget.maxBytes) {
        throw std::runtime_error(
            "The JSON text has " + RegularFile::describeSize(text.size()) + ", more than the limit of " + RegularFile::describeSize(budget.maxBytes) + " for "
            + budget.subject + ".");
    }
    // Every value but the first is preceded by a comma or opens a container: counting both bounds the
    // values from above without parsing.
    uint64_t values = 1;
    JsonPlace place;
    for (size_t i = 0; i < text.size(); ++i) {
        auto const character = text[i];
        if (character == '"') {
            auto const end = findStringEnd(text, i);
            auto const content = text.substr(i + 1, end - i - 1);
            if (!budget.stringsMayHoldAnyBytes) {
                if (auto const invalid = Utf8Text::findInvalidByte(content)) {
                    auto const offset = i + 1 + *invalid;
                    auto const isEarlierCut = budget.bytesOfTextsCutByEarlierWriters > 0 && Utf8Text::findCharacterCutShortAtEnd(content) == invalid
                        && countUnescapedBytes(content) == budget.bytesOfTextsCutByEarlierWriters;
                    if (isEarlierCut
                        && dropCutCharacter(
                            offset,
                            content.size() - *invalid,
                            "The text " + place.describeString() + " ends in a character that an earlier version cut short ("
                                + Utf8Text::describeInvalidBytes(text, offset) + "); it was read without that character.")) {
                        place.noteString(content);
                        i = end;
                        continue;
                    }
                    throw std::runtime_error(
                        "The text is no valid JSON: it holds bytes that are no UTF-8 text " + place.describeString() + " ("
                        + Utf8Text::describeInvalidBytes(text, offset) + ", line " + std::to_string(countLine(text, offset)) + ").");
                }
            }
            place.noteString(content);
            i = end;
        } else if (character == '[' || character == '{') {
            ++values;
            if (place.getDepth() == MaxNestingDepth) {
                throw std::runtime_error(
                    "The JSON text nests objects and arrays deeper than " + std::to_string(MaxNestingDepth) + " levels (at byte " + std::to_string(i) + ").");
            }
            place.open(character == '{');
        } else if (character == ']' || character == '}') {
            place.close();
        } else if (character == ',') {
            ++values;
            place.nextMember();
        } else if (character == ':') {
            place.startValue();
        }
        if (values > budget.maxValues) {
            throw std::runtime_error(
                "The JSON text holds more than " + std::to_string(budget.maxValues) + " values, the limit for " + budget.subject + " (at byte "
                + std::to_string(i) + ").");
        }
    }
}
