#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Data/Description/SimulationDesc.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Persister/Interface/SerializerService.h"

// Runs the built kivo-cli as users do and checks its exit codes, messages and files.
namespace
{
    namespace fs = std::filesystem;

    struct ProcessResult
    {
        int exitCode = -1;
        std::string output;  // stdout and stderr
    };

    [[noreturn]] void execKivoCli(std::vector<std::string> const& arguments, fs::path const& workingFolder)
    {
        if (chdir(workingFolder.c_str()) != 0) {
            _exit(127);
        }
        std::vector<char*> argv;
        std::string program = KIVO_CLI_PATH;
        argv.push_back(program.data());
        for (auto const& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }

    int waitForExitCode(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Output redirected to a pipe, so kivo-cli sees no terminal.
    ProcessResult runKivoCli(std::vector<std::string> const& arguments, fs::path const& workingFolder)
    {
        std::array<int, 2> pipeEnds{};
        if (pipe(pipeEnds.data()) != 0) {
            throw std::runtime_error("pipe failed");
        }
        auto pid = fork();
        if (pid == 0) {
            close(pipeEnds[0]);
            dup2(pipeEnds[1], STDOUT_FILENO);
            dup2(pipeEnds[1], STDERR_FILENO);
            auto devNull = open("/dev/null", O_RDONLY);
            dup2(devNull, STDIN_FILENO);
            execKivoCli(arguments, workingFolder);
        }
        close(pipeEnds[1]);
        ProcessResult result;
        std::array<char, 4096> buffer{};
        ssize_t numRead = 0;
        while ((numRead = read(pipeEnds[0], buffer.data(), buffer.size())) > 0) {
            result.output.append(buffer.data(), static_cast<size_t>(numRead));
        }
        close(pipeEnds[0]);
        result.exitCode = waitForExitCode(pid);
        return result;
    }

    // Reads what is available within the wait; false at end of output.
    bool readAvailable(int fd, std::string& output, std::chrono::milliseconds wait)
    {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(wait.count())) <= 0) {
            return true;
        }
        std::array<char, 4096> buffer{};
        auto numRead = read(fd, buffer.data(), buffer.size());
        if (numRead <= 0) {
            return false;
        }
        output.append(buffer.data(), static_cast<size_t>(numRead));
        return true;
    }

    class KivoCliProgramTests : public testing::Test
    {
    protected:
        KivoCliProgramTests()
        {
            std::string pattern = (fs::temp_directory_path() / "kivo-cli-test-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                throw std::runtime_error("mkdtemp failed");
            }
            _folder = pattern;
        }
        ~KivoCliProgramTests() override
        {
            std::error_code error;
            fs::remove_all(_folder, error);
        }

        // A small world of solids and fluid that starts at time step 7.
        void writeInputWorld()
        {
            SimulationDesc desc;
            desc._timestep = StartTimestep;
            desc._worldSize = {60, 60};
            desc._content = DescCreationService::get().createRectangle({}, {30, 30}, {4, 4}, 1.0f);
            desc._content.add(DescCreationService::get().createDisc({._material = CreationMaterial_Fluid}, {15, 15}, 4.0f, 0, 1.0f), true);
            _numInputObjects = desc._content._objects.size();
            ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(_folder / "in.sim", desc));
        }

        SimulationDesc readOutputWorld()
        {
            SimulationDesc result;
            EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(result, _folder / "out.sim")) << SerializerService::getLastErrorMessage();
            return result;
        }

        static constexpr uint64_t StartTimestep = 7;
        fs::path _folder;
        size_t _numInputObjects = 0;
    };
}

TEST_F(KivoCliProgramTests, plainRunWithStepLimitWritesTheAdvancedWorld)
{
    writeInputWorld();

    auto result = runKivoCli({"--plain", "--no-count-as-active", "-i", "in.sim", "-o", "out.sim", "-t", "5"}, _folder);

    ASSERT_EQ(0, result.exitCode) << result.output;
    auto output = readOutputWorld();
    EXPECT_EQ(StartTimestep + 5, output._timestep);
    EXPECT_EQ((IntVector2D{60, 60}), output._worldSize);
    EXPECT_EQ(_numInputObjects, output._content._objects.size()) << "solids and fluid are kept";
    EXPECT_NE(std::string::npos, result.output.find("simulated: 5 time steps")) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("Press Q")) << "a plain run with a limit is a single run";
    EXPECT_EQ(std::string::npos, result.output.find('\x1b')) << "no colour sequences without a terminal";
    EXPECT_TRUE(fs::exists(_folder / "log.txt"));
}

