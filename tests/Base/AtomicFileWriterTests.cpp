/*
 * Checks that a save replaces its target whole or leaves it as it was, and that each refusal is
 * told in the program's own words. Most tests set up a place in a temporary folder, save through
 * saveAndTakeError, and then look at the message, the content and the list of the folder, where a
 * forgotten temporary file would show. checkSaveTargetWritable, the check made ahead of a save, is
 * held against writeFileAtomically on the same paths. Tests that need a full or read-only file
 * system mount a tmpfs and are skipped where that is refused.
 */
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Base/AtomicFileWriter.h"
#include "Base/FileSizeLimitSignal.h"
#include "Base/KivoException.h"

#include "TemporaryFolder.h"
#include "TmpfsMount.h"

namespace
{
    namespace fs = std::filesystem;

    // The message of the exception that the save throws; empty when it succeeds.
    std::string saveAndTakeError(fs::path const& path, std::string const& bytes)
    {
        // Only a KivoException becomes text. Any other exception goes on to gtest and fails the
        // test, so a raw system error cannot pass for a proper message.
        try {
            writeFileAtomically(path, bytes);
            return {};
        } catch (KivoException const& exception) {
            return exception.what();
        }
    }

    // Binding creates the socket's entry in the file system, and closing the handle does not
    // remove it, so the entry stays as a target for the save.
    bool makeSocket(fs::path const& path)
    {
        auto const socketHandle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        auto const bound = ::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(socketHandle);
        return bound;
    }

    // The file type bits of what the path names itself, links not followed.
    mode_t getOwnFileType(fs::path const& path)
    {
        struct stat status
        {};
        // Gives 0 when the path names nothing, which equals none of the file types that the tests
        // expect.
        return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
    }

    // Sorted because a directory iterator has no fixed order. Hidden names are listed too,
    // subfolders are not entered.
    std::vector<std::string> listFolder(fs::path const& folder)
    {
        std::vector<std::string> result;
        for (auto const& entry : fs::directory_iterator(folder)) {
            result.emplace_back(entry.path().filename().string());
        }
        std::sort(result.begin(), result.end());
        return result;
    }
}

