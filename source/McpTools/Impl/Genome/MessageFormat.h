#pragma once

#include <concepts>
#include <string>
#include <string_view>

// Fills the "{}" placeholders of a message in order (the compiler here has no std::format). Texts are
// inserted as they are, characters as one character, integers in decimal.
namespace MessageFormat
{
    inline std::string toText(std::string_view text)
    {
        return std::string(text);
    }

    inline std::string toText(char c)
    {
        return std::string(1, c);
    }

    template <std::integral Integer>
    std::string toText(Integer value)
    {
        return std::to_string(value);
    }

    inline void fill(std::string& result, std::string_view& pattern)
    {
        result += pattern;
        pattern = {};
    }

    template <typename First, typename... Rest>
    void fill(std::string& result, std::string_view& pattern, First const& first, Rest const&... rest)
    {
        auto placeholder = pattern.find("{}");
        if (placeholder == std::string_view::npos) {
            fill(result, pattern);
            return;
        }
        result += pattern.substr(0, placeholder);
        result += toText(first);
        pattern.remove_prefix(placeholder + 2);
        fill(result, pattern, rest...);
    }
}

template <typename... Args>
std::string formatMessage(std::string_view pattern, Args const&... args)
{
    std::string result;
    MessageFormat::fill(result, pattern, args...);
    return result;
}
