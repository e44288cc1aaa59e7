#include <fstream>

#include <gtest/gtest.h>

#include "Base/Resources.h"
#include "TemporaryFolder.h"

TEST(ResourcesTests, folderLayout)
{
    using std::filesystem::path;
    EXPECT_EQ(path("simulations"), Resources::SimulationsFolder);
    EXPECT_EQ(path("resources") / "autosave", Resources::AutosaveFolder);
    EXPECT_EQ(path("resources") / "autosave" / "autosave.sim", Resources::AutosaveFile);
    EXPECT_EQ(path("resources") / "images", Resources::ImagesFolder);
    EXPECT_EQ(path("resources") / "docs", Resources::DocsFolder);
    EXPECT_EQ(path("log.txt"), Resources::LogFilename);
    EXPECT_EQ(path("profile.txt"), Resources::ProfileFilename);
    EXPECT_EQ(path("trace.txt"), Resources::TraceFilename);
    EXPECT_EQ(
        (std::vector<path>{
            path("resources/images/kivo16.png"),
            path("resources/images/kivo32.png"),
            path("resources/images/kivo48.png"),
            path("resources/images/kivo256.png")}),
        Resources::WindowIconFiles);
}

TEST(ResourcesTests, caBundleIsAnchoredAtTheExecutable)
{
    auto executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(executable.parent_path(), Resources::ExecutableFolder);
    EXPECT_TRUE(Resources::CaBundleFile.is_absolute());
    EXPECT_EQ(executable.parent_path() / "resources" / "ca-bundle.crt", Resources::CaBundleFile);
}

TEST(ResourcesTests, theFolderBesideTheExecutableComesBeforeTheWorkingFolder)
{
    TemporaryFolder executableFolder;
    EXPECT_EQ(std::filesystem::path("resources"), Resources::findResourcesFolder(executableFolder.path()));
    EXPECT_EQ(std::filesystem::path("resources"), Resources::findResourcesFolder({}));

    std::ofstream(executableFolder.path() / "resources") << "a file, not a folder";
    EXPECT_EQ(std::filesystem::path("resources"), Resources::findResourcesFolder(executableFolder.path()));

    std::filesystem::remove(executableFolder.path() / "resources");
    std::filesystem::create_directory(executableFolder.path() / "resources");
    EXPECT_EQ(executableFolder.path() / "resources", Resources::findResourcesFolder(executableFolder.path()));
}
