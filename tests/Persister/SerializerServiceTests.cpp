/*
 * Exercises saving and loading of simulations, genomes and simulation parameters through the
 * serializer service, by file, by in-memory payload and by JSON. Round-trip tests build a rich
 * description, write it, load it into a fresh object and compare the two. Failure tests hand the
 * readers damaged, foreign or unreadable input and check the returned flag, the error text and
 * often that the target kept its earlier value. The fixture supplies the service and a temporary
 * folder. Error text is fetched from the service separately from the call's result, so it has to
 * be read before the next call on the service.
 */
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Persister/Impl/RecordFunctions.h"
#include "Persister/Impl/SimulationRecordKeys.h"
#include "Persister/Interface/SerializerService.h"

#include "RichDescriptions.h"
#include "ScopeTestSupport.h"
#include "SerializerTestSupport.h"

namespace
{
    // The four bytes that open a Zstandard frame, in file order. Comparing them with the first
    // four bytes of an output shows that it is compressed without unpacking it.
    std::string const ZstdFrameMagic("\x28\xB5\x2F\xFD", 4);

    class SerializerServiceTests : public ::testing::Test
    {
    protected:
        // A reference to what get() hands out, not an instance built for the test, so state such
        // as the last error may stem from an earlier call. Tests look at it only after a call of
        // their own.
        SerializerService& _serializer = SerializerService::get();
        TemporaryFolder _folder;
    };

    // Texts of the libraries underneath that tell a user nothing about the file.
    void expectNoLeakedInternals(std::string const& message)
    {
        // The search is case-sensitive and matches anywhere in the message, so a file name
        // containing one of these texts, such as "zstd", would fail the check as well.
        for (auto const& leaked : {"Failed to read", "std::", "iostream error", "Unknown type id", "unspecified file", "bad_alloc", "zstd"}) {
            EXPECT_EQ(std::string::npos, message.find(leaked)) << message;
        }
    }

    // A path of each kind that is no regular file; none of them may be opened for reading, a FIFO nobody
    // writes would block the reader for ever.
    std::vector<std::pair<std::filesystem::path, std::string>> createNonRegularFiles(std::filesystem::path const& folder)
    {
        // Each path is paired with the part of the message that the readers must give for it. The
        // caller only needs an existing folder; "missing.sim" is deliberately not created.
        auto const fifo = folder / "pipe.sim";
        // EXPECT is used because ASSERT leaves the function with a plain return, which does not
        // compile in a function that returns a value.
        EXPECT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
        std::filesystem::create_directories(folder / "folder.sim");
        return {
            {fifo, "is not a regular file"},
            {"/dev/null", "is not a regular file"},
            {folder / "folder.sim", "is a folder, not a file"},
            {folder / "missing.sim", "does not exist"},
        };
    }