TEST(AtomicFileWriterTests, aTargetThatIsNoRegularFileIsRefusedAndLeftAsItIs)
{
    TemporaryFolder folder;
    struct Case
    {
        std::string name;
        // Takes the path at which to make the entry.
        std::function<bool(fs::path const&)> make;  // false when this machine cannot make it
        // The words by which the message names the type of the target.
        std::string kind;
    };
    std::vector<Case> const cases = {
        {"fifo", [](fs::path const& path) { return ::mkfifo(path.c_str(), 0666) == 0; }, "a FIFO"},
        {"folder", [](fs::path const& path) { return fs::create_directory(path); }, "a folder"},
        {"socket", makeSocket, "a socket"},
        // The node of the null device: only root may make one, and only this copy is at stake.
        {"device", [](fs::path const& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, "a device"},
    };
    for (auto const& testCase : cases) {
        auto const target = folder.path() / testCase.name;
        if (!testCase.make(target)) {
            continue;
        }
        // Renaming a file over a FIFO, a socket or a device succeeds and turns the name into a
        // regular file, so a lost refusal shows as a changed type.
        auto const typeBefore = getOwnFileType(target);
        // The path is copied first, since concat changes the path it is called on: "fifo" stays
        // and "fifo-link" is new.
        auto const link = fs::path(target).concat("-link");
        fs::create_symlink(target, link);

        // Through the link the same refusal is due, and the message names the path that was asked
        // for, not the one the link leads to.
        for (auto const& path : {target, link}) {
            std::string expected = "'";
            expected += path.string() + "' is not a regular file (it is " + testCase.kind + "), so nothing was saved to it.";
            EXPECT_EQ(expected, saveAndTakeError(path, "new")) << testCase.name;
        }
        EXPECT_EQ(typeBefore, getOwnFileType(target)) << testCase.name;
        EXPECT_EQ(S_IFLNK, getOwnFileType(link)) << testCase.name;
    }
    EXPECT_EQ(
        (std::vector<std::string>{"device", "device-link", "fifo", "fifo-link", "folder", "folder-link", "socket", "socket-link"}), listFolder(folder.path()))
        << "no temporary file is left";
}

TEST(AtomicFileWriterTests, aSaveThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink)
{
    TemporaryFolder folder;
    auto const files = folder.path() / "files";
    auto const links = folder.path() / "links";
    fs::create_directories(files);
    fs::create_directories(links);
    writeFile(files / "existing.sim", "old");
    struct Case
    {
        std::string name;
        fs::path linkTarget;  // as written into the link
        fs::path replacedFile;
    };
    // The order counts: the last case leads through the link "absolute" that the first one made.
    // The relative target is resolved from the folder of the link, so "../files/existing.sim" in
    // "links" names the file in "files", whatever the working folder is.
    std::vector<Case> const cases = {
        {"absolute", files / "existing.sim", files / "existing.sim"},
        {"relative", fs::path("..") / "files" / "existing.sim", files / "existing.sim"},
        {"to a file not there yet", files / "new.sim", files / "new.sim"},
        {"to another link", links / "absolute", files / "existing.sim"},
    };
    for (auto const& testCase : cases) {
        auto const link = links / testCase.name;
        fs::create_symlink(testCase.linkTarget, link);
        auto const content = "saved through " + testCase.name;

        EXPECT_EQ("", saveAndTakeError(link, content)) << testCase.name;

        // Renaming a temporary file onto the link itself would replace the link and leave the old
        // file as it was; the four checks tell these outcomes apart.
        EXPECT_EQ(S_IFLNK, getOwnFileType(link)) << testCase.name;
        EXPECT_EQ(testCase.linkTarget, fs::read_symlink(link)) << testCase.name;
        EXPECT_EQ(S_IFREG, getOwnFileType(testCase.replacedFile)) << testCase.name;
        EXPECT_EQ(content, readFile(testCase.replacedFile)) << testCase.name;
    }
    EXPECT_EQ((std::vector<std::string>{"existing.sim", "new.sim"}), listFolder(files)) << "no temporary file is left";

    // A symbolic link may name something that does not exist yet, so the two can be made one after
    // the other to point at each other.
    fs::create_symlink("loop-b", links / "loop-a");
    fs::create_symlink("loop-a", links / "loop-b");
    EXPECT_EQ("Could not save to '" + (links / "loop-a").string() + "': it leads into a loop of symbolic links.", saveAndTakeError(links / "loop-a", "x"));
}

TEST(AtomicFileWriterTests, aNameAsLongAsTheFolderAllowsIsSaved)
{
    TemporaryFolder folder;
    // 251 + 4 = 255 bytes, the longest name that common Linux file systems take. A temporary name
    // made by adding to the target's name would not fit, so this save works only if that name is
    // made differently.
    auto const path = folder.path() / (std::string(251, 'n') + ".sim");

    EXPECT_EQ("", saveAndTakeError(path, "content"));
    EXPECT_EQ("content", readFile(path));

    // 256 + 4 = 260 bytes, too long for the target itself.
    auto const tooLong = folder.path() / (std::string(256, 'n') + ".sim");
    EXPECT_NE(std::string::npos, saveAndTakeError(tooLong, "content").find(": its name is longer than the file system allows."));
}

// A write that the system refuses half way carries the system's reason and keeps the previous file.
TEST(AtomicFileWriterTests, aFailedWriteSaysWhyAndKeepsThePreviousFile)
{
    TemporaryFolder folder;
    auto const path = folder.path() / "world.sim";
    writeFile(path, "previous");
    // Carries the message from the child to the parent, since the two processes share no memory
    // after the fork.
    std::array<int, 2> pipeEnds{};
    ASSERT_EQ(0, ::pipe(pipeEnds.data()));

    // The limit is set in a child because it holds for the whole process, and a lowered hard limit
    // cannot be raised again without privileges.
    auto const child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // A write past the limit raises SIGXFSZ, which ends the process by default. Once it is
        // ignored, the write fails with an error instead, which the save can report.
        FileSizeLimitSignal::ignore();
        rlimit const limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 1 MiB against a limit of 4,096 bytes, so the save fails partway through.
        auto const message = saveAndTakeError(path, std::string(1 << 20, 'x'));
        // The child has no way to report a failed write, and the parent would notice the missing
        // text. It then leaves by _exit, so that it neither runs the remaining tests nor flushes
        // buffers copied from the parent.
        [[maybe_unused]] auto const written = ::write(pipeEnds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string message;
    std::array<char, 512> buffer{};
    // Reads until the pipe ends, which happens when the child exits. The parent closed its own
    // write end before, or read would wait forever.
    for (ssize_t count = 0; (count = ::read(pipeEnds[0], buffer.data(), buffer.size())) > 0;) {
        message.append(buffer.data(), static_cast<size_t>(count));
    }
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);

    EXPECT_EQ(
        "The file is larger than the limit of the file size that the system gives this program (4,096 bytes), so '" + path.string() + "' was left as it was.",
        message);
    EXPECT_EQ("previous", readFile(path));
    EXPECT_EQ((std::vector<std::string>{"world.sim"}), listFolder(folder.path()));
}

// A full file system still takes an empty file, yet the check refuses it; one with a little room passes the check, and
// the save that outgrows it says so in words about the target, whose previous content stays.
TEST(AtomicFileWriterTests, aFullFileSystemIsRefusedByTheCheckAndOneThatTheSaveOutgrowsIsToldInWords)
{
    TemporaryFolder folder;
    auto const full = folder.path() / "full";
    auto const small = folder.path() / "small";
    // Declared after the folder and therefore destroyed before it.
    TmpfsMount fullMount(full, 64 * 1024);
    if (fullMount.getRefusal()) {
        GTEST_SKIP() << "A full file system is a tmpfs of the test's own, which needs root: " << *fullMount.getRefusal();
    }
    fullMount.fillLeaving(0);
    TmpfsMount smallMount(small, 64 * 1024);
    ASSERT_FALSE(smallMount.getRefusal()) << *smallMount.getRefusal();
    // The previous file is written before the room is taken, so that it is there in full when the
    // save fails.
    writeFile(small / "world.sim", "previous");
    // Leaves 8 KiB: enough for the check, too little for the 64 KiB saved below.
    smallMount.fillLeaving(8 * 1024);

    std::string checkError;
    try {
        checkSaveTargetWritable(full / "world.sim", MissingFolders::Created);
    } catch (KivoException const& exception) {
        checkError = exception.what();
    }
    EXPECT_EQ(
        "Could not save to '" + (full / "world.sim").string() + "': the folder '" + full.string() + "' takes no data: there is no room left on the disk.",
        checkError);
    EXPECT_EQ((std::vector<std::string>{"fill"}), listFolder(full)) << "the check leaves no file behind";

    EXPECT_NO_THROW(checkSaveTargetWritable(small / "world.sim", MissingFolders::Created));
    EXPECT_EQ(
        "The file system of the folder '" + small.string() + "' ran out of room while the file was written, so '" + (small / "world.sim").string()
            + "' was left as it was.",
        saveAndTakeError(small / "world.sim", std::string(64 * 1024, 'x')));
    EXPECT_EQ("previous", readFile(small / "world.sim"));
    EXPECT_EQ((std::vector<std::string>{"fill", "world.sim"}), listFolder(small)) << "no temporary file is left";
}

// The check before a long run and the save after it ask the same question, so what one accepts the other does,
// and what they refuse leaves no file or folder behind.
TEST(AtomicFileWriterTests, theCheckAcceptsExactlyWhatTheSaveWrites)
{
    TemporaryFolder folder;
    auto const base = folder.path();
    // The links cover three situations: one leads into an existing folder, one to a file in a
    // missing folder, and one is itself a missing folder on the way to the file.
    fs::create_directories(base / "files");
    writeFile(base / "plain.txt", "a file");
    fs::create_symlink(base / "files" / "world.sim", base / "into-folder.sim");
    fs::create_symlink(base / "missing" / "world.sim", base / "into-missing.sim");
    fs::create_symlink(base / "nowhere", base / "dangling-folder");
    struct Case
    {
        fs::path path;
        MissingFolders missingFolders;
        std::string refusal;  // part of the message; empty when the save goes through
    };
    // MissingFolders::Created covers folders of the path itself, such as "made/deep", but not
    // those behind a symbolic link: "into-missing.sim" is refused in both modes. A slash at the
    // end marks a folder, whether it exists or not.
    std::vector<Case> const cases = {
        {base / "new.sim", MissingFolders::Refused, ""},
        {base / "made" / "deep" / "out.sim", MissingFolders::Created, ""},
        {base / "not-made" / "out.sim", MissingFolders::Refused, "the folder '" + (base / "not-made").string() + "' does not exist."},
        {base / "into-folder.sim", MissingFolders::Created, ""},
        {base / "newname.sim/", MissingFolders::Created, "names a folder, not a file, so nothing was saved to it."},
        {base / "files/", MissingFolders::Created, "names a folder, not a file"},
        {base / "into-missing.sim",
         MissingFolders::Created,
         "it is a symbolic link to '" + (base / "missing" / "world.sim").string() + "', whose folder does not exist."},
        {base / "into-missing.sim", MissingFolders::Refused, "whose folder does not exist."},
        {base / "dangling-folder" / "out.sim",
         MissingFolders::Created,
         "'" + (base / "dangling-folder").string() + "' is a symbolic link to a folder that does not exist."},
        {base / "plain.txt" / "out.sim", MissingFolders::Created, "a part of the way there is a file, not a folder."},
    };
    for (auto const& testCase : cases) {
        auto const name = testCase.path.string() + (testCase.missingFolders == MissingFolders::Created ? " (creating folders)" : "");
        // Taken anew for each case, because the accepted saves add entries such as "new.sim" and
        // "made" to the folder.
        auto const entriesBefore = listFolder(base);
        std::string checkError;
        try {
            checkSaveTargetWritable(testCase.path, testCase.missingFolders);
        } catch (KivoException const& exception) {
            checkError = exception.what();
        }
        EXPECT_EQ(entriesBefore, listFolder(base)) << name << ": the check changes nothing";

        std::string saveError;
        try {
            writeFileAtomically(testCase.path, "saved", FileFlush::Skipped, testCase.missingFolders);
        } catch (KivoException const& exception) {
            saveError = exception.what();
        }

        // Compares only whether both refuse; the wording of the refusal is looked up in the
        // check's message.
        EXPECT_EQ(checkError.empty(), saveError.empty()) << name << ": check '" << checkError << "', save '" << saveError << "'";
        if (testCase.refusal.empty()) {
            EXPECT_EQ("", checkError) << name;
            // The content is read where the save put it: for "into-folder.sim" that is
            // "files/world.sim".
            EXPECT_EQ("saved", readFile(resolveSaveTarget(testCase.path))) << name;
        } else {
            EXPECT_NE(std::string::npos, checkError.find(testCase.refusal)) << name << ": " << checkError;
            EXPECT_EQ(entriesBefore, listFolder(base)) << name << ": a refused save leaves nothing behind";
        }
    }
    EXPECT_FALSE(fs::exists(base / "missing"));
    EXPECT_FALSE(fs::exists(base / "newname.sim"));
}

// A place that takes no file is told as what it is, the same by the check and by the save, in kivo's words: neither the
// system's text nor the name of the temporary file that the save would have made.
TEST(AtomicFileWriterTests, aPlaceThatTakesNoFileIsToldInKivosWordsByTheCheckAndTheSave)
{
    TemporaryFolder folder;
    auto const readOnly = folder.path() / "read-only";
    TmpfsMount readOnlyMount(readOnly, 64 * 1024);
    if (readOnlyMount.getRefusal()) {
        GTEST_SKIP() << "A read-only file system is a tmpfs of the test's own, which needs root: " << *readOnlyMount.getRefusal();
    }
    // Mounted writable and only then made read-only.
    ASSERT_TRUE(readOnlyMount.remountReadOnly());
    struct Case
    {
        fs::path path;
        std::string message;
    };
    // /sys and /proc are file systems of the Linux kernel, so these two cases need no setup.
    // /proc/version passes as a regular file, so its refusal has to come from the attempt to make
    // a new file beside it.
    std::vector<Case> const cases = {
        {readOnly / "world.sim",
         "Could not save to '" + (readOnly / "world.sim").string() + "': the folder '" + readOnly.string()
             + "' takes no new file: its file system is read-only."},
        // Root too may not make files in /sys.
        {"/sys/world.sim", "Could not save to '/sys/world.sim': the folder '/sys' takes no new file: kivo has no permission to write there."},
        // A regular file of a file system that makes no new files, so no file can replace it.
        {"/proc/version", "Could not save to '/proc/version': the file system of the folder '/proc' takes no new files."},
    };
    for (auto const& testCase : cases) {
        std::string checkError;
        try {
            checkSaveTargetWritable(testCase.path, MissingFolders::Refused);
        } catch (KivoException const& exception) {
            checkError = exception.what();
        }
        // Whole messages are compared, so a system text or a temporary name added to either one
        // fails the test.
        EXPECT_EQ(testCase.message, checkError) << testCase.path;
        EXPECT_EQ(testCase.message, saveAndTakeError(testCase.path, "saved")) << testCase.path;
    }
}
