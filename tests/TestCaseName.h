#pragma once

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// Names of the cases of parameterised tests. A case without a name is numbered, and CTest then names it after
// the bytes of its parameter, which hold addresses: names that change from build to build.
namespace TestCaseName
{
    // GoogleTest takes letters, digits and underscores: every other character becomes an underscore.
    inline std::string fromText(std::string_view text)
    {
        std::string result;
        for (auto character : text) {
            result += std::isalnum(static_cast<unsigned char>(character)) ? character : '_';
        }
        return result;
    }

    // The parts as the stream writes them, separated by underscores.
    template <typename... Parts>
    std::string fromParts(Parts const&... parts)
    {
        std::ostringstream text;
        ((text << parts << ' '), ...);
        auto result = text.str();
        result.pop_back();
        return fromText(result);
    }

    // For cases with a unique member `name`.
    struct ByName
    {
        template <typename Case>
        std::string operator()(testing::TestParamInfo<Case> const& info) const
        {
            return fromText(info.param.name);
        }
    };

    // For cases whose text may repeat or turn into the same name: numbered, and the text for the reader.
    inline std::string numbered(size_t index, std::string_view text)
    {
        return std::to_string(index) + "_" + fromText(text);
    }
}