    // Yields a process id that belonged to a real process but no longer does. The child ends at
    // once and waitpid reaps it; without the wait it would remain as a zombie and its id would
    // still count as existing. The system may hand the id out again later, so it should be used
    // soon.
    pid_t findEndedProcess()
    {
        // The child leaves through _exit, which runs no exit handlers and flushes no stdio buffers
        // copied from the parent, so test output is not printed twice.
        auto const child = ::fork();
        if (child == 0) {
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
        return child;
    }
}

TEST_F(SerializerServiceTests, richSimulationSurvivesSimFile)
{
    auto const simulation = createRichSimulation();
    auto const path = _folder.get() / "rich.sim";
    ASSERT_TRUE(_serializer.serializeSimulationToFile(path, simulation)) << SerializerService::getLastErrorMessage();

    auto const bytes = readFileBytes(path);
    EXPECT_EQ(ZstdFrameMagic, bytes.substr(0, 4));
    // The 22 bytes are one byte for cereal's endianness flag, eight bytes for the length of the
    // version and 13 for its characters: 1 + 8 + 13 = 22.
    auto const header = decompress(bytes).substr(0, 22);
    // 0x0D is 13, the length of "5.0.0-beta.10", stored little-endian. The explicit length 9 is
    // needed because the literal contains zero bytes, at which the string would otherwise end. The
    // version is spelled out, so raising the program version means changing it here and in the
    // summary test.
    EXPECT_EQ(std::string("\x01\x0D\0\0\0\0\0\0\0", 9) + "5.0.0-beta.10", header);

    SimulationDesc loaded;
    ASSERT_TRUE(_serializer.deserializeSimulationFromFile(loaded, path)) << SerializerService::getLastErrorMessage();
    // The parts are compared one by one before the whole, so that a failure names the part that
    // was lost. The comparison of the whole at the end catches members that have no line of their
    // own.
    EXPECT_EQ(simulation._timestep, loaded._timestep);
    EXPECT_EQ(simulation._realTime, loaded._realTime);
    EXPECT_EQ(simulation._zoom, loaded._zoom);
    EXPECT_EQ(simulation._center, loaded._center);
    EXPECT_EQ(simulation._worldSize, loaded._worldSize);
    EXPECT_EQ(simulation._parameters, loaded._parameters);
    EXPECT_EQ(simulation._content._objects, loaded._content._objects);
    EXPECT_EQ(simulation._content._energies, loaded._content._energies);
    EXPECT_EQ(simulation._content._creatures, loaded._content._creatures);
    EXPECT_EQ(simulation._content._genomes, loaded._content._genomes);
    EXPECT_EQ(simulation._content._spawningPoints, loaded._content._spawningPoints);
    EXPECT_EQ(simulation._statistics, loaded._statistics);
    EXPECT_EQ(simulation, loaded);
    // What was just written must load as it is; a correction here would mean that writer and
    // reader disagree about valid values.
    EXPECT_TRUE(SerializerService::getLastLoadCorrections().empty());
}

// The demo world was saved by an earlier version of the writer and is kept as it was written.
TEST_F(SerializerServiceTests, aWorldOfAnEarlierWriterLoads)
{
    SimulationDesc loaded;
    ASSERT_TRUE(_serializer.deserializeSimulationFromFile(loaded, KIVO_DEMO_WORLD)) << SerializerService::getLastErrorMessage();
    EXPECT_FALSE(loaded._content._objects.empty());
    EXPECT_FALSE(loaded._content._creatures.empty());
    // Default parameters would also result if the reader skipped them and still reported success,
    // so the file's own values have to differ from the defaults.
    EXPECT_NE(SimulationParameters(), loaded._parameters);
}

TEST_F(SerializerServiceTests, simulationPayloadRoundTrip)
{
    auto const simulation = createRichSimulation();
    std::string payload;
    ASSERT_TRUE(_serializer.serializeSimulationToString(payload, simulation));
    // The payload in memory is compressed just as the file is, so it starts with the same frame
    // magic.
    EXPECT_EQ(ZstdFrameMagic, payload.substr(0, 4));
    SimulationDesc loaded;
    ASSERT_TRUE(_serializer.deserializeSimulationFromString(loaded, payload)) << SerializerService::getLastErrorMessage();
    EXPECT_EQ(simulation, loaded);
}

TEST_F(SerializerServiceTests, genomeSurvivesGenomeFileAndPayload)
{
    auto const genome = createGenomeWithAllNodeShapes();
    auto const path = _folder.get() / "all.genome";
    ASSERT_TRUE(_serializer.serializeGenomeToFile(path, genome));
    EXPECT_EQ(ZstdFrameMagic, readFileBytes(path).substr(0, 4));
    GenomeDesc fromFile;
    ASSERT_TRUE(_serializer.deserializeGenomeFromFile(fromFile, path)) << SerializerService::getLastErrorMessage();
    EXPECT_EQ(genome, fromFile);

    std::string payload;
    ASSERT_TRUE(_serializer.serializeGenomeToString(payload, genome));
    GenomeDesc fromPayload;
    ASSERT_TRUE(_serializer.deserializeGenomeFromString(fromPayload, payload));
    EXPECT_EQ(genome, fromPayload);
}

TEST_F(SerializerServiceTests, genomeContainerNeedsExactlyOneGenome)
{
    auto const original = createGenomeWithAllNodeShapes();
    // The counts on either side of the single permitted one: with none there is nothing to return,
    // with two the choice would be arbitrary.
    for (size_t numGenomes : {0u, 2u}) {
        ContentDesc content;
        content._genomes.resize(numGenomes);
        // The target starts as a filled genome rather than an empty one; otherwise a failed load
        // that cleared it would go unnoticed.
        GenomeDesc genome = original;
        EXPECT_FALSE(_serializer.deserializeGenomeFromString(genome, createContainer(Const::ProgramVersion, content)));
        EXPECT_EQ(original, genome);
    }
}

TEST_F(SerializerServiceTests, versionDecidesWhetherAContainerIsRead)
{
    struct Case
    {
        std::string version;
        std::string expectedError;  // empty: the container is read
    };
    std::string const cannotRead = "which this program (version " + Const::ProgramVersion + ") cannot read.";
    std::string const noKivoFile = "The file is not a kivo simulation file, or it is damaged.";
    // Prereleases of 5.0.0 up to beta.10 are read, while the final 5.0.0 already counts as newer
    // because a release ranks above its prereleases. 99999999999 does not fit into 32 bits and is
    // reported as unreadable, not as newer. The entry with length 14 keeps a zero byte behind the
    // 13 characters; without the length it would equal the first, readable case.
    std::vector<Case> cases = {
        {"5.0.0-beta.10", ""},
        {"5.0.0-beta.9", ""},
        {"5.0.0-alpha.3", ""},
        {"5.0.0", "The file was written by the newer version 5.0.0, " + cannotRead},
        {"5.0.1-beta.10", "The file was written by the newer version 5.0.1-beta.10, " + cannotRead},
        {"5.1.0-beta.1", "The file was written by the newer version 5.1.0-beta.1, " + cannotRead},
        {"5.99.99-beta.1", "The file was written by the newer version 5.99.99-beta.1, " + cannotRead},
        {"6.2.1", "The file was written by the newer version 6.2.1, " + cannotRead},
        {"99.0.0", "The file was written by the newer version 99.0.0, " + cannotRead},
        {"4.9.0", "The file was written by the older version 4.9.0, " + cannotRead},
        {"nonsense", noKivoFile + " It gives 'nonsense' as its version, which this program cannot read."},
        {"5", noKivoFile + " It gives '5' as its version"},
        {"5.0.0-gamma.1", noKivoFile + " It gives '5.0.0-gamma.1' as its version"},
        {"99999999999.0.0", noKivoFile + " It gives '99999999999.0.0' as its version"},
        {"", noKivoFile},
        {"5.0.0-beta.10junk", noKivoFile},
        {" 5.0.0-beta.10", noKivoFile},
        {"+5.0.0-beta.10", noKivoFile},
        {std::string("5.0.0-beta.10\0", 14), noKivoFile},
    };
    for (auto const& testCase : cases) {
        SimulationDesc stored;
        stored._timestep = 42;
        SimulationDesc loaded;
        auto const readable = testCase.expectedError.empty();
        // The container is well formed in each case and differs only in its version text, so the
        // version alone decides the result.
        EXPECT_EQ(readable, _serializer.deserializeSimulationFromString(loaded, createContainer(testCase.version, stored)))
            << "version '" << testCase.version << "'";
        // 42 shows that the content really arrived. After a refusal the target still has its
        // default timestep of 0, so nothing was taken over before the version was judged.
        EXPECT_EQ(readable ? 42u : 0u, loaded._timestep);
        if (!readable) {
            // Only a part is searched for, which lets the table give just the start of a message,
            // as for version "5".
            EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find(testCase.expectedError)) << SerializerService::getLastErrorMessage();
        }
    }
}

