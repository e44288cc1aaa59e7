/*
 * Checks that unsaved genomes can be written to a folder and read back, each together with its
 * save point. Every test works in its own temporary folder, and the genome and its save point get
 * different names, so a mix-up shows after reading. Damaged and missing files, files of other
 * origin and a folder that cannot be created are covered too.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "Base/TemporaryFolder.h"
#include "Gui/GenomeEditor/UnsavedGenomeFiles.h"

namespace
{
    UnsavedGenome unsavedGenome(std::string const& name, int numGenes)
    {
        UnsavedGenome result;
        result.genome._name = name;
        result.genome._genes.resize(numGenes);
        result.savedGenome._name = name + " as saved";
        return result;
    }

    std::vector<std::string> namesIn(std::vector<UnsavedGenome> const& genomes)
    {
        std::vector<std::string> result;
        for (auto const& [genome, savedGenome] : genomes) {
            result.push_back(genome._name + " / " + savedGenome._name);
        }
        return result;
    }
}

TEST(UnsavedGenomeFilesTests, genomesComeBackInTheirOrderWithTheirSavePointsAndAShorterListLeavesNoneOfTheFormer)
{
    TemporaryFolder folder;
    auto kept = folder.path() / "unsaved genomes";
    EXPECT_TRUE(UnsavedGenomeFiles::read(kept).genomes.empty()) << "no folder yet";
    UnsavedGenomeFiles::write(kept, {});
    EXPECT_FALSE(std::filesystem::exists(kept)) << "nothing to keep makes no folder";

    std::vector<UnsavedGenome> genomes;
    // It takes more than nine genomes to test the order, since file names sorted as text would put
    // 10 and 11 before 2. The last genome has 11 % 3 = 2 genes, and that count is compared below.
    for (int i = 1; i <= 11; ++i) {
        genomes.push_back(unsavedGenome("Genome " + std::to_string(i), i % 3));
    }
    UnsavedGenomeFiles::write(kept, genomes);
    auto read = UnsavedGenomeFiles::read(kept);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(namesIn(genomes), namesIn(read.genomes)) << "the tenth and eleventh come after the ninth";
    EXPECT_EQ(genomes.back().genome._genes.size(), read.genomes.back().genome._genes.size());

    // Eleven genomes were written before. The files of the other ten must go, or they would come
    // back with the next read.
    UnsavedGenomeFiles::write(kept, {unsavedGenome("Only", 1)});
    EXPECT_EQ(std::vector<std::string>{"Only / Only as saved"}, namesIn(UnsavedGenomeFiles::read(kept).genomes));
    UnsavedGenomeFiles::write(kept, {});
    EXPECT_TRUE(UnsavedGenomeFiles::read(kept).genomes.empty());
}

TEST(UnsavedGenomeFilesTests, anUnreadableGenomeIsSetAsideAndSurvivesTheNextWriteAndAMissingSavePointStillLeavesItUnsaved)
{
    TemporaryFolder folder;
    auto kept = folder.path();
    UnsavedGenomeFiles::write(kept, {unsavedGenome("First", 1), unsavedGenome("Second", 2)});
    // The stream is a temporary and closes at the end of the statement, so the new content is in
    // the file before read opens it.
    std::ofstream(kept / "unsaved genome 1.genome", std::ios::binary | std::ios::trunc) << "not a genome";
    std::filesystem::remove(kept / "unsaved genome 2 save point.genome");
    std::ofstream(kept / "my notes.txt") << "not ours";

    auto read = UnsavedGenomeFiles::read(kept);
    ASSERT_EQ(1u, read.genomes.size());
    EXPECT_EQ("Second", read.genomes.front().genome._name);
    EXPECT_TRUE(read.genomes.front().savedGenome._genes.empty()) << "an empty save point differs from the genome";
    ASSERT_EQ(1u, read.problems.size());
    EXPECT_NE(std::string::npos, read.problems.front().find("unsaved genome 1.genome")) << read.problems.front();
    EXPECT_NE(std::string::npos, read.problems.front().find("It is kept as")) << read.problems.front();

    // Writing clears out files of former genomes, but the file that was set aside and the foreign
    // text file must stay. The set-aside file is not read as a genome again either, so only
    // "Second" comes back, with an empty name for its save point.
    UnsavedGenomeFiles::write(kept, read.genomes);
    auto setAside = kept / ("unsaved genome 1.genome" + UnsavedGenomeFiles::UnreadableSuffix);
    EXPECT_TRUE(std::filesystem::exists(setAside));
    EXPECT_TRUE(std::filesystem::exists(kept / "my notes.txt"));
    EXPECT_EQ(std::vector<std::string>{"Second / "}, namesIn(UnsavedGenomeFiles::read(kept).genomes));
}

TEST(UnsavedGenomeFilesTests, aFolderThatCannotBeMadeIsReportedByName)
{
    TemporaryFolder folder;
    auto file = folder.path() / "a file";
    std::ofstream(file) << "x";
    try {
        // The parent is a regular file, so the folder cannot be created. The message must contain
        // the full path that was asked for.
        UnsavedGenomeFiles::write(file / "unsaved genomes", {unsavedGenome("Lost?", 1)});
        FAIL() << "a folder below a file cannot be made";
    } catch (std::exception const& exception) {
        EXPECT_NE(std::string::npos, std::string(exception.what()).find((file / "unsaved genomes").string())) << exception.what();
    }
}
