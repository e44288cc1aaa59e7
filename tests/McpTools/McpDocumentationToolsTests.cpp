/*
 * Checks the tool that serves the chapters under resources/docs to an agent, by running its
 * handler against a small set of chapters written for the occasion. The set-up builds the folder,
 * makes it the working directory and only then fetches the tool; the tests call the handler
 * through two helpers, one for the answer and one for the text of a failure. The working directory
 * belongs to the whole process, so it must be put back before the folder is removed.
 */
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "McpTools/Impl/McpDocumentationTools.h"

class McpDocumentationToolsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _previousFolder = std::filesystem::current_path();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        _folder = std::filesystem::temp_directory_path() / ("kivo-mcp-docs-" + std::to_string(getpid()));
        std::filesystem::create_directories(_folder / "resources" / "docs");
        std::filesystem::current_path(_folder);
        // Line endings, bullets and numbered entries are mixed on purpose. Of two links on one
        // line just the first becomes a chapter, and the link in the indented paragraph is none.
        // The file how-life-works.md is listed here but not written.
        write(
            "contents.md",
            "# Basics\r\n\r\n- [How life works](how-life-works.md)\n- [Cell types](cell-types.md) and [more](other.md)\n- no link here\n\n"
            "# Reference\n\n1. [Energy](energy.md)\n\n   A second paragraph with [a link](ignored.md).\n\n2. [Empty](empty.md)\n");
        write("cell-types.md", "# Cell types\r\nThere are many.\n");
        write("energy.md", "Energy flows.");
        write("empty.md", "");
        _tool = McpDocumentationTools::get().getTools().at(0);
    }

    void TearDown() override
    {
        std::filesystem::current_path(_previousFolder);
        std::filesystem::remove_all(_folder);
    }

    // Binary mode keeps "\r\n" as given, and the temporary stream closes at the end of the
    // statement, so the text is on disk before the tool reads it.
    void write(std::string const& name, std::string const& text) const { std::ofstream(_folder / "resources" / "docs" / name, std::ios::binary) << text; }

    std::string read(boost::json::object const& arguments) const { return _tool.handler(arguments).text; }

    std::string failure(boost::json::object const& arguments) const
    {
        try {
            _tool.handler(arguments);
        } catch (std::exception const& exception) {
            return exception.what();
        }
        return "no failure";
    }

    std::filesystem::path _previousFolder;
    std::filesystem::path _folder;
    McpTool _tool;
};

TEST_F(McpDocumentationToolsTests, contentsListChaptersWithTheirParts)
{
    EXPECT_EQ(
        R"({"chapters":[{"chapter":"how-life-works.md","title":"How life works","part":"Basics"},{"chapter":"cell-types.md","title":"Cell types","part":"Basics"},)"
        R"({"chapter":"energy.md","title":"Energy","part":"Reference"},{"chapter":"empty.md","title":"Empty","part":"Reference"}]})",
        read({}));
}

TEST_F(McpDocumentationToolsTests, chaptersAreFoundWithOrWithoutEndingAndAnchor)
{
    for (auto const& name : {"cell-types.md", "cell-types", "cell-types.md#some-anchor"}) {
        // The chapter was written with "\r\n" after its heading; the answer has "\n".
        EXPECT_EQ("# Cell types\nThere are many.\n", read({{"chapter", name}})) << name;
    }
}

TEST_F(McpDocumentationToolsTests, unknownAndUnreadableChaptersFail)
{
    auto const available = "Available chapters: how-life-works.md, cell-types.md, energy.md and empty.md.";
    EXPECT_EQ(std::string("Unknown chapter 'Cell-Types.md'. ") + available, failure({{"chapter", "Cell-Types.md"}}));
    EXPECT_EQ(std::string("Unknown chapter '#x'. ") + available, failure({{"chapter", "#x"}}));
    EXPECT_EQ(std::string("Unknown chapter ''. ") + available, failure({{"chapter", ""}}));
    EXPECT_EQ("The chapter 'empty.md' could not be read.", failure({{"chapter", "empty"}}));
    EXPECT_EQ("The chapter 'how-life-works.md' could not be read.", failure({{"chapter", "how-life-works.md"}}));
    EXPECT_EQ("'chapter' must be a string.", failure({{"chapter", 3}}));

    // The contents were read by earlier calls, so the empty list shows that they are read anew.
    std::filesystem::remove(_folder / "resources" / "docs" / "contents.md");
    EXPECT_EQ(R"({"chapters":[]})", read({}));
    EXPECT_EQ("Unknown chapter 'energy.md'. Available chapters: .", failure({{"chapter", "energy.md"}}));
}