TEST_F(SerializerServiceTests, damagedFilesFailWithoutTouchingTheTarget)
{
    SimulationDesc simulation;
    simulation._content._objects = createObjectsOfAllKinds();
    simulation._statistics = createStatisticsHistory();
    auto const path = _folder.get() / "good.sim";
    ASSERT_TRUE(_serializer.serializeSimulationToFile(path, simulation));
    auto const good = readFileBytes(path);

    struct Corruption
    {
        std::string name;
        std::string bytes;
    };
    std::vector<Corruption> corruptions = {
        {"empty", ""},
        {"text", "not a simulation file\n"},
        {"zstd of text",
         [] {
             // The stream lives in its own scope so that it is destroyed, and the frame completed,
             // before the bytes are taken from target. Decompression then succeeds and the failure
             // has to come from the layer above it.
             std::ostringstream target(std::ios::binary);
             {
                 zstd::ostream stream(target, 3, 0);
                 stream << "plain text inside a valid zstd frame";
             }
             return target.str();
         }()},
        {"header only", good.substr(0, 20)},
        {"half", good.substr(0, good.size() / 2)},
        {"all but one byte", good.substr(0, good.size() - 1)},
        {"trailing garbage", good + "garbage"},
    };
    // Six positions with two bits each give twelve more corruptions. Index 5 lies shortly behind
    // the four magic bytes, and the last two positions are counted from the end, so the start, the
    // middle and the tail of the file are all hit.
    for (size_t position : {size_t(5), size_t(13), good.size() / 3, good.size() / 2, good.size() - 6, good.size() - 2}) {
        for (int bit : {0, 5}) {
            // A new copy for each flip, so that exactly one bit differs from the good file.
            auto flipped = good;
            // The exclusive or turns the bit over whatever its value: for bit 5 the mask is 32,
            // which makes 0x41 into 0x61 and 0x61 into 0x41. The operation is done in int, hence
            // the cast back.
            flipped[position] = static_cast<char>(flipped[position] ^ (1 << bit));
            corruptions.push_back({"bit " + std::to_string(bit) + " at " + std::to_string(position), flipped});
        }
    }

    // The reference differs from a default description in two places, so both a target reset to
    // defaults and one filled with part of the file would be noticed.
    SimulationDesc reference;
    reference._timestep = 7;
    reference._content._energies.resize(2);
    for (auto const& corruption : corruptions) {
        auto const damagedPath = _folder.get() / "damaged.sim";
        writeFileBytes(damagedPath, corruption.bytes);
        // Copied anew for each corruption, so that a target changed by one case cannot spoil the
        // comparison in the next.
        auto target = reference;
        EXPECT_FALSE(_serializer.deserializeSimulationFromFile(target, damagedPath)) << corruption.name;
        EXPECT_EQ(reference, target) << corruption.name;
        // The message has to name the file even where the failure arises deep in the decompressor
        // or the archive, neither of which deals with paths.
        EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find("damaged.sim")) << corruption.name;
        expectNoLeakedInternals(SerializerService::getLastErrorMessage());
    }

    auto target = reference;
    EXPECT_FALSE(_serializer.deserializeSimulationFromFile(target, _folder.get() / "missing.sim"));
    EXPECT_EQ(reference, target);
}