TEST_F(KivoCliProgramTests, failuresEndWithTheirMessageAndExitCode1)
{
    writeInputWorld();
    {
        std::ofstream corrupt(_folder / "corrupt.sim", std::ios::binary);
        corrupt << "this is not a simulation file";
    }
    struct FailureCase
    {
        std::vector<std::string> arguments;
        std::string message;
    };
    std::vector<FailureCase> const cases = {
        {{"-i", "missing.sim", "-o", "out.sim", "-t", "1"}, "Could not read from input files."},
        {{"-i", "corrupt.sim", "-o", "out.sim", "-t", "1"}, "Could not read from input files."},
        {{"-o", "out.sim", "-t", "1"}, "No input file given."},
        {{"-i", "in.sim", "-t", "1"}, "No output file given."},
        {{"-i", "in.sim", "-o", "out.sim", "-u", "someone"}, "No password given. A login requires the user name via -u and the password via -p."},
        {{"-i", "in.sim", "-o", "out.sim", "--upload-name", "run"},
         "A periodic upload requires the base name via --upload-name and the interval via --upload-interval."},
        {{"-i", "in.sim", "-o", "out.sim", "--upload-name", "run", "--upload-interval", "5"}, "A periodic upload requires a login via -u and -p."},
    };
    for (auto const& testCase : cases) {
        auto arguments = testCase.arguments;
        arguments.insert(arguments.begin(), {"--plain", "--no-count-as-active"});

        auto result = runKivoCli(arguments, _folder);

        EXPECT_EQ(1, result.exitCode) << testCase.message;
        EXPECT_NE(std::string::npos, result.output.find(testCase.message)) << result.output;
        EXPECT_FALSE(fs::exists(_folder / "out.sim")) << testCase.message;
    }
}

TEST_F(KivoCliProgramTests, parseErrorsAndHelpUseTheParsersExitCodes)
{
    auto help = runKivoCli({"--help"}, _folder);
    EXPECT_EQ(0, help.exitCode);
    EXPECT_NE(std::string::npos, help.output.find("Command-line interface for KIVO v")) << help.output;
    EXPECT_EQ(std::string::npos, help.output.find("KIVO - ")) << "no banner with --help";

    auto unknownOption = runKivoCli({"--no-such-option"}, _folder);
    EXPECT_EQ(1, unknownOption.exitCode);
    EXPECT_EQ(std::string::npos, unknownOption.output.find("KIVO - ")) << "no banner for a parse error";
}

TEST_F(KivoCliProgramTests, qOnTheTerminalEndsARunWithoutLimitAndWritesTheOutput)
{
    writeInputWorld();
    int terminal = -1;
    winsize size{30, 100, 0, 0};
    auto pid = forkpty(&terminal, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        unsetenv("NO_COLOR");
        execKivoCli({"--no-count-as-active", "-i", "in.sim", "-o", "out.sim"}, _folder);
    }

    // The panel is drawn inside the run loop, after the terminal was switched to single keys.
    std::string output;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto isOpen = true;
    while (isOpen && output.find("time step") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        isOpen = readAvailable(terminal, output, std::chrono::milliseconds(100));
    }
    ASSERT_NE(std::string::npos, output.find("time step")) << output;

    auto lastKey = std::chrono::steady_clock::time_point();
    while (isOpen && std::chrono::steady_clock::now() < deadline) {
        if (std::chrono::steady_clock::now() - lastKey > std::chrono::seconds(2)) {
            ASSERT_EQ(1, write(terminal, "q", 1));
            lastKey = std::chrono::steady_clock::now();
        }
        isOpen = readAvailable(terminal, output, std::chrono::milliseconds(100));
    }
    close(terminal);
    auto exitCode = waitForExitCode(pid);

    EXPECT_EQ(0, exitCode) << output;
    EXPECT_NE(std::string::npos, output.find("Press Q to stop the simulation and write the output file.")) << output;
    EXPECT_GT(readOutputWorld()._timestep, StartTimestep);
}
