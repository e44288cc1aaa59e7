#include <gtest/gtest.h>

#include "Base/JsonTreeReader.h"

namespace
{
    std::string nestedArrays(int depth)
    {
        return std::string(depth, '[') + std::string(depth, ']');
    }

    std::string nestedObjects(int depth)
    {
        std::string result;
        for (int i = 0; i < depth; ++i) {
            result += "{\"a\":";
        }
        result += "1";
        return result + std::string(depth, '}');
    }
}

TEST(JsonTreeReaderTests, readsNestingUpToTheLimit)
{
    auto tree = JsonTreeReader::read(nestedObjects(JsonTreeReader::MaxNestingDepth));
    std::string path = "a";
    for (int i = 1; i < JsonTreeReader::MaxNestingDepth; ++i) {
        path += ".a";
    }
    EXPECT_EQ(1, tree.get<int>(path));
}

TEST(JsonTreeReaderTests, refusesDeeperNestingBeforeParsing)
{
    struct Case
    {
        char const* name;
        std::string text;
    };
    for (auto const& [name, text] : {
             Case{"one level too deep", nestedObjects(JsonTreeReader::MaxNestingDepth + 1)},
             Case{"50000 open arrays", std::string(50000, '[')},
             Case{"mixed, unclosed", std::string(40, '[') + std::string(40, '{')},
         }) {
        try {
            JsonTreeReader::read(text);
            ADD_FAILURE() << name << ": accepted";
        } catch (std::runtime_error const& error) {
            EXPECT_NE(std::string::npos, std::string(error.what()).find("deeper than 64 levels")) << name << ": " << error.what();
        }
    }
}

TEST(JsonTreeReaderTests, bracketsInsideStringsDoNotCount)
{
    auto const brackets = std::string(200, '[') + "\\\"" + std::string(200, '{');
    auto tree = JsonTreeReader::read("{\"key\": \"" + brackets + "\", \"next\": [1]}");
    EXPECT_EQ(std::string(200, '[') + "\"" + std::string(200, '{'), tree.get<std::string>("key"));
    EXPECT_NO_THROW(JsonTreeReader::checkNestingDepth("\"\\\\\"" + nestedArrays(JsonTreeReader::MaxNestingDepth)));
    EXPECT_THROW(JsonTreeReader::checkNestingDepth("\"\\\\\"" + nestedArrays(JsonTreeReader::MaxNestingDepth + 1)), std::runtime_error);
}