TEST_F(SerializerServiceTests, onlyRegularFilesAreOpenedByEveryReader)
{
    // The message is checked directly after each reader, because the next call may replace it.
    // That way each reader is shown to give the reason itself instead of inheriting it from the
    // one before.
    for (auto const& [path, expectedPart] : createNonRegularFiles(_folder.get())) {
        SimulationDesc simulation;
        EXPECT_FALSE(_serializer.deserializeSimulationFromFile(simulation, path)) << path;
        EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find(expectedPart)) << SerializerService::getLastErrorMessage();
        GenomeDesc genome;
        EXPECT_FALSE(_serializer.deserializeGenomeFromFile(genome, path)) << path;
        EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find(expectedPart)) << SerializerService::getLastErrorMessage();
        SimulationParameters parameters;
        EXPECT_FALSE(_serializer.deserializeSimulationParametersFromFile(parameters, path)) << path;
        EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find(expectedPart)) << SerializerService::getLastErrorMessage();
        SimulationFileSummary summary;
        EXPECT_FALSE(_serializer.deserializeSimulationSummaryFromFile(summary, path)) << path;
    }

    // Sparse: the size is checked before anything is read.
    auto const large = _folder.get() / "large.settings.json";
    writeFileBytes(large, "{}");
    // 9 MiB are 9,437,184 bytes, above the limit of 8,388,608. Growing the file fills it with
    // zeros behind the "{}".
    std::filesystem::resize_file(large, 9 * 1024 * 1024);
    SimulationParameters parameters;
    EXPECT_FALSE(_serializer.deserializeSimulationParametersFromFile(parameters, large));
    EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find("more than the limit of 8 MiB for a parameters file"))
        << SerializerService::getLastErrorMessage();
}

TEST_F(SerializerServiceTests, aLoopOfSymbolicLinksIsToldAsSuchByEveryReader)
{
    auto const loop = _folder.get() / "loop-a";
    // The first link points to a name that does not exist yet, which is allowed for symbolic
    // links; the second then closes the circle from loop-a to loop-b and back.
    std::filesystem::create_symlink(_folder.get() / "loop-b", loop);
    std::filesystem::create_symlink(loop, _folder.get() / "loop-b");
    struct Reader
    {
        std::string failure;
        std::function<bool(std::filesystem::path const&)> read;
    };
    // The targets are declared outside the table because its lambdas capture them by reference and
    // are called later, in the loop.
    SimulationDesc simulation;
    GenomeDesc genome;
    SimulationParameters parameters;
    SimulationFileSummary summary;
    for (auto const& [failure, read] : std::vector<Reader>{
             {"Could not load the simulation from", [&](auto const& path) { return _serializer.deserializeSimulationFromFile(simulation, path); }},
             {"Could not load the genome from", [&](auto const& path) { return _serializer.deserializeGenomeFromFile(genome, path); }},
             {"Could not load the simulation parameters from",
              [&](auto const& path) { return _serializer.deserializeSimulationParametersFromFile(parameters, path); }},
             {"Could not load the simulation from", [&](auto const& path) { return _serializer.deserializeSimulationSummaryFromFile(summary, path); }},
         }) {
        // Once the loop is the last part of the path and once it stands in for a folder on the
        // way. Either way the system cannot resolve the path, and the reason must be the same.
        for (auto const& path : {loop, loop / "world.sim"}) {
            EXPECT_FALSE(read(path)) << failure;
            // The whole message is compared. The path occurs in it twice: in the part that says
            // what failed and in the reason given for the file.
            EXPECT_EQ(
                failure + " '" + path.string() + "': The file '" + path.string() + "' could not be opened: it leads into a loop of symbolic links.",
                SerializerService::getLastErrorMessage());
        }
    }
}

