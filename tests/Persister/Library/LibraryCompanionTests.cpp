/*
 * Exercises the description and picture files that accompany a simulation or genome, and the
 * pruning of savepoints, on real files below a temporary root. Descriptions are stored as given
 * and normalised only when read, while pictures pass through byte for byte. Most tests pair a
 * service call with a direct look at the disk through the fixture, so that both sides are checked.
 * Others plant unusual files and expect a quick, harmless answer.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "LibraryTestFolder.h"

namespace fs = std::filesystem;

TEST_F(LibraryTest, descriptionsAreNormalisedWhenRead)
{
    // Tabs and control bytes become spaces, outer whitespace and a leading UTF-8 byte order mark
    // are dropped, and inner line breaks, 0x7F and multi-byte characters are kept. The literal
    // with \x01 is split because a hex escape swallows any hex digits that follow, and b is one.
    std::vector<std::pair<std::string, std::string>> const cases = {
        {"  hello\tworld\r\n \r\n", "hello world"},
        {"\xEF\xBB\xBF", ""},
        {" \t\r\n\n ", ""},
        {"\xEF\xBB\xBFline 1\nline 2", "line 1\nline 2"},
        {"a\x01"
         "b\x7F\xC3\xA4",
         "a b\x7F\xC3\xA4"},
    };
    for (auto const& [content, expected] : cases) {
        SCOPED_TRACE(content);
        auto path = write("d.txt", content);
        EXPECT_EQ((DescriptionText{expected, true}), library().readDescription(path));
    }
    // A missing file is not an error: the result still counts as complete.
    EXPECT_EQ((DescriptionText{"", true}), library().readDescription(_root / "missing.txt"));
}

TEST_F(LibraryTest, longDescriptionsAreCutBeforeAStraddlingCharacter)
{
    std::string const euro = "\xE2\x82\xAC";
    struct CutCase
    {
        std::string content;
        size_t expectedSize;
        bool complete;
    };
    // The limit is 4000 bytes. With 3998 letters the three-byte euro sign would end at 4001, so
    // the cut moves back to 3998 instead of splitting it. In the last case the cut at 4000 leaves
    // ten spaces at the end, and trimming them gives 3990; the text is still incomplete because
    // the b was lost.
    std::vector<CutCase> const cases = {
        {std::string(4000, 'a'), 4000, true},
        {std::string(4001, 'a'), 4000, false},
        {std::string(3998, 'a') + euro + "tail", 3998, false},
        {std::string(4000, 'a') + euro, 4000, false},
        {std::string(3990, 'a') + std::string(20, ' ') + "b", 3990, false},
    };
    for (auto const& testCase : cases) {
        auto text = library().readDescription(write("long.txt", testCase.content));
        EXPECT_EQ(testCase.expectedSize, text.text.size());
        EXPECT_EQ(testCase.complete, text.isComplete);
    }
}

TEST_F(LibraryTest, saveDescriptionReplacesThroughATemporaryFile)
{
    auto simulation = _root / "a.sim";
    EXPECT_TRUE(library().saveDescription(simulation, ""));
    EXPECT_FALSE(exists("a.txt"));

    EXPECT_TRUE(library().saveDescription(simulation, " text\r\n"));
    // The file keeps the raw text; only loading trims it.
    EXPECT_EQ(" text\r\n", read(_root / "a.txt"));
    EXPECT_FALSE(exists("a.txt.tmp"));
    EXPECT_EQ((DescriptionText{"text", true}), library().loadDescription(simulation));

    // A genome keeps its extension in the companion name, so g.sim and g.genome in one folder do
    // not share a description.
    EXPECT_TRUE(library().saveDescription(_root / "g.genome", "genome text"));
    EXPECT_EQ("genome text", read(_root / "g.genome.txt"));

    // Saving an empty text removes the existing description file.
    EXPECT_TRUE(library().saveDescription(simulation, ""));
    EXPECT_FALSE(exists("a.txt"));

    // The folder is not created on demand, so saving fails.
    EXPECT_FALSE(library().saveDescription(_root / "missing" / "b.sim", "text"));
}

TEST_F(LibraryTest, picturesAreStoredAndLoadedWhole)
{
    auto simulation = _root / "a.sim";
    EXPECT_EQ(std::nullopt, library().loadPicture(simulation));
    EXPECT_TRUE(library().savePicture(simulation, ""));
    EXPECT_EQ(std::string(), library().loadPicture(simulation));
    // The length is given explicitly because the data contains a zero byte, at which a plain
    // literal would end after two bytes.
    std::string const bytes("\xFF\xD8\x00\x01jpeg", 8);
    EXPECT_TRUE(library().savePicture(simulation, bytes));
    EXPECT_EQ(bytes, read(_root / "a.jpg"));
    EXPECT_EQ(bytes, library().loadPicture(simulation));
    EXPECT_FALSE(library().savePicture(_root / "missing" / "b.sim", bytes));
}

TEST_F(LibraryTest, companionsThatAreNoRegularFilesOrTooLargeReadAsAbsentWithoutBlocking)
{
    auto folder = [&](std::string const& name) { fs::create_directories(_root / name); };
    // A FIFO that nobody writes would block the scan or the browser for ever.
    auto fifo = [&](std::string const& name) { ASSERT_EQ(0, ::mkfifo((_root / name).c_str(), 0600)); };
    auto danglingLink = [&](std::string const& name) { fs::create_symlink(_base / "nowhere", _root / name); };
    // Sparse, so the file is large without taking the disk.
    auto hugeFile = [&](std::string const& name) { fs::resize_file(write(name, ""), 100 * 1024 * 1024); };
    struct Case
    {
        std::string name;
        std::function<void(std::string const&)> create;
    };
    for (auto const& [name, create] : std::vector<Case>{
             {"folder", folder},
             {"fifo", fifo},
             {"dangling", danglingLink},
             {"huge", hugeFile},
         }) {
        SCOPED_TRACE(name);
        create(name + ".jpg");
        EXPECT_EQ(std::nullopt, library().loadPicture(_root / (name + ".sim")));
        // A huge description is left out because it is not treated as absent but read up to the
        // limit, as the next test shows.
        if (name != "huge") {
            create(name + ".txt");
            EXPECT_EQ((DescriptionText{"", true}), library().loadDescription(_root / (name + ".sim")));
        }
    }
}

TEST_F(LibraryTest, aHugeDescriptionIsReadOnlyUpToItsLimit)
{
    auto path = write("huge.txt", "start of a long text");
    // Growing the file appends zero bytes. None of them may show up in the text, but the file now
    // exceeds the limit and so counts as incomplete.
    fs::resize_file(path, 100 * 1024 * 1024);
    auto text = library().readDescription(path);
    EXPECT_EQ("start of a long text", text.text);
    EXPECT_FALSE(text.isComplete);
}

TEST_F(LibraryTest, pruneSavepointsDeletesTheOldestWithCompanions)
{
    auto const now = fs::file_time_type::clock::now();
    std::vector<std::string> const savepoints = {"save_3.sim", "save_1.SIM", "save_2-1.sim"};
    for (size_t i = 0; i < savepoints.size(); ++i) {
        // The files are 10, 9 and 8 hours old, so save_3 is the oldest despite its number. Age is
        // decided by the file time, not by the name.
        fs::last_write_time(write("s/" + savepoints[i]), now - std::chrono::hours(10 - i));
    }
    write("s/save_3.jpg");
    write("s/save_3.txt");
    write("s/save_2-1.jpg");
    // These are far older than the savepoints and would be deleted first if they were counted.
    // They differ by prefix, leading dot, extension or folder; the link below has a fitting name
    // but is no regular file.
    for (auto const& untouched : {"s/autosave.sim", "s/.save_0.sim", "s/save_0.genome", "s/sub/save_0.sim", "s/run.sim"}) {
        fs::last_write_time(write(untouched), now - std::chrono::hours(100));
    }
    fs::create_symlink(_root / "s" / "run.sim", _root / "s" / "save_0.sim");

    library().pruneSavepoints(_root / "s", 1);

    EXPECT_FALSE(exists("s/save_3.sim"));
    EXPECT_FALSE(exists("s/save_3.jpg"));
    EXPECT_FALSE(exists("s/save_3.txt"));
    EXPECT_FALSE(exists("s/save_1.SIM"));
    EXPECT_TRUE(exists("s/save_2-1.sim"));
    EXPECT_TRUE(exists("s/save_2-1.jpg"));
    for (auto const& untouched : {"s/autosave.sim", "s/.save_0.sim", "s/save_0.genome", "s/sub/save_0.sim", "s/run.sim", "s/save_0.sim"}) {
        EXPECT_TRUE(exists(untouched)) << untouched;
    }

    // Keeping more than there are deletes nothing, and a negative count acts like zero.
    library().pruneSavepoints(_root / "s", 5);
    EXPECT_TRUE(exists("s/save_2-1.sim"));
    library().pruneSavepoints(_root / "s", -1);
    EXPECT_FALSE(exists("s/save_2-1.sim"));
    EXPECT_FALSE(exists("s/save_2-1.jpg"));
}
