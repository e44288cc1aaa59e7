/*
 * Tests the documentation loader in two ways: the chapter parser gets its text directly, while the
 * loading functions read real files. These look below the working folder, so the fixture moves the
 * process into a temporary folder and back again afterwards.
 */
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Documentation/DocumentationLoader.h"

TEST(DocumentationChaptersTests, listItemLinksNameChaptersUnderTheLastHeading)
{
    // Only the first link of a list item makes a chapter. Links in paragraphs, in headings and in
    // later paragraphs of an item are ignored, though a heading link still gives its text to the
    // part name.
    auto chapters = parseDocumentationChapters(
        "Intro text with [a link](ignored.md).\n\n- [Before any heading](first.md)\n\n# Creatures\n\n- [Genomes](genomes.md) and [more](more.md)\n"
        "- no link\n\n## Heading with [link](heading.md)\n\n1. [Energy](energy.md)\n\n   Second paragraph [skipped](skipped.md).\n");
    EXPECT_EQ(
        (std::vector<DocumentationChapter>{
            {.file = "first.md", .title = "Before any heading", .part = ""},
            {.file = "genomes.md", .title = "Genomes", .part = "Creatures"},
            {.file = "energy.md", .title = "Energy", .part = "Heading with link"},
        }),
        chapters);
}

class DocumentationLoaderTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _previousFolder = std::filesystem::current_path();
        // The process id keeps test processes that run at the same time out of each other's files.
        _folder = std::filesystem::temp_directory_path() / ("kivo-docs-" + std::to_string(getpid()));
        std::filesystem::create_directories(_folder);
        std::filesystem::current_path(_folder);
    }

    void TearDown() override
    {
        // The working folder has to be restored before the temporary one is deleted, or the
        // process would be left in a folder that no longer exists.
        std::filesystem::current_path(_previousFolder);
        std::filesystem::remove_all(_folder);
    }

    // Creates the docs folder on demand, so a test that has written nothing runs without one.
    // Binary mode keeps the given line ends as they are.
    void write(std::string const& name, std::string const& text) const
    {
        std::filesystem::create_directories(_folder / "resources" / "docs");
        std::ofstream(_folder / "resources" / "docs" / name, std::ios::binary) << text;
    }

    std::filesystem::path _previousFolder;
    std::filesystem::path _folder;
};

TEST_F(DocumentationLoaderTests, readsTheContentsBelowTheWorkingFolderWithUnixLineEnds)
{
    write("contents.md", "# Basics\r\n\r\n- [Cells](cells.md)\r\n");
    write("cells.md", "# Cells\r\nAre small.\r\n");
    EXPECT_EQ((std::vector<DocumentationChapter>{{.file = "cells.md", .title = "Cells", .part = "Basics"}}), loadDocumentation());
    EXPECT_EQ("# Cells\nAre small.\n", readDocumentationFile("cells.md"));
}

TEST_F(DocumentationLoaderTests, aMissingFolderOrFileReadsAsNothing)
{
    EXPECT_TRUE(loadDocumentation().empty());
    EXPECT_EQ("", readDocumentationFile("cells.md"));
    write("contents.md", "");
    EXPECT_TRUE(loadDocumentation().empty());
}

TEST_F(DocumentationLoaderTests, aChapterThatIsNoRegularFileOrHugeReadsAsNothingWithoutBlocking)
{
    write("contents.md", "- [Cells](cells.md)\n");
    auto const docs = _folder / "resources" / "docs";
    std::filesystem::create_directories(docs / "folder.md");
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // A loader that opens it plainly would hang the test.
    ASSERT_EQ(0, ::mkfifo((docs / "pipe.md").c_str(), 0600));
    std::filesystem::create_symlink(docs / "nowhere.md", docs / "dangling.md");
    write("huge.md", "# Huge");
    // Grows the file to 64 MiB without writing that much text.
    std::filesystem::resize_file(docs / "huge.md", 64 * 1024 * 1024);
    for (auto const* name : {"folder.md", "pipe.md", "dangling.md", "huge.md"}) {
        EXPECT_EQ("", readDocumentationFile(name)) << name;
    }
    // The regular file has to go first, since mkfifo fails on an existing path.
    std::filesystem::remove(docs / "contents.md");
    ASSERT_EQ(0, ::mkfifo((docs / "contents.md").c_str(), 0600));
    EXPECT_TRUE(loadDocumentation().empty());
}