// Every reader names the file and says what it lacks in the program's words, never the decompressor's.
TEST_F(SerializerServiceTests, dataThatIsNoFileOfThisProgramIsToldAsSuchByEveryReader)
{
    std::string randomBytes(4096, '\0');
    for (size_t i = 0; i < randomBytes.size(); ++i) {
        // A fixed formula instead of a random generator, so that a failure can be repeated. The
        // bytes start with 13 and 151, since 7919 + 13 = 7932 leaves 151 when divided by 251; the
        // first already differs from the 0x28 that opens a Zstandard frame.
        randomBytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    }
    struct Content
    {
        std::string name;
        std::string bytes;
        std::string simulationReason;
        std::string genomeReason;
    };
    // The first two contents do not begin with the frame magic and are refused as files of another
    // kind, in words that depend on the reader. The third does begin with it, so it is taken for
    // compressed data and fails during decompression, with the same reason for simulations and
    // genomes.
    std::vector<Content> const contents = {
        {"random bytes", randomBytes, "The file is not a kivo simulation file, or it is damaged.", "The file is not a kivo genome file, or it is damaged."},
        {"text",
         "root:x:0:0:root:/root:/bin/bash\n",
         "The file is not a kivo simulation file, or it is damaged.",
         "The file is not a kivo genome file, or it is damaged."},
        {"garbage behind the start of a frame",
         ZstdFrameMagic + "garbage garbage garbage",
         "The compressed data is damaged.",
         "The compressed data is damaged."},
    };
    SimulationDesc simulation;
    GenomeDesc genome;
    SimulationFileSummary summary;
    for (auto const& [name, bytes, simulationReason, genomeReason] : contents) {
        auto const path = _folder.get() / "file.sim";
        writeFileBytes(path, bytes);
        auto const file = "'" + path.string() + "'";

        EXPECT_FALSE(_serializer.deserializeSimulationFromFile(simulation, path));
        EXPECT_EQ("Could not load the simulation from " + file + ": " + simulationReason, SerializerService::getLastErrorMessage()) << name;
        EXPECT_FALSE(_serializer.deserializeSimulationSummaryFromFile(summary, path));
        EXPECT_EQ("Could not load the simulation from " + file + ": " + simulationReason, SerializerService::getLastErrorMessage()) << name;
        EXPECT_FALSE(_serializer.deserializeGenomeFromFile(genome, path));
        EXPECT_EQ("Could not load the genome from " + file + ": " + genomeReason, SerializerService::getLastErrorMessage()) << name;
        // The reason is the message without its leading part about the action and the file, so it
        // equals the table's text alone.
        EXPECT_EQ(genomeReason, SerializerService::getLastErrorReason()) << name;
        EXPECT_FALSE(_serializer.deserializeSimulationFromString(simulation, bytes));
        // Loading from a string has no file to name, so the message goes straight from the action
        // to the reason.
        EXPECT_EQ("Could not deserialize the simulation: " + simulationReason, SerializerService::getLastErrorMessage()) << name;
        EXPECT_FALSE(_serializer.deserializeGenomeFromString(genome, bytes));
        EXPECT_EQ("Could not deserialize the genome: " + genomeReason, SerializerService::getLastErrorMessage()) << name;
    }
}

