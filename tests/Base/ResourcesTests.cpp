#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Base/Resources.h"
#include "TemporaryFolder.h"

TEST(ResourcesTests, folderLayout)
{
    using std::filesystem::path;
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

// The user's own files follow the user, not the folder the program was started from.
TEST(ResourcesTests, theUserDataFolderFollowsTheEnvironment)
{
    using std::filesystem::path;
    struct Case
    {
        char const* dataDir;
        char const* dataHome;
        char const* home;
        path expected;
    };
    // The value is copied into a string because the pointer from getenv may become invalid once
    // the variable is changed. A missing variable is kept as nullopt, distinct from an empty one.
    auto const saved = [](char const* name) { return std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt; };
    auto const savedDataDir = saved("KIVO_DATA_DIR");
    auto const savedDataHome = saved("XDG_DATA_HOME");
    auto const savedHome = saved("HOME");
    // Without a value the variable is removed, so one that was missing before the test is missing
    // again afterwards.
    auto const set = [](char const* name, std::optional<std::string> const& value) { value ? setenv(name, value->c_str(), 1) : unsetenv(name); };
    // The rows show the order of precedence: KIVO_DATA_DIR is taken as it stands, XDG_DATA_HOME
    // gets "kivo" appended, and HOME gets ".local/share/kivo". In the last row the first two are
    // set but empty, which counts as not set.
    for (auto const& [dataDir, dataHome, home, expected] :
         {Case{"/tmp/explicit", "/tmp/data", "/home/someone", path("/tmp/explicit")},
          Case{nullptr, "/tmp/data", "/home/someone", path("/tmp/data/kivo")},
          Case{"", "", "/home/someone", path("/home/someone/.local/share/kivo")}}) {
        set("KIVO_DATA_DIR", dataDir ? std::optional<std::string>(dataDir) : std::nullopt);
        set("XDG_DATA_HOME", dataHome ? std::optional<std::string>(dataHome) : std::nullopt);
        set("HOME", std::string(home));
        EXPECT_EQ(expected, Resources::getUserDataFolder());
        EXPECT_EQ(expected / "autosave" / "autosave.sim", Resources::getAutosaveFile());
        EXPECT_EQ(expected / "simulations", Resources::getSimulationsFolder());
        EXPECT_EQ(expected / "log.txt", Resources::getUserLogFile());
    }
    unsetenv("KIVO_DATA_DIR");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // With none of the three variables there is no folder to fall back on, so the call throws.
    EXPECT_THROW(Resources::getUserDataFolder(), KivoException);
    set("KIVO_DATA_DIR", savedDataDir);
    set("XDG_DATA_HOME", savedDataHome);
    set("HOME", savedHome);
}

TEST(ResourcesTests, caBundleIsAnchoredAtTheExecutable)
{
    // On Linux this link names the running binary, here the test program itself, whatever the
    // working folder is.
    auto executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(executable.parent_path(), Resources::ExecutableFolder);
    EXPECT_TRUE(Resources::CaBundleFile.is_absolute());
    EXPECT_EQ(executable.parent_path() / "resources" / "ca-bundle.crt", Resources::CaBundleFile);
}

TEST(ResourcesTests, theFolderBesideTheExecutableComesBeforeTheWorkingFolder)
{
    TemporaryFolder executableFolder;
    // Nothing lies beside the executable yet, so the answer is the relative name, which is
    // resolved against the working folder. An unknown, empty executable folder gives the same.
    EXPECT_EQ(std::filesystem::path("resources"), Resources::findResourcesFolder(executableFolder.path()));
    EXPECT_EQ(std::filesystem::path("resources"), Resources::findResourcesFolder({}));

    // The temporary stream closes at the end of the statement, so the file exists before the
    // search. A plain file of that name must not be mistaken for the folder.
    std::ofstream(executableFolder.path() / "resources") << "a file, not a folder";
    EXPECT_EQ(std::filesystem::path("resources"), Resources::findResourcesFolder(executableFolder.path()));

    std::filesystem::remove(executableFolder.path() / "resources");
    std::filesystem::create_directory(executableFolder.path() / "resources");
    EXPECT_EQ(executableFolder.path() / "resources", Resources::findResourcesFolder(executableFolder.path()));
}
