/*
 * Covers renaming, moving and deleting library entries together with their companion files, and
 * the question whether a name is still free. Each test lays out files below the root, calls the
 * service and then inspects the disk, because a refused operation must leave no trace there.
 * Several tests place a folder beside the root and link to it, to show that operations do not
 * reach beyond the root.
 */
#include <gtest/gtest.h>

#include "LibraryTestFolder.h"

namespace fs = std::filesystem;

TEST_F(LibraryTest, moveCarriesCompanionsAndRemovesTheEmptiedFolder)
{
    auto file = write("a/run.sim", "world");
    write("a/run.jpg", "picture");
    write("a/run.txt", "description");
    // This file does not keep the folder alive: the folder counts as emptied once the simulation
    // and its companions are gone.
    write("a/savepoints.json");

    // The new name has no extension, and its folders do not exist yet; the move adds the one and
    // creates the others.
    auto newPath = library().renameSimulation(_root, file, "b/c/run");

    ASSERT_TRUE(newPath);
    EXPECT_EQ(_root / "b" / "c" / "run.sim", *newPath);
    EXPECT_EQ("world", read(_root / "b/c/run.sim"));
    EXPECT_EQ("picture", read(_root / "b/c/run.jpg"));
    EXPECT_EQ("description", read(_root / "b/c/run.txt"));
    EXPECT_FALSE(exists("a"));
}

TEST_F(LibraryTest, renameRefusesInvalidTakenAndEscapingNames)
{
    auto file = write("run.sim");
    write("taken.jpg");
    fs::create_directories(_base / "outside");
    fs::create_directory_symlink(_base / "outside", _root / "link");

    // The name taken is blocked by a lone picture, and link leads out of the root through a
    // symbolic link. The last name has nine folders, one more than the eight that are allowed.
    for (auto const& newName : {"../escaped", "a/../../escaped", "/tmp/escaped", "x.genome", "taken", "link/escaped", "a/b/c/d/e/f/g/h/i/run"}) {
        SCOPED_TRACE(newName);
        EXPECT_EQ(std::nullopt, library().renameSimulation(_root, file, newName));
    }
    EXPECT_TRUE(exists("run.sim"));
    EXPECT_TRUE(fs::is_empty(_base / "outside"));
    // Some refused names start with the folder a, so it would exist if folders were created before
    // the name had been checked.
    EXPECT_FALSE(exists("a"));
}

TEST_F(LibraryTest, renameKeepsAnOddExistingStemButRefusesANewOddOne)
{
    auto file = write("a/odd..sim");
    // The stem of odd..sim is "odd.", and a name ending in a dot is normally invalid. It is
    // accepted while it stays unchanged, so that such a file can still be moved.
    auto moved = library().renameSimulation(_root, file, "b/odd.");
    ASSERT_TRUE(moved);
    EXPECT_TRUE(exists("b/odd..sim"));
    EXPECT_EQ(std::nullopt, library().renameSimulation(_root, *moved, "b/other."));

    auto genome = write("g.genome");
    auto renamedGenome = library().renameGenome(_root, genome, "x.genome");
    ASSERT_TRUE(renamedGenome);
    // The extension is appended even if the name already ends in it.
    EXPECT_EQ(_root / "x.genome.genome", *renamedGenome);
}

TEST_F(LibraryTest, nameTakenByFileFolderOrLoneCompanion)
{
    auto file = write("run.sim");
    write("run.txt");
    write("picture.jpg");
    fs::create_directories(_root / "folder.sim");

    EXPECT_TRUE(library().isSimulationNameTaken(_root, "run", std::nullopt));
    // The last argument is the file being renamed. It and its own run.txt do not count as taking
    // the name, but the stray picture.jpg does.
    EXPECT_FALSE(library().isSimulationNameTaken(_root, "run", file));
    EXPECT_TRUE(library().isSimulationNameTaken(_root, "picture", file));
    EXPECT_TRUE(library().isSimulationNameTaken(_root, "folder", std::nullopt));
    EXPECT_FALSE(library().isSimulationNameTaken(_root, "free", std::nullopt));
    // A genome called run would use run.genome and run.genome.txt, which do not clash with run.sim
    // and run.txt.
    EXPECT_FALSE(library().isGenomeNameTaken(_root, "run", std::nullopt));
}

TEST_F(LibraryTest, deleteRemovesCompanionsAndEmptiedFoldersUpToTheRoot)
{
    auto file = write("a/b/run.sim");
    write("a/b/run.jpg");
    write("a/b/run.txt");
    write("a/b/savepoints.json");
    write("keep/g.genome");
    write("keep/doomed.sim");
    write("foreign/doomed.sim");
    write("foreign/notes.doc");
    write("hidden/doomed.sim");
    write("hidden/.keep");
    write("json/doomed.sim");
    write("json/Savepoints.json");

    library().deleteEntry(_root, file);
    EXPECT_FALSE(exists("a"));
    EXPECT_TRUE(fs::exists(_root));

    // Each folder keeps something after the deletion: another entry, an unknown file, a hidden
    // file or a Savepoints.json whose case differs from the disposable savepoints.json. So none
    // may be removed.
    for (auto const& folder : {"keep", "foreign", "hidden", "json"}) {
        library().deleteEntry(_root, _root / folder / "doomed.sim");
        EXPECT_FALSE(exists(std::string(folder) + "/doomed.sim"));
        EXPECT_TRUE(exists(folder)) << folder;
    }

    auto lonely = write("lonely.sim");
    library().deleteEntry(_root, lonely);
    EXPECT_TRUE(fs::exists(_root));
}

TEST_F(LibraryTest, deleteLeavesFilesOutsideTheRoot)
{
    fs::create_directories(_base / "outside");
    std::ofstream(_base / "outside" / "foreign.sim") << "x";
    fs::create_directory_symlink(_base / "outside", _root / "link");

    // One path leaves the root through "..", the other through a linked folder. Both must be
    // ignored.
    library().deleteEntry(_root, _root / ".." / "outside" / "foreign.sim");
    library().deleteEntry(_root, _root / "link" / "foreign.sim");

    EXPECT_TRUE(fs::exists(_base / "outside" / "foreign.sim"));
    EXPECT_TRUE(exists("link"));
}