// Root reads any file, so the readers run as an unprivileged user in a child when the test runs as root.
TEST_F(SerializerServiceTests, aFileWithoutReadPermissionIsRefusedWithItsReason)
{
    auto const simulationFile = _folder.get() / "locked.sim";
    auto const genomeFile = _folder.get() / "locked.genome";
    auto const parametersFile = _folder.get() / "locked.settings.json";
    ASSERT_TRUE(_serializer.serializeSimulationToFile(simulationFile, SimulationDesc()));
    ASSERT_TRUE(_serializer.serializeGenomeToFile(genomeFile, GenomeDesc()));
    ASSERT_TRUE(_serializer.serializeSimulationParametersToFile(parametersFile, SimulationParameters()));
    // Mode 0 takes the read permission from the owner too. The folder is opened to others
    // afterwards, because the child may run as another user and would otherwise be stopped at the
    // folder and not at the files.
    for (auto const& path : {simulationFile, genomeFile, parametersFile}) {
        ::chmod(path.c_str(), 0);
    }
    ::chmod(_folder.get().c_str(), 0755);

    // After the fork the child has its own copy of the memory, so neither its last error nor a
    // failed expectation there would reach the parent. It therefore sends its messages through
    // this pipe and the parent judges them.
    std::array<int, 2> pipeEnds{};
    ASSERT_EQ(0, ::pipe(pipeEnds.data()));
    auto const child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group is changed before the user, since a process that has given up root may no
        // longer change its group. If either step fails, the child ends with status 1 and the test
        // reports that instead of a misleading read result.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(1);
        }
        SimulationDesc simulation;
        GenomeDesc genome;
        SimulationParameters parameters;
        std::string messages;
        for (auto const& read : std::vector<std::function<bool()>>{
                 [&] { return _serializer.deserializeSimulationFromFile(simulation, simulationFile); },
                 [&] { return _serializer.deserializeGenomeFromFile(genome, genomeFile); },
                 [&] { return _serializer.deserializeSimulationParametersFromFile(parameters, parametersFile); },
             }) {
            // One line per reader, in the order in which the parent goes through the paths. A load
            // that succeeds sends "read", which does not contain the expected text and so fails
            // the test.
            messages += (read() ? std::string("read") : SerializerService::getLastErrorMessage()) + "\n";
        }
        [[maybe_unused]] auto const written = ::write(pipeEnds[1], messages.data(), messages.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string messages;
    std::array<char, 1024> buffer{};
    // read returns 0 only when no writing end is open any more, which is why the parent closed its
    // own beforehand; otherwise it would wait for ever. The pipe is drained before waitpid, so a
    // child with much to write cannot block on a full pipe while the parent waits for it.
    for (ssize_t count = 0; (count = ::read(pipeEnds[0], buffer.data(), buffer.size())) > 0;) {
        messages.append(buffer.data(), static_cast<size_t>(count));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not give up its privileges";

    std::istringstream lines(messages);
    for (auto const& path : {simulationFile, genomeFile, parametersFile}) {
        std::string message;
        // If the child sent fewer lines than expected, message stays empty and the search below
        // fails.
        std::getline(lines, message);
        EXPECT_NE(std::string::npos, message.find("The file '" + path.string() + "' could not be opened: kivo has no permission to read it.")) << message;
    }
}

// A few kilobytes may expand far: what the reader takes is bounded by its load, not by the stored size. The
// 20 MiB passed over take no memory, and the file is refused for what it lacks.
TEST_F(SerializerServiceTests, aSmallFileThatExpandsFarBeyondItsSizeIsJudgedByWhatItHolds)
{
    // A valid container start, then a text scalar of 20 MiB of zeros that compresses to a few kilobytes, under a key
    // that the reader passes over.
    std::ostringstream plain(std::ios::binary);
    {
        // Creating the archive already writes its endianness flag, so plain holds just that flag
        // and the version: the beginning of a container without any content.
        cereal::PortableBinaryOutputArchive archive(plain);
        cereal::writeBytes(archive, Const::ProgramVersion);
    }
    auto const record = ScopeWriter().scalar(900, std::string(20 * 1024 * 1024, '\0')).bytes().substr(1);
    std::ostringstream target(std::ios::binary);
    {
        // Start and record go through one stream and so end up in one frame. The scope completes
        // it before target is read.
        zstd::ostream stream(target, 3, 0);
        stream << plain.str() << record;
    }
    auto const path = _folder.get() / "bomb.sim";
    writeFileBytes(path, target.str());
    // Makes sure that the test tests something: below 16 KiB, the 20 MiB of zeros amount to an
    // expansion of more than 1280 times.
    ASSERT_LT(target.str().size(), 16u * 1024);
    SimulationDesc simulation;
    EXPECT_FALSE(_serializer.deserializeSimulationFromFile(simulation, path));
    // This reason, and not one about size or damage, shows that the reader got past the long text
    // to the end of the record and found no simulation there.
    EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find(SimulationRecordKeys::NoSimulationMessage))
        << SerializerService::getLastErrorMessage();
}

TEST_F(SerializerServiceTests, aSaveRemovesTemporaryFilesThatKilledSavesLeftInItsFolder)
{
    auto const folder = _folder.get();
    // Temporary names carry the id of the saving process. This one belongs to a process that has
    // ended, so nobody will finish the file.
    auto const stale = folder / (".world.sim.tmp-" + std::to_string(findEndedProcess()) + "-3");
    // This one carries the id of the running test process, so it could belong to a save still in
    // progress and has to stay.
    auto const ownRunningSave = folder / (".other.sim.tmp-" + std::to_string(::getpid()) + "-7");
    // Resembles a temporary file but has no process id behind "tmp-", so it must not be taken for
    // a leftover.
    auto const unrelated = folder / ".notes.tmp-x";
    for (auto const& path : {stale, ownRunningSave, unrelated}) {
        writeFileBytes(path, "partial");
    }
    ASSERT_TRUE(_serializer.serializeSimulationToFile(folder / "world.sim", SimulationDesc()));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(ownRunningSave));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
}

