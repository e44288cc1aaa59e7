/*
 * Scans prepared folder trees with readLibrary and checks which simulations and genomes are
 * listed, in what order and with what details. The trees mix proper entries with near misses such
 * as hidden files, links and similar extensions, which must not appear. The result lists are
 * compared as whole sequences of names, so an extra entry or a changed order fails as well.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "LibraryTestFolder.h"

namespace fs = std::filesystem;

namespace
{
    std::vector<std::string> getNames(std::vector<LocalLibraryEntry> const& entries)
    {
        std::vector<std::string> result;
        for (auto const& entry : entries) {
            result.emplace_back(entry.name);
        }
        return result;
    }

    // The name must be in the list. The result refers into the vector passed in, so the listing
    // has to outlive it. EXPECT is used because ASSERT cannot appear in a function that returns a
    // value.
    LocalLibraryEntry const& findEntry(std::vector<LocalLibraryEntry> const& entries, std::string const& name)
    {
        auto found = std::find_if(entries.begin(), entries.end(), [&](auto const& entry) { return entry.name == name; });
        EXPECT_NE(entries.end(), found) << name;
        return *found;
    }
}

TEST_F(LibraryTest, scanListsSimulationsAndGenomesWithCompanions)
{
    write("run.sim", "12345");
    // Companions are matched without regard to case, so this picture belongs to run.sim.
    write("RUN.JPG");
    write("run.txt", "  first run \r\n");
    write("g.genome");
    // Not the picture of g.genome, which would be g.genome.jpg; hasPicture is therefore false
    // below.
    write("g.jpg");
    write("g.genome.txt", "a genome");
    write("A.SIM");
    write("B.Genome");
    write("a.sim.bak");
    write("a.simx");
    write(".hidden.sim");
    write(".old.genome");
    write(".git/inside.sim");
    // A folder with a simulation extension is walked like any other folder and is not listed
    // itself.
    write("x.sim/inside.sim");
    write("Runs/save_100.sim");
    write("Runs/save_1.genome");
    write("Runs/Autosave.SIM");
    write("Runs/autosave.genome");
    write("Runs/savepoints.json");
    // Neither the linked file nor the contents of the linked folder may be listed.
    fs::create_symlink(_root / "run.sim", _root / "linked.sim");
    fs::create_directories(_base / "outside");
    std::ofstream(_base / "outside" / "foreign.sim") << "x";
    fs::create_directory_symlink(_base / "outside", _root / "linkedFolder");

    auto listing = library().readLibrary(_root);

    // Files of a folder come before its subfolders, and upper and lower case sort together.
    EXPECT_EQ((std::vector<std::string>{"A", "run", "Runs/Autosave", "Runs/save_100", "x.sim/inside"}), getNames(listing.simulations));
    EXPECT_EQ((std::vector<std::string>{"B", "g", "Runs/autosave", "Runs/save_1"}), getNames(listing.genomes));
    EXPECT_FALSE(listing.limitReached);

    auto const& run = findEntry(listing.simulations, "run");
    EXPECT_TRUE(run.hasPicture);
    EXPECT_EQ("first run", run.description);
    EXPECT_TRUE(run.isDescriptionComplete);
    EXPECT_EQ(5u, run.fileSize);
    EXPECT_EQ(19u, run.timestamp.size());
    EXPECT_EQ(LocalLibraryEntryKind::Regular, run.kind);
    EXPECT_EQ(fs::path(_root / "run.sim"), run.path);

    auto const& genome = findEntry(listing.genomes, "g");
    EXPECT_FALSE(genome.hasPicture);
    EXPECT_EQ("a genome", genome.description);

    auto const& savepoint = findEntry(listing.simulations, "Runs/save_100");
    EXPECT_EQ(LocalLibraryEntryKind::Savepoint, savepoint.kind);
    EXPECT_EQ(100, savepoint.savepointNumber);
    EXPECT_EQ(LocalLibraryEntryKind::Autosave, findEntry(listing.simulations, "Runs/Autosave").kind);
    // Savepoint and autosave are kinds of simulations only; genomes with such names stay regular.
    EXPECT_EQ(LocalLibraryEntryKind::Regular, findEntry(listing.genomes, "Runs/save_1").kind);
    EXPECT_EQ(LocalLibraryEntryKind::Regular, findEntry(listing.genomes, "Runs/autosave").kind);
}

TEST_F(LibraryTest, scanOfMissingOrEmptyRootIsEmpty)
{
    for (auto const& root : {_root, _root / "missing"}) {
        auto listing = library().readLibrary(root);
        EXPECT_TRUE(listing.simulations.empty());
        EXPECT_TRUE(listing.genomes.empty());
        EXPECT_FALSE(listing.limitReached);
    }
}

TEST_F(LibraryTest, scanSortsNaturallyAndWalksFoldersDepthFirst)
{
    // Digits compare as numbers, so a2 comes before a10 and f2 before f10.
    for (auto const& name : {"a10.sim", "a2.sim", "A1.sim", "f10/x.sim", "f2/x.sim"}) {
        write(name);
    }
    auto listing = library().readLibrary(_root);
    EXPECT_EQ((std::vector<std::string>{"A1", "a2", "a10", "f2/x", "f10/x"}), getNames(listing.simulations));
}

TEST_F(LibraryTest, scanStopsBelowDepthEight)
{
    // The file lies in the eighth nested folder, the deepest that is still read.
    write("1/2/3/4/5/6/7/8/deep.sim");
    auto listing = library().readLibrary(_root);
    EXPECT_EQ((std::vector<std::string>{"1/2/3/4/5/6/7/8/deep"}), getNames(listing.simulations));
    EXPECT_FALSE(listing.limitReached);

    write("1/2/3/4/5/6/7/8/9/tooDeep.sim");
    listing = library().readLibrary(_root);
    EXPECT_EQ((std::vector<std::string>{"1/2/3/4/5/6/7/8/deep"}), getNames(listing.simulations));
    // The ninth folder is skipped, and the flag reports that the listing is not complete.
    EXPECT_TRUE(listing.limitReached);
}
