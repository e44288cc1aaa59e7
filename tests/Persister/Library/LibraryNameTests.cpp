/*
 * Tests the rules for names and paths: which names are valid for simulations, genomes and folders,
 * how savepoint numbers are read from names, and how names map to files and back. Most cases are
 * pure string work, laid out as tables. The last test needs real folders, because staying inside
 * the root also depends on where symbolic links lead.
 */
#include <gtest/gtest.h>

#include "LibraryTestFolder.h"

namespace fs = std::filesystem;

namespace
{
    // One name is judged for the three kinds at once, since a name can be valid for one and not
    // for another.
    struct NameCase
    {
        std::string name;
        bool simulation;
        bool genome;
        bool folder;
    };
}

TEST_F(LibraryTest, nameRulesPerKind)
{
    // A file may lie up to eight folders deep, so a/b/c/d/e/f/g/h/x suits a file, but as a folder
    // it would be the ninth level. A simulation may not end in .genome in any case: run.genome.sim
    // and run.genome would both have run.genome.jpg as their picture.
    std::vector<NameCase> const cases = {
        {"", false, false, false},
        {"/a", false, false, false},
        {"a/", false, false, false},
        {"a//b", false, false, false},
        {"a/ b", false, false, false},
        {"a/b.", false, false, false},
        {".a", false, false, false},
        {"..", false, false, false},
        {"a/../b", false, false, false},
        {"a|b", false, false, false},
        {"a\\b", false, false, false},
        {"a:b", false, false, false},
        {"a\tb", false, false, false},
        {std::string(101, 'x'), false, false, false},
        {std::string(100, 'x'), true, true, true},
        {"\xC3\x96/\xC3\xA4", true, true, true},
        {"a/b/c/d/e/f/g/h/x", true, true, false},
        {"a/b/c/d/e/f/g/h/i/x", false, false, false},
        {"a/b/c/d/e/f/g/h", true, true, true},
        {"nul", false, false, false},
        {"aux.x/y", false, false, false},
        {"x/COM3", false, false, false},
        {"nullable", true, true, true},
        {"COM10", true, true, true},
        {"COM0", true, true, true},
        {"run.genome", false, true, true},
        {"run.GENOME", false, true, true},
        {"run.genome.bak", true, true, true},
    };
    // The Windows device names are checked for each path part, ignoring case and anything after a
    // dot, so aux.x/y fails. COM10 and COM0 are not on the list and pass.
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(testCase.simulation, library().isValidSimulationName(testCase.name));
        EXPECT_EQ(testCase.genome, library().isValidGenomeName(testCase.name));
        EXPECT_EQ(testCase.folder, library().isValidFolderName(testCase.name));
    }
}

TEST_F(LibraryTest, savepointNumbersFromNames)
{
    // Underscores group the digits, so 1_250_000 reads as 1250000, and a suffix such as -2 is
    // ignored if it consists of digits. One above INT64_MAX gives no number instead of wrapping
    // round. The prefix is case-sensitive.
    std::vector<std::pair<std::string, std::optional<int64_t>>> const cases = {
        {"save_1_250_000", 1250000},
        {"save_1_250_000-2", 1250000},
        {"save_0", 0},
        {"save_9_223_372_036_854_775_807", INT64_MAX},
        {"save_9_223_372_036_854_775_808", std::nullopt},
        {"save_12345678901234567890", std::nullopt},
        {"save_", std::nullopt},
        {"save_-3", std::nullopt},
        {"save_12a", std::nullopt},
        {"save_12-", std::nullopt},
        {"save_12-x", std::nullopt},
        {"Save_12", std::nullopt},
        {"autosave", std::nullopt},
    };
    for (auto const& [name, number] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(number, library().tryParseSavepointNumber(name, "save_"));
    }
}

TEST_F(LibraryTest, filePathsAndCompanions)
{
    EXPECT_EQ(fs::path("/lib/a/b.sim"), library().getSimulationPath("/lib", "a/b"));
    EXPECT_EQ(fs::path("/lib/a/b.genome"), library().getGenomePath("/lib", "a/b"));
    // The genome extension is kept whatever its case, while .sim is replaced.
    EXPECT_EQ(fs::path("x.GENOME.jpg"), library().getPicturePath("x.GENOME"));
    EXPECT_EQ(fs::path("x.jpg"), library().getPicturePath("x.sim"));
    EXPECT_EQ(fs::path("x.jpg"), library().getPicturePath("x"));
    EXPECT_EQ((std::vector<fs::path>{"d/big.genome.jpg", "d/big.genome.txt"}), library().getCompanionPaths("d/big.genome"));
    EXPECT_TRUE(library().hasExtension("A.SIM", ".sim"));
    // To std::filesystem a leading dot starts a file name, so ".sim" has no extension.
    EXPECT_FALSE(library().hasExtension(".sim", ".sim"));
}

TEST_F(LibraryTest, libraryNamesStayInsideTheRoot)
{
    EXPECT_EQ("run", library().tryGetLibraryName(_root, _root / "run.sim"));
    // Only the last extension is removed, so a dot inside the name survives.
    EXPECT_EQ("a/b.c", library().tryGetLibraryName(_root, _root / "a" / "b.c.sim"));
    EXPECT_EQ("a/b", library().tryGetLibraryName(_root.string() + "/", _root / "a" / "b.sim"));
    EXPECT_EQ(std::nullopt, library().tryGetLibraryName(_root, _base / "outside.sim"));
    // This path begins with the root as text but leaves it through "..", so comparing prefixes
    // alone would not be enough.
    EXPECT_EQ(std::nullopt, library().tryGetLibraryName(_root, _root / ".." / "outside.sim"));

    fs::create_directories(_base / "elsewhere");
    fs::create_directory_symlink(_base / "elsewhere", _root / "link");
    // The path looks as if it were inside, but the link resolves to a folder beside the root.
    EXPECT_EQ(std::nullopt, library().tryGetLibraryName(_root, _root / "link" / "x.sim"));
    EXPECT_FALSE(library().isInsideFolder(_root / "link" / "x.sim", _root));

    EXPECT_EQ("", library().tryGetRelativeFolder(_root, _root));
    EXPECT_EQ("", library().tryGetRelativeFolder(_root.string() + "/", _root));
    // The root counts as inside itself, with or without a trailing slash.
    EXPECT_TRUE(library().isInsideFolder(_root, _root.string() + "/"));
}