TEST_F(SerializerServiceTests, savingASimulationCreatesMissingFoldersOthersDoNot)
{
    auto const folder = _folder.get() / "new" / "nested";
    // Two levels are absent here, so creating just the last folder would not be enough.
    EXPECT_TRUE(_serializer.serializeSimulationToFile(folder / "world.sim", SimulationDesc()));
    EXPECT_TRUE(std::filesystem::exists(folder / "world.sim"));

    auto const missing = _folder.get() / "missing";
    EXPECT_FALSE(_serializer.serializeGenomeToFile(missing / "a.genome", GenomeDesc()));
    EXPECT_FALSE(_serializer.serializeSimulationParametersToFile(missing / "a.settings.json", SimulationParameters()));
    // The refused saves must not leave an empty folder behind either.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SerializerServiceTests, failedSaveKeepsWhatWasThereAndLeavesNoTemporaryFile)
{
    // The target is a folder, so replacing it fails after the temporary file has been written.
    auto const target = _folder.get() / "occupied.sim";
    // The folder is given an entry so that the test can see afterwards that its contents survived
    // as well.
    std::filesystem::create_directories(target / "inside");
    EXPECT_FALSE(_serializer.serializeSimulationToFile(target, createRichSimulation()));
    EXPECT_TRUE(std::filesystem::exists(target / "inside"));
    EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find("occupied.sim"));
    // Counts the direct entries of the temporary folder. Only "occupied.sim" may be there; a
    // temporary file left by the failed save would make it two.
    size_t numEntries = 0;
    for (auto const& entry : std::filesystem::directory_iterator(_folder.get())) {
        (void)entry;
        ++numEntries;
    }
    EXPECT_EQ(1u, numEntries);

    // Overwriting an existing file replaces it as a whole.
    auto const path = _folder.get() / "world.sim";
    SimulationDesc first;
    first._timestep = 1;
    SimulationDesc second;
    second._timestep = 2;
    ASSERT_TRUE(_serializer.serializeSimulationToFile(path, first));
    ASSERT_TRUE(_serializer.serializeSimulationToFile(path, second));
    SimulationDesc loaded;
    ASSERT_TRUE(_serializer.deserializeSimulationFromFile(loaded, path));
    EXPECT_EQ(2u, loaded._timestep);
}

TEST_F(SerializerServiceTests, summaryReadsVersionTimestepAndWorldSize)
{
    auto const path = _folder.get() / "summary.sim";
    SimulationDesc simulation;
    simulation._timestep = 9876;
    simulation._worldSize = {300, 200};
    simulation._content._objects = createObjectsOfAllKinds();
    ASSERT_TRUE(_serializer.serializeSimulationToFile(path, simulation));
    SimulationFileSummary summary;
    ASSERT_TRUE(_serializer.deserializeSimulationSummaryFromFile(summary, path));
    // The additional parentheses are needed because the preprocessor would otherwise split the
    // braces at their commas into several macro arguments.
    EXPECT_EQ((SimulationFileSummary{"5.0.0-beta.10", 9876, {300, 200}}), summary);

    // A record without a world size is of another kind, such as a genome file's.
    writeFileBytes(path, createContainerWithRawTopRecord(std::string(16, '\0')));
    EXPECT_FALSE(_serializer.deserializeSimulationSummaryFromFile(summary, path));
    EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find("The file holds no simulation.")) << SerializerService::getLastErrorMessage();

    // A world size stored under another alternative reports the default size.
    for (auto const& topRecord : {[] {
             // The lambda builds a record with a single entry, the vector (3, 4), and a closing
             // count of zero. The first byte is cut off at the end because it is the endianness
             // flag that the archive writes on creation, which belongs at the start of a stream
             // and not inside a container.
             std::ostringstream stream(std::ios::binary);
             {
                 cereal::PortableBinaryOutputArchive archive(stream);
                 cereal::writeCount(archive, 1);
                 cereal::writeValue<int32_t>(archive, 104);
                 cereal::writeValue<uint32_t>(archive, 12);
                 cereal::writeScalarValue(archive, cereal::ScalarValue(RealVector2D{3, 4}));
                 cereal::writeCount(archive, 0);
             }
             return stream.str().substr(1);
         }()}) {
        writeFileBytes(path, createContainerWithRawTopRecord(topRecord));
        // A summary of its own, since the one above still holds 300 by 200 from the successful
        // load.
        SimulationFileSummary defaultSummary;
        ASSERT_TRUE(_serializer.deserializeSimulationSummaryFromFile(defaultSummary, path));
        // The stored (3, 4) must not show up: the size falls back to 1000 by 1000 and the timestep
        // to 0, while the version still comes from the container.
        EXPECT_EQ((SimulationFileSummary{"5.0.0-beta.10", 0, {1000, 1000}}), defaultSummary);
    }

    // The summary reader applies the version check too, although it needs only a few values from
    // the file.
    writeFileBytes(path, createContainer("4.0.0", SimulationDesc()));
    EXPECT_FALSE(_serializer.deserializeSimulationSummaryFromFile(summary, path));
}

TEST_F(SerializerServiceTests, parameterFileRoundTrip)
{
    SimulationParameters parameters;
    parameters.glow.baseValue = 0.75f;
    parameters.externalEnergyAmount.baseValue = 500.0f;
    auto const path = _folder.get() / "my.settings.json";
    ASSERT_TRUE(_serializer.serializeSimulationParametersToFile(path, parameters));
    SimulationParameters loaded;
    ASSERT_TRUE(_serializer.deserializeSimulationParametersFromFile(loaded, path)) << SerializerService::getLastErrorMessage();
    EXPECT_EQ(parameters, loaded);

    // The JSON text breaks off behind the key, so parsing fails before any value is known.
    writeFileBytes(path, "{ \"Simulation parameters\": ");
    // Starts from the changed parameters and not from defaults, so that a reset of the target
    // would be noticed.
    SimulationParameters untouched = parameters;
    EXPECT_FALSE(_serializer.deserializeSimulationParametersFromFile(untouched, path));
    EXPECT_EQ(parameters, untouched);
}

TEST_F(SerializerServiceTests, jsonEntryPointsLoadIntoAWorkingCopy)
{
    ObjectDesc object;
    object._pos = {3, 4};
    object._stiffness = 0.5f;
    auto const json = _serializer.serializeObjectToJson(object, false);

    ObjectDesc loaded;
    _serializer.deserializeObjectFromJson(loaded, json, false);
    EXPECT_EQ(object, loaded);

    // A patch changes only the given fields; without patch the rest starts from defaults.
    ObjectDesc patched = object;
    // The object has stiffness 0.5. As a patch, the JSON leaves that value alone and sets only the
    // color; the same JSON without patch, further down, brings the stiffness back to its default
    // of 1.
    _serializer.deserializeObjectFromJson(patched, boost::json::object{{"color", 3}}, true);
    EXPECT_EQ(3, patched._color);
    EXPECT_EQ(0.5f, patched._stiffness);
    ObjectDesc replaced = object;
    _serializer.deserializeObjectFromJson(replaced, boost::json::object{{"color", 3}}, false);
    EXPECT_EQ(1.0f, replaced._stiffness);

    ObjectDesc untouched = object;
    // The color is valid and comes before the faulty stiffness. The comparison after it proves
    // that not even the color was applied. Unlike the file and payload readers, which return
    // false, this entry point reports the failure by an exception.
    EXPECT_THROW(_serializer.deserializeObjectFromJson(untouched, boost::json::object{{"color", 3}, {"stiffness", "soft"}}, true), std::invalid_argument);
    EXPECT_EQ(object, untouched);

    EXPECT_FALSE(_serializer.getObjectJsonSchema().empty());
    EXPECT_FALSE(_serializer.getGenomeJsonSchema().empty());
}

TEST_F(SerializerServiceTests, failuresOnOneThreadDoNotReachLoadsOnAnother)
{
    std::string good;
    ASSERT_TRUE(_serializer.serializeSimulationToString(good, createRichSimulation()));
    SimulationDesc broken;
    broken._content._objects = createObjectsOfAllKinds();
    std::string damaged;
    ASSERT_TRUE(_serializer.serializeSimulationToString(damaged, broken));
    // A valid zstd stream whose archive ends inside the world content.
    damaged = [&] {
        auto raw = decompress(damaged);
        raw.resize(raw.size() / 2);
        std::ostringstream target(std::ios::binary);
        {
            zstd::ostream stream(target, 1, 0);
            stream.write(raw.data(), static_cast<std::streamsize>(raw.size()));
        }
        return target.str();
    }();

    // Each thread only counts its unexpected results, and the expectations follow on the main
    // thread. The counters are atomic and belong to one thread each.
    std::atomic<int> goodFailures = 0;
    std::atomic<int> damagedSuccesses = 0;
    auto const load = [&](std::string const& payload, bool expected, std::atomic<int>& unexpected) {
        // Twenty rounds per thread, so that good and failing loads have a chance to overlap in
        // time.
        for (int i = 0; i < 20; ++i) {
            SimulationDesc target;
            if (_serializer.deserializeSimulationFromString(target, payload) != expected) {
                ++unexpected;
            }
        }
    };
    // std::thread copies its arguments unless they are wrapped. An atomic cannot be copied, and
    // the payloads need not be; in return they must outlive the threads, which the joins below
    // ensure.
    std::thread goodLoader(load, std::cref(good), true, std::ref(goodFailures));
    std::thread damagedLoader(load, std::cref(damaged), false, std::ref(damagedSuccesses));
    goodLoader.join();
    damagedLoader.join();
    // Read only after both joins, when the counts are final.
    EXPECT_EQ(0, goodFailures);
    EXPECT_EQ(0, damagedSuccesses);
}
