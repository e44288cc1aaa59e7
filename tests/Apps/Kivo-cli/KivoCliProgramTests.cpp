#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "Base/GlobalSettings.h"
#include "Data/Description/SimulationDesc.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Engine/Facade/GrowingSeeds.h"
#include "McpTools/McpScreenshotDecoding.h"
#include "Network/NetworkSettingsKeys.h"
#include "Persister/Interface/SerializerService.h"
#include "Persister/SerializerTestSupport.h"
#include "ThreadStartRefusal.h"
#include "TmpfsMount.h"

// Runs the built kivo-cli as users do and checks its exit codes, messages and files.
namespace
{
    namespace fs = std::filesystem;

    struct ProcessResult
    {
        int exitCode = -1;
        std::string output;  // stdout and stderr
    };

    // A test run started in the background of a script has SIGINT ignored, and kivo-cli keeps an ignored close
    // signal ignored: each run starts with the default actions, the preparation of a case sets its own.
    void resetCloseSignals()
    {
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
            std::signal(signalNumber, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
    }

    [[noreturn]] void execProgram(std::string program, std::vector<std::string> const& arguments, fs::path const& workingFolder)
    {
        if (chdir(workingFolder.c_str()) != 0) {
            _exit(127);
        }
        std::vector<char*> argv;
        argv.push_back(program.data());
        for (auto const& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }

    [[noreturn]] void execKivoCli(std::vector<std::string> const& arguments, fs::path const& workingFolder)
    {
        execProgram(KIVO_CLI_PATH, arguments, workingFolder);
    }

    int waitForExitCode(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Output redirected to a pipe, so the program sees no terminal. The preparation runs in the child before the program starts.
    ProcessResult runProgram(
        std::string const& program,
        std::vector<std::string> const& arguments,
        fs::path const& workingFolder,
        std::function<void()> const& prepareChild = {})
    {
        std::array<int, 2> pipeEnds{};
        if (pipe(pipeEnds.data()) != 0) {
            throw std::runtime_error("pipe failed");
        }
        auto pid = fork();
        if (pid == 0) {
            resetCloseSignals();
            close(pipeEnds[0]);
            dup2(pipeEnds[1], STDOUT_FILENO);
            dup2(pipeEnds[1], STDERR_FILENO);
            auto devNull = open("/dev/null", O_RDONLY);
            dup2(devNull, STDIN_FILENO);
            if (prepareChild) {
                prepareChild();
            }
            execProgram(program, arguments, workingFolder);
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

    ProcessResult runKivoCli(std::vector<std::string> const& arguments, fs::path const& workingFolder, std::function<void()> const& prepareChild = {})
    {
        return runProgram(KIVO_CLI_PATH, arguments, workingFolder, prepareChild);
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

    // A port on the loopback interface that is free right now, with the socket that found it still open.
    struct ReservedPort
    {
        int socket = -1;
        int port = 0;
    };

    ReservedPort reserveLoopbackPort()
    {
        ReservedPort result;
        result.socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (bind(result.socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(result.socket, 1) != 0) {
            throw std::runtime_error("no free loopback port");
        }
        socklen_t length = sizeof(address);
        getsockname(result.socket, reinterpret_cast<sockaddr*>(&address), &length);
        result.port = ntohs(address.sin_port);
        return result;
    }

    // The time step as the MCP tool get_time_info reports it; 0 while the server gives none.
    uint64_t readTimestepOverMcp(int port)
    {
        httplib::Client client("127.0.0.1", port);
        // Short: the program may be blocked on a full terminal until the caller reads it again.
        client.set_read_timeout(std::chrono::seconds(1));
        auto reply = client.Post(
            "/mcp", R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get_time_info","arguments":{}}})", "application/json");
        if (!reply || reply->status != 200) {
            return 0;
        }
        // Before the world is loaded the tool answers with an error text instead of the time info.
        auto replyJson = boost::json::parse(reply->body);
        auto const& result = replyJson.at("result");
        if (result.at("isError").as_bool()) {
            return 0;
        }
        auto timeInfo = boost::json::parse(result.at("content").at(0).at("text").as_string());
        return timeInfo.at("time_step").to_number<uint64_t>();
    }

    // True once no signal waits for the program any more, so its handler has interrupted what it was doing.
    bool waitForSignalsDelivered(pid_t pid, std::chrono::seconds wait)
    {
        auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream statusFile("/proc/" + std::to_string(pid) + "/status");
            std::string line;
            auto pending = 0;
            while (std::getline(statusFile, line)) {
                if ((line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) && line.find_first_not_of("0\t ", 7) != std::string::npos) {
                    ++pending;
                }
            }
            if (pending == 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // kivo-cli on a pseudo-terminal of 100 x 30, its controlling terminal, as in an interactive shell. The
    // preparation runs in the child before the program starts.
    class TerminalSession
    {
    public:
        TerminalSession(std::vector<std::string> const& arguments, fs::path const& workingFolder, std::function<void()> const& prepareChild = {})
        {
            winsize size{30, 100, 0, 0};
            _pid = forkpty(&_terminal, nullptr, nullptr, &size);
            if (_pid < 0) {
                throw std::runtime_error("forkpty failed");
            }
            if (_pid == 0) {
                resetCloseSignals();
                unsetenv("NO_COLOR");
                if (prepareChild) {
                    prepareChild();
                }
                execKivoCli(arguments, workingFolder);
            }
        }
        ~TerminalSession()
        {
            if (_terminal >= 0) {
                close(_terminal);
            }
            if (_pid > 0 && !_exitCode) {
                kill(_pid, SIGKILL);
                waitForExitCode(_pid);
            }
        }

        // True when the text was printed within the wait.
        bool waitForText(std::string const& text, std::chrono::seconds wait)
        {
            auto deadline = std::chrono::steady_clock::now() + wait;
            while (_isOpen && _output.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
                _isOpen = readAvailable(_terminal, _output, std::chrono::milliseconds(100));
            }
            return _output.find(text) != std::string::npos;
        }

        // True when the condition held within the wait; keeps reading the terminal so that the program never
        // blocks on a full terminal buffer meanwhile.
        bool waitUntil(std::function<bool()> const& condition, std::chrono::seconds wait)
        {
            auto deadline = std::chrono::steady_clock::now() + wait;
            while (_isOpen && std::chrono::steady_clock::now() < deadline) {
                if (condition()) {
                    return true;
                }
                _isOpen = readAvailable(_terminal, _output, std::chrono::milliseconds(100));
            }
            return false;
        }

        // Presses Q (again every two seconds, in case a press fell between two key modes) until the program ends.
        int pressQUntilExit(std::chrono::seconds wait)
        {
            auto deadline = std::chrono::steady_clock::now() + wait;
            auto lastKey = std::chrono::steady_clock::time_point();
            while (_isOpen && std::chrono::steady_clock::now() < deadline) {
                if (std::chrono::steady_clock::now() - lastKey > std::chrono::seconds(2)) {
                    if (write(_terminal, "q", 1) != 1) {
                        break;
                    }
                    lastKey = std::chrono::steady_clock::now();
                }
                _isOpen = readAvailable(_terminal, _output, std::chrono::milliseconds(100));
            }
            close(_terminal);
            _terminal = -1;
            _exitCode = waitForExitCode(_pid);
            return *_exitCode;
        }

        // Reads the terminal until the program ends; its exit code, -1 when a signal ended it.
        int waitForExit(std::chrono::seconds wait)
        {
            auto deadline = std::chrono::steady_clock::now() + wait;
            while (_isOpen && std::chrono::steady_clock::now() < deadline) {
                _isOpen = readAvailable(_terminal, _output, std::chrono::milliseconds(100));
            }
            if (_isOpen) {
                kill(_pid, SIGKILL);
            }
            close(_terminal);
            _terminal = -1;
            _exitCode = waitForExitCode(_pid);
            return *_exitCode;
        }

        // Types Ctrl+C once, which the terminal sends as SIGINT to its foreground job.
        void pressCtrlC() { ASSERT_EQ(1, write(_terminal, "\x03", 1)); }

        // Stops the terminal's output as Ctrl+S does and waits until the program is held in a write to it.
        bool holdOutput(std::chrono::seconds wait)
        {
            if (write(_terminal, "\x13", 1) != 1) {
                return false;
            }
            auto const writeSyscall = std::to_string(SYS_write) + " ";
            auto deadline = std::chrono::steady_clock::now() + wait;
            while (std::chrono::steady_clock::now() < deadline) {
                std::ifstream syscallFile("/proc/" + std::to_string(_pid) + "/syscall");
                std::string syscall;
                std::getline(syscallFile, syscall);
                if (syscall.starts_with(writeSyscall)) {
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return false;
        }

        // Lets the output go on, as Ctrl+Q does.
        void releaseOutput() { ASSERT_EQ(1, write(_terminal, "\x11", 1)); }

        // Closes the terminal as a closed window or a dropped ssh connection does; the program's exit code, -1
        // when a signal ended it or it did not end within the wait.
        int hangUpAndWaitForExit(std::chrono::seconds wait)
        {
            close(_terminal);
            _terminal = -1;
            auto deadline = std::chrono::steady_clock::now() + wait;
            int status = 0;
            while (waitpid(_pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(_pid, SIGKILL);
                    waitpid(_pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return *_exitCode;
        }

        pid_t getPid() const { return _pid; }
        std::string const& getOutput() const { return _output; }

    private:
        pid_t _pid = -1;
        int _terminal = -1;
        bool _isOpen = true;
        std::string _output;
        std::optional<int> _exitCode;
    };

    // kivo-cli with its output on a pipe, as a script or a service manager starts it, that the test can stop
    // reading from: a full pipe holds the program at its next line.
    class RedirectedSession
    {
    public:
        RedirectedSession(std::vector<std::string> const& arguments, fs::path const& workingFolder, std::function<void()> const& prepareChild = {})
        {
            if (pipe(_pipeEnds.data()) != 0) {
                throw std::runtime_error("pipe failed");
            }
            _pid = fork();
            if (_pid == 0) {
                resetCloseSignals();
                close(_pipeEnds[0]);
                dup2(_pipeEnds[1], STDOUT_FILENO);
                dup2(_pipeEnds[1], STDERR_FILENO);
                auto devNull = open("/dev/null", O_RDONLY);
                dup2(devNull, STDIN_FILENO);
                if (prepareChild) {
                    prepareChild();
                }
                execKivoCli(arguments, workingFolder);
            }
        }
        ~RedirectedSession()
        {
            if (!_exitCode) {
                kill(_pid, SIGKILL);
                waitpid(_pid, nullptr, 0);
            }
            close(_pipeEnds[0]);
            close(_pipeEnds[1]);
        }

        pid_t getPid() const { return _pid; }

        bool waitForText(std::string const& text, std::chrono::seconds wait)
        {
            auto deadline = std::chrono::steady_clock::now() + wait;
            while (_isOpen && _output.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
                _isOpen = readAvailable(_pipeEnds[0], _output, std::chrono::milliseconds(100));
            }
            return _output.find(text) != std::string::npos;
        }

        // Fills the pipe to the last byte, so the program blocks on its next line. The writing end is opened anew:
        // the program's own stays blocking.
        void fillPipe()
        {
            auto const fillingEnd = open(("/proc/self/fd/" + std::to_string(_pipeEnds[1])).c_str(), O_WRONLY | O_NONBLOCK);
            std::string const filler(4096, '#');
            for (size_t size : {filler.size(), size_t{1}}) {
                while (write(fillingEnd, filler.data(), size) > 0) {
                }
            }
            close(fillingEnd);
        }

        // The wait status of the program; the rest of its output is read meanwhile.
        int waitForEnd(std::chrono::seconds wait)
        {
            close(_pipeEnds[1]);
            _pipeEnds[1] = -1;
            auto deadline = std::chrono::steady_clock::now() + wait;
            while (_isOpen && std::chrono::steady_clock::now() < deadline) {
                _isOpen = readAvailable(_pipeEnds[0], _output, std::chrono::milliseconds(100));
            }
            int status = 0;
            if (_isOpen) {
                kill(_pid, SIGKILL);
            }
            waitpid(_pid, &status, 0);
            _exitCode = status;
            return status;
        }

        std::string const& getOutput() const { return _output; }

    private:
        pid_t _pid = -1;
        std::array<int, 2> _pipeEnds{-1, -1};
        bool _isOpen = true;
        std::string _output;
        std::optional<int> _exitCode;
    };

    // Points stdout and stderr at a pipe whose reader has already left, as `| head` or a pager that was quit leaves them.
    void pointConsoleAtAPipeWhoseReaderLeft()
    {
        std::array<int, 2> ends{};
        if (pipe(ends.data()) != 0) {
            _exit(127);
        }
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        close(ends[1]);
    }

    // A file can grow to a kilobyte, and a write beyond fails as on a full disk (the test's own disk is not filled).
    // SIGXFSZ keeps its default action, which would end the program at its first write past the limit.
    void limitFileSizeAsOnAFullDisk()
    {
        rlimit const limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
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
            // The settings of kivo-cli live in the test folder and name a server that refuses connections: a port
            // bound without listening. It stays bound for the test, so that no test server of a test running beside
            // this one gets it.
            setenv("KIVO_SETTINGS_DIR", _folder.c_str(), 1);
            _refusingSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof(address);
            if (bind(_refusingSocket, reinterpret_cast<sockaddr*>(&address), length) != 0) {
                throw std::runtime_error("no free loopback port");
            }
            getsockname(_refusingSocket, reinterpret_cast<sockaddr*>(&address), &length);
            GlobalSettings::get().setString(NetworkSettingsKeys::ServerUrl, "127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
        }
        ~KivoCliProgramTests() override
        {
            close(_refusingSocket);
            unsetenv("KIVO_SETTINGS_DIR");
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

        std::string readLog() const
        {
            std::ifstream file(_folder / "log.txt");
            return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        }

        bool waitForLogText(std::string const& text, std::chrono::seconds wait) const
        {
            auto deadline = std::chrono::steady_clock::now() + wait;
            while (readLog().find(text) == std::string::npos) {
                if (std::chrono::steady_clock::now() > deadline) {
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return true;
        }

        static constexpr uint64_t StartTimestep = 7;
        fs::path _folder;
        int _refusingSocket = -1;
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
    EXPECT_EQ(std::string::npos, result.output.find("Corrected while loading")) << "a sound file loads as stored";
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
        {{"-i", "corrupt.sim", "-o", "out.sim", "-t", "1"}, "corrupt.sim"},
        {{"-o", "out.sim", "-t", "1"}, "No input file given."},
        {{}, "No input file given."},
        {{"-i", "in.sim", "-t", "100000000"}, "No output file given, so the simulation was not started."},
        {{"-i", "in.sim", "-o", "out.sim", "-t", ""}, "-t: The count of time steps must not be empty"},
        {{"-i", "in.sim", "-o", "out.sim", "-t", "18446744073709551616"}, "-t: The count of time steps must not be larger than 18446744073709551615"},
        {{"-i", "in.sim", "-o", "out.sim", "-t", "18446744073709551615"},
         "The world is at time step 7, so 18,446,744,073,709,551,615 more time steps would pass the largest time step, 18,446,744,073,709,551,615."},
        {{"-i", "in.sim", "-o", "out.sim", "-u", "someone"}, "No password given. A login requires the user name via -u and the password via -p."},
        {{"-i", "in.sim", "-o", "out.sim", "-u", "ann", "-p", "secret"}, "Could not log in the user 'ann': the server "},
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
        EXPECT_EQ(std::string::npos, result.output.find("simulated:")) << "refused before the run: " << result.output;
        EXPECT_FALSE(fs::exists(_folder / "out.sim")) << testCase.message;
    }
}

// A value the load corrects is named on the console; a value no world can hold ends the run before it starts.
TEST_F(KivoCliProgramTests, loadCorrectionsAreShownAndDamagedValuesRefused)
{
    SimulationDesc corrected;
    corrected._worldSize = {60, 60};
    corrected._parameters.maxVelocity.baseValue = 99;
    writeFileBytes(_folder / "fast.sim", createSimulationFileAsHeld(corrected));
    auto result = runKivoCli({"--plain", "--no-count-as-active", "-i", "fast.sim", "-o", "out.sim", "-t", "1"}, _folder);
    ASSERT_EQ(0, result.exitCode) << result.output;
    EXPECT_NE(
        std::string::npos,
        result.output.find("Corrected while loading: A parameter outside its range was brought into it: 'Simulation parameters.Physics: Thresholds.Maximum "
                           "velocity.Base.Value' from 99.00000000 to 6.00000000."))
        << result.output;

    auto damaged = corrected;
    ObjectDesc solid;
    solid._id = 4;
    solid._pos = {10, 10};
    solid._type = SolidDesc{std::numeric_limits<float>::quiet_NaN()};
    damaged._content._objects = {solid};
    writeFileBytes(_folder / "damaged.sim", createSimulationFileAsHeld(damaged));
    fs::remove(_folder / "out.sim");
    result = runKivoCli({"--plain", "--no-count-as-active", "-i", "damaged.sim", "-o", "out.sim", "-t", "1"}, _folder);
    EXPECT_EQ(1, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Object 4 has a value in 'type.solid.energy' that is not a finite number.")) << result.output;
    EXPECT_FALSE(fs::exists(_folder / "out.sim"));
}

TEST_F(KivoCliProgramTests, anOutputThatCannotBeWrittenIsRefusedWithItsReasonAndLeftAsItIs)
{
    writeInputWorld();
    ASSERT_EQ(0, mkfifo((_folder / "pipe.sim").c_str(), 0600));
    fs::create_directory(_folder / "folder.sim");
    fs::create_directory(_folder / "saves");
    fs::create_symlink(fs::path("saves") / "world.sim", _folder / "link.sim");
    fs::create_symlink(fs::path("missing") / "world.sim", _folder / "link-into-missing.sim");
    enum class Outcome
    {
        RefusedBeforeTheRun,
        RefusedAfterTheRun,
        Written,
    };
    struct OutputCase
    {
        std::string output;
        std::function<void()> prepareChild;
        Outcome outcome;
        std::string reason;
    };
    // /sys takes no new file, even from root.
    std::vector<OutputCase> const cases = {
        {"pipe.sim", {}, Outcome::RefusedBeforeTheRun, "'pipe.sim' is not a regular file (it is a FIFO), so nothing was saved to it."},
        {"folder.sim", {}, Outcome::RefusedBeforeTheRun, "'folder.sim' is not a regular file (it is a folder), so nothing was saved to it."},
        {"in.sim/out.sim", {}, Outcome::RefusedBeforeTheRun, "Could not save to 'in.sim/out.sim': a part of the way there is a file, not a folder."},
        {"/sys/out.sim",
         {},
         Outcome::RefusedBeforeTheRun,
         "Could not save to '/sys/out.sim': the folder '/sys' takes no new file: kivo has no permission to write there."},
        {"/sys/kivo/runs/out.sim", {}, Outcome::RefusedBeforeTheRun, "the folder '/sys' takes no new file: kivo has no permission to write there."},
        // A file of a special file system exists, and yet no file can take its place.
        {"/proc/version", {}, Outcome::RefusedBeforeTheRun, "Could not save to '/proc/version': the file system of the folder '/proc' takes no new files."},
        {"newname.sim/", {}, Outcome::RefusedBeforeTheRun, "'newname.sim/' names a folder, not a file, so nothing was saved to it."},
        {"link-into-missing.sim",
         {},
         Outcome::RefusedBeforeTheRun,
         "Could not save to 'link-into-missing.sim': it is a symbolic link to 'missing/world.sim', whose folder does not exist."},
        {"out.sim",
         limitFileSizeAsOnAFullDisk,
         Outcome::RefusedAfterTheRun,
         "The file is larger than the limit of the file size that the system gives this program (1,024 bytes), so 'out.sim' was left as it was."},
        {"link.sim", {}, Outcome::Written, ""},
        {"new/runs/out.sim", {}, Outcome::Written, ""},
    };
    for (auto const& testCase : cases) {
        // A run refused before it starts would otherwise take far longer than the test.
        auto const steps = testCase.outcome == Outcome::RefusedBeforeTheRun ? "100000000" : "1";
        auto result = runKivoCli({"--plain", "--no-count-as-active", "-i", "in.sim", "-o", testCase.output, "-t", steps}, _folder, testCase.prepareChild);

        if (testCase.outcome == Outcome::Written) {
            EXPECT_EQ(0, result.exitCode) << result.output;
            continue;
        }
        EXPECT_EQ(1, result.exitCode) << testCase.output;
        EXPECT_NE(std::string::npos, result.output.find(testCase.reason)) << result.output;
        if (testCase.outcome == Outcome::RefusedBeforeTheRun) {
            EXPECT_NE(std::string::npos, result.output.find("The output file cannot be written, so the simulation was not started.")) << result.output;
            EXPECT_EQ(std::string::npos, result.output.find("simulated:")) << result.output;
        } else {
            EXPECT_NE(std::string::npos, result.output.find("Could not write to output files.")) << result.output;
        }
    }
    EXPECT_TRUE(fs::is_fifo(_folder / "pipe.sim"));
    EXPECT_TRUE(fs::is_empty(_folder / "folder.sim"));
    EXPECT_FALSE(fs::exists(_folder / "out.sim"));
    EXPECT_TRUE(fs::is_symlink(_folder / "link.sim"));
    EXPECT_FALSE(fs::exists(_folder / "newname.sim"));
    EXPECT_FALSE(fs::exists(_folder / "missing"));
    EXPECT_TRUE(fs::is_regular_file(_folder / "new" / "runs" / "out.sim"));
    std::vector<fs::path> leftBehind;
    for (auto const& entry : fs::recursive_directory_iterator(_folder)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
            leftBehind.push_back(entry.path());
        }
    }
    EXPECT_TRUE(leftBehind.empty()) << "the check leaves no file behind";
    SimulationDesc written;
    EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(written, _folder / "saves" / "world.sim"));
    EXPECT_EQ(StartTimestep + 1, written._timestep);
}

// A file system without a free byte is known before the run and refused as a read-only folder is; one with some
// room that the output outgrows is known only as the output is written after the run.
TEST_F(KivoCliProgramTests, anOutputOnAFullFileSystemIsRefusedBeforeTheRunAndOneThatItOutgrowsAfterIt)
{
    fs::copy_file(KIVO_DEMO_WORLD, _folder / "in.sim");
    TmpfsMount fullMount(_folder / "full", 64 * 1024);
    if (fullMount.getRefusal()) {
        GTEST_SKIP() << "A full file system is a tmpfs of the test's own, which needs root: " << *fullMount.getRefusal();
    }
    fullMount.fillLeaving(0);
    TmpfsMount smallMount(_folder / "small", 64 * 1024);
    ASSERT_FALSE(smallMount.getRefusal()) << *smallMount.getRefusal();
    smallMount.fillLeaving(4096);
    ASSERT_GT(fs::file_size(_folder / "in.sim"), 4096u) << "the output must outgrow the room left";
    struct Case
    {
        std::string folder;
        std::vector<std::string> messages;
    };
    std::vector<Case> const cases = {
        {"full",
         {"The output file cannot be written, so the simulation was not started.",
          "Could not save to 'full/out.sim': the folder 'full' takes no data: there is no room left on the disk."}},
        {"small",
         {"simulated: 5 time steps",
          "Could not write to output files.",
          "The file system of the folder 'small' ran out of room while the file was written, so 'small/out.sim' was left as it was."}},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.folder);
        auto const output = testCase.folder + "/out.sim";

        auto result = runKivoCli({"--plain", "--no-count-as-active", "-i", "in.sim", "-o", output, "-t", "5"}, _folder);

        EXPECT_EQ(1, result.exitCode) << result.output;
        size_t position = 0;
        for (auto const& message : testCase.messages) {
            position = result.output.find(message, position);
            EXPECT_NE(std::string::npos, position) << message << " in this order in " << result.output;
            if (position == std::string::npos) {
                break;
            }
        }
        if (testCase.folder == "full") {
            EXPECT_EQ(std::string::npos, result.output.find("simulated:")) << result.output;
        }
        std::vector<std::string> files;
        for (auto const& entry : fs::directory_iterator(_folder / testCase.folder)) {
            files.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(std::vector<std::string>{"fill"}, files) << "neither the output nor a temporary file is left";
    }
}

// The largest world under an address-space limit far below what it needs: the limit holds only in the child,
// so the machine is not exhausted.
TEST_F(KivoCliProgramTests, aWorldLargerThanTheMemoryEndsWithWhatRanShortAndExitCode1)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves its shadow memory beyond any address-space limit that this test could set";
#endif
    SimulationDesc desc;
    desc._worldSize = {10000, 10000};
    desc._content = DescCreationService::get().createRectangle({}, {30, 30}, {4, 4}, 1.0f);
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(_folder / "large.sim", desc));

    auto result = runKivoCli({"--plain", "--no-count-as-active", "-i", "large.sim", "-o", "out.sim", "-t", "5"}, _folder, [] {
        rlimit const limit{1500ull << 20, 1500ull << 20};
        setrlimit(RLIMIT_AS, &limit);
    });

    EXPECT_EQ(1, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("The simulation was aborted: there was not enough memory for a world of 10000 x 10000.")) << result.output;
    for (auto const& text : {"terminate", "Callstack", "bad_alloc"}) {
        EXPECT_EQ(std::string::npos, result.output.find(text)) << result.output;
    }
    EXPECT_FALSE(fs::exists(_folder / "out.sim"));
}

// Growing seeds on a device that has room for the world as it was loaded, but not for the grown arrays: the first time step that needs them finds no
// memory. The run ends there and the output file holds the world after the last whole step.
namespace
{
    constexpr int NumGrowingSeeds = 5000;
    // Room for the world as loaded (about 940 MiB with the engine's fixed buffers) and for its first growth, not
    // for the second (about 1,700 MiB).
    constexpr auto DeviceMemoryMib = "1400";
}

TEST_F(KivoCliProgramTests, aRunThatFindsNoMemoryForATimeStepWritesItsLastWholeStepAndEndsWithExitCode3)
{
    SimulationDesc seeds;
    seeds._worldSize = {800, 400};
    seeds._content = createGrowingSeeds(NumGrowingSeeds, 100, 7.5f);
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(_folder / "seeds.sim", seeds));

    auto result = runProgram(
        KIVO_CLI_SMALL_DEVICE_PATH, {DeviceMemoryMib, "--plain", "--no-count-as-active", "-i", "seeds.sim", "-o", "out.sim", "-t", "500"}, _folder);

    EXPECT_EQ(3, result.exitCode) << result.output;
    auto const sentence = std::string("The simulation was stopped at time step ");
    auto const sentenceStart = result.output.find(sentence);
    ASSERT_NE(std::string::npos, sentenceStart) << result.output;
    auto const stoppedAt = std::stoull(result.output.substr(sentenceStart + sentence.size()));
    EXPECT_NE(
        std::string::npos,
        result.output.find(
            ": there was not enough memory for the next time step. The world is kept as it was after time step " + std::to_string(stoppedAt)
            + ". The output file is being written with it."))
        << result.output;
    EXPECT_NE(std::string::npos, result.output.find("simulated: " + std::to_string(stoppedAt) + " of 500 time steps")) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("output: out.sim")) << result.output;
    for (auto const& text : {"aborted", "Callstack"}) {
        EXPECT_EQ(std::string::npos, result.output.find(text)) << result.output;
    }

    auto const written = readOutputWorld();
    EXPECT_EQ(stoppedAt, written._timestep);
    EXPECT_GT(stoppedAt, 0u);
    EXPECT_LT(stoppedAt, 500u);
    EXPECT_GT(written._content._objects.size(), static_cast<size_t>(NumGrowingSeeds)) << "the cells built before the stop are kept";

    auto const help = runKivoCli({"--help"}, _folder);
    EXPECT_NE(std::string::npos, help.output.find("3 when a time step found not enough memory")) << help.output;
}

// The run went well, but the read of its world for the output finds no memory even after what kivo could give back: one
// line says so and that the world could not be written, without a call stack or the log, and the exit code tells it from
// a run that could not start. An output file that was there stays as it was.
TEST_F(KivoCliProgramTests, anOutputWhoseReadFindsNoMemoryIsToldInOneLineKeepsTheFileThatWasThereAndEndsWithExitCode4)
{
    writeInputWorld();
    struct Case
    {
        bool fileThere;
        std::string outcome;
    };
    for (auto const& [fileThere, outcome] : {Case{true, "'out.sim' is kept as it was."}, Case{false, "'out.sim' was not made."}}) {
        SCOPED_TRACE(fileThere);
        fs::remove(_folder / "out.sim");
        if (fileThere) {
            std::ofstream(_folder / "out.sim") << "the output of an earlier run";
        }

        auto result = runProgram(KIVO_CLI_NO_MEMORY_AT_THE_END_PATH, {"--plain", "--no-count-as-active", "-i", "in.sim", "-o", "out.sim", "-t", "1"}, _folder);

        EXPECT_EQ(4, result.exitCode) << result.output;
        auto const line =
            "The simulation could not be saved because there was not enough memory to read the world for it, even after kivo gave back what it could "
            "spare. The run's world could not be written: "
            + outcome;
        auto const lineStart = result.output.find(line);
        ASSERT_NE(std::string::npos, lineStart) << result.output;
        auto const afterLine = result.output.substr(lineStart + line.size());
        EXPECT_EQ(std::string::npos, afterLine.find_first_not_of(" \r\n")) << "nothing follows the line: " << result.output;
        for (auto const& text : {"aborted", "Callstack", "exception", "Could not write to output files."}) {
            EXPECT_EQ(std::string::npos, result.output.find(text)) << result.output;
        }
        if (fileThere) {
            std::ifstream file(_folder / "out.sim");
            EXPECT_EQ("the output of an earlier run", std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        } else {
            EXPECT_FALSE(fs::exists(_folder / "out.sim"));
        }
    }

    auto const help = runKivoCli({"--help"}, _folder);
    EXPECT_NE(std::string::npos, help.output.find("4 when there was not enough memory to read or write the run's world for the output file")) << help.output;
}

// A system that gives the program no thread: the engine cannot run, so kivo-cli ends in words before the run, and
// the reports to the server, which it can go without, are refused in words too; an MCP server says why it did
// not start.
TEST_F(KivoCliProgramTests, aSystemThatGivesNoThreadEndsTheStartWithTheReasonAndExitCode1)
{
    writeInputWorld();
    auto const reserved = reserveLoopbackPort();
    close(reserved.socket);
    struct StartCase
    {
        std::vector<std::string> arguments;
        std::vector<std::string> sentences;
    };
    std::vector<StartCase> const cases = {
        {{"--plain", "-i", "in.sim", "-o", "out.sim", "-t", "5"},
         {"kivo-cli could not start: the system gave no thread for the engine (not enough memory or address space, or too many threads).",
          "The login is not refreshed and kivo-cli is not reported as an active simulator: the system gave no thread for the reports to the server"}},
        {{"--plain", "--no-count-as-active", "--mcp", "--mcp-port", std::to_string(reserved.port), "-i", "in.sim"},
         {"The MCP server could not be started because the system gave no thread for ", "(not enough memory or address space, or too many threads)."}},
    };
    for (auto const& testCase : cases) {
        auto result = runKivoCli(testCase.arguments, _folder, [] { refuseThreadStarts(); });

        EXPECT_EQ(1, result.exitCode) << result.output;
        for (auto const& sentence : testCase.sentences) {
            EXPECT_NE(std::string::npos, result.output.find(sentence)) << result.output;
        }
        for (auto const& text : {"terminate", "Callstack", "Resource temporarily unavailable", "was aborted"}) {
            EXPECT_EQ(std::string::npos, result.output.find(text)) << result.output;
        }
        EXPECT_FALSE(fs::exists(_folder / "out.sim"));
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

// kivo-make-demo takes one output file; an argument that begins with '-' is an option, never a file's name.
TEST_F(KivoCliProgramTests, makeDemoWritesOnlyTheOneFileItIsGivenAndTakesEveryDashedArgumentAsAnOption)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int exitCode;
        std::string output;
        std::vector<std::string> filesWritten;
    };
    for (auto const& [arguments, exitCode, output, filesWritten] : std::vector<Case>{
             {{"--help"}, 0, "Usage: kivo-make-demo <output .sim file>", {}},
             {{"-h"}, 0, "Usage: kivo-make-demo", {}},
             {{"demo.sim", "--help"}, 0, "Usage: kivo-make-demo", {}},
             {{"--output"}, 1, "kivo-make-demo: unknown option '--output'.", {}},
             {{"-"}, 1, "unknown option '-'", {}},
             {{"demo.sim", "-x"}, 1, "unknown option '-x'", {}},
             {{"--bogus", "--help"}, 1, "unknown option '--bogus'", {}},
             {{}, 1, "no output file given", {}},
             {{"one.sim", "two.sim"}, 1, "more than one output file given", {}},
             {{"demo.sim"}, 0, "Demo world written to demo.sim", {"demo.sim"}},
             {{"./-dashed.sim"}, 0, "Demo world written to ./-dashed.sim", {"-dashed.sim"}},
         }) {
        auto label = arguments.empty() ? std::string("no arguments") : arguments.front() + (arguments.size() > 1 ? " " + arguments.back() : "");
        auto folder = _folder / "make-demo";
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto result = runProgram(KIVO_MAKE_DEMO_PATH, arguments, folder);
        EXPECT_EQ(exitCode, result.exitCode) << label << ":\n" << result.output;
        EXPECT_NE(std::string::npos, result.output.find(output)) << label << ":\n" << result.output;
        std::vector<std::string> written;
        for (auto const& entry : fs::directory_iterator(folder)) {
            written.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(filesWritten, written) << label;
        for (auto const& file : filesWritten) {
            SimulationDesc demo;
            EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(demo, folder / file)) << label;
        }
    }
}

TEST_F(KivoCliProgramTests, qOnTheTerminalEndsARunWithoutLimitAndWritesTheOutput)
{
    writeInputWorld();
    TerminalSession session({"--no-count-as-active", "-i", "in.sim", "-o", "out.sim"}, _folder);

    // The panel is drawn inside the run loop, after the terminal was switched to single keys.
    ASSERT_TRUE(session.waitForText("time step", std::chrono::seconds(60))) << session.getOutput();
    auto exitCode = session.pressQUntilExit(std::chrono::seconds(60));

    EXPECT_EQ(0, exitCode) << session.getOutput();
    EXPECT_NE(std::string::npos, session.getOutput().find("Press Q to stop the simulation and write the output file.")) << session.getOutput();
    EXPECT_GT(readOutputWorld()._timestep, StartTimestep);
}

// Q is read only from a terminal on stdin that the program has in the foreground. Elsewhere the hint says what does
// stop the program there, Ctrl+C where the terminal sends it to the program, else the close signals that it takes,
// and that stops it and writes the output.
TEST_F(KivoCliProgramTests, theHintOffersQOnlyWhereQIsReadAndElseWhatStopsTheProgramThere)
{
    writeInputWorld();
    auto const port = [] {
        auto reserved = reserveLoopbackPort();
        close(reserved.socket);
        return std::to_string(reserved.port);
    }();
    auto const stdinFromDevNull = [] { dup2(open("/dev/null", O_RDONLY), STDIN_FILENO); };
    // As a service manager or cron starts it: no controlling terminal.
    auto const withoutTerminal = [] { setsid(); };
    auto const fromAPipeUnderNohup = [] {
        setsid();
        std::signal(SIGHUP, SIG_IGN);
        std::array<int, 2> ends{};
        if (pipe(ends.data()) != 0) {
            _exit(127);
        }
        dup2(ends[0], STDIN_FILENO);
    };
    auto const run = std::vector<std::string>{"--no-count-as-active", "-i", "in.sim", "-o", "out.sim"};
    auto const plainRun = std::vector<std::string>{"--plain", "--no-count-as-active", "-i", "in.sim", "-o", "out.sim"};
    auto const mcp = std::vector<std::string>{"--no-count-as-active", "--mcp", "--mcp-port", port};
    auto const mcpWithOutput = std::vector<std::string>{"--no-count-as-active", "--mcp", "--mcp-port", port, "-i", "in.sim", "-o", "out.sim"};
    struct Case
    {
        std::string name;
        std::vector<std::string> arguments;
        bool onTerminal;
        std::function<void()> prepareChild;
        std::string hint;
        int stopSignal;  // sent once the hint is shown; on a terminal, Ctrl+C is typed instead
        bool writesOutput;
    };
    std::vector<Case> const cases = {
        {"a terminal, stdin from /dev/null", run, true, stdinFromDevNull, "Press Ctrl+C to stop the simulation and write the output file.", SIGINT, true},
        {"a terminal, stdin from /dev/null, --plain",
         plainRun,
         true,
         stdinFromDevNull,
         "Press Ctrl+C to stop the simulation and write the output file.",
         SIGINT,
         true},
        {"MCP on a terminal, stdin from /dev/null", mcp, true, stdinFromDevNull, "Press Ctrl+C to stop the MCP server.", SIGINT, false},
        {"no terminal, stdin from /dev/null",
         plainRun,
         false,
         withoutTerminal,
         "Send SIGTERM, SIGINT or SIGHUP to stop the simulation and write the output file.",
         SIGTERM,
         true},
        {"no terminal, stdin from a pipe, SIGHUP ignored",
         plainRun,
         false,
         fromAPipeUnderNohup,
         "Send SIGTERM or SIGINT to stop the simulation and write the output file.",
         SIGINT,
         true},
        {"MCP without a terminal",
         mcpWithOutput,
         false,
         withoutTerminal,
         "Send SIGTERM, SIGINT or SIGHUP to stop the MCP server and write the output file.",
         SIGTERM,
         true},
    };
    // Every hint ends so; the case then checks which it was.
    auto const hintEnd = "to stop the ";
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        fs::remove(_folder / "out.sim");
        std::string output;
        int exitCode = -1;
        if (testCase.onTerminal) {
            TerminalSession session(testCase.arguments, _folder, testCase.prepareChild);
            ASSERT_TRUE(session.waitForText(hintEnd, std::chrono::seconds(60))) << session.getOutput();
            session.pressCtrlC();
            exitCode = session.waitForExit(std::chrono::seconds(60));
            output = session.getOutput();
        } else {
            RedirectedSession session(testCase.arguments, _folder, testCase.prepareChild);
            ASSERT_TRUE(session.waitForText(hintEnd, std::chrono::seconds(60))) << session.getOutput();
            kill(session.getPid(), testCase.stopSignal);
            auto status = session.waitForEnd(std::chrono::seconds(60));
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            output = session.getOutput();
        }

        EXPECT_EQ(0, exitCode) << output;
        EXPECT_NE(std::string::npos, output.find(testCase.hint)) << output;
        EXPECT_EQ(std::string::npos, output.find("Press Q")) << output;
        EXPECT_NE(std::string::npos, output.find(testCase.stopSignal == SIGINT ? "Received SIGINT:" : "Received SIGTERM:")) << output;
        EXPECT_EQ(testCase.writesOutput, fs::exists(_folder / "out.sim")) << output;
    }
}

// A script, a service manager or a closed terminal ends kivo-cli with a signal: the first stops the run at the
// next time step and writes the output, one right after it is the same request, and one more than a second later
// ends the program at once and leaves the file that was there.
TEST_F(KivoCliProgramTests, aCloseSignalStopsEveryKindOfRunAndWritesTheOutputWhileALaterOneEndsAtOnce)
{
    writeInputWorld();
    auto const port = [] {
        auto reserved = reserveLoopbackPort();
        close(reserved.socket);
        return std::to_string(reserved.port);
    }();
    struct Way
    {
        std::string name;
        std::vector<std::string> arguments;
        bool onTerminal;
        std::string runningText;  // shown once the run is on
        int exitCode;
        std::string summary;  // on the console after the first signal
    };
    std::map<int, std::string> const signalNames = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    auto const limited = std::vector<std::string>{"-i", "in.sim", "-t", "100000000"};
    auto const unlimited = std::vector<std::string>{"-i", "in.sim"};
    std::vector<Way> const ways = {
        {"single run, output redirected", limited, false, "world: 60 x 60", 2, "of 100,000,000 time steps"},
        {"run without a limit, output redirected", unlimited, false, "world: 60 x 60", 0, " time steps ("},
        {"--mcp -o, output redirected", {"--mcp", "--mcp-port", port, "-i", "in.sim"}, false, "to stop the MCP server", 0, "the MCP server was stopped"},
        {"batch run on a terminal", limited, true, "time step", 2, "of 100,000,000 time steps"},
        {"run without a limit on a terminal", unlimited, true, "time step", 0, "Received "},
    };
    for (auto const& way : ways) {
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
            auto const name = way.name + ", signal " + std::to_string(signalNumber);
            fs::remove(_folder / "out.sim");
            auto arguments = way.arguments;
            arguments.insert(arguments.end(), {"--no-count-as-active", "-o", "out.sim"});
            std::string output;
            int exitCode = -1;
            if (way.onTerminal) {
                TerminalSession session(arguments, _folder);
                ASSERT_TRUE(session.waitForText(way.runningText, std::chrono::seconds(60))) << name << session.getOutput();
                kill(session.getPid(), signalNumber);
                exitCode = session.waitForExit(std::chrono::seconds(60));
                output = session.getOutput();
            } else {
                RedirectedSession session(arguments, _folder);
                ASSERT_TRUE(session.waitForText(way.runningText, std::chrono::seconds(60))) << name << session.getOutput();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                kill(session.getPid(), signalNumber);
                auto status = session.waitForEnd(std::chrono::seconds(60));
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                output = session.getOutput();
            }

            EXPECT_EQ(way.exitCode, exitCode) << name << "\n" << output;
            EXPECT_NE(std::string::npos, output.find(way.summary)) << name << "\n" << output;
            EXPECT_NE(std::string::npos, output.find("Received " + signalNames.at(signalNumber) + ":")) << name << "\n" << output;
            auto written = readOutputWorld();
            EXPECT_GE(written._timestep, StartTimestep) << name;
            EXPECT_LT(written._timestep, StartTimestep + 100'000'000) << name;
            EXPECT_EQ(_numInputObjects, written._content._objects.size()) << name;
        }
    }

    // A signal while the terminal holds the output (Ctrl+S): the write it interrupted goes on once the output is released.
    for (auto const& [arguments, expectedExitCode] : {std::pair{limited, 2}, std::pair{unlimited, 0}}) {
        fs::remove(_folder / "out.sim");
        auto heldArguments = arguments;
        heldArguments.insert(heldArguments.end(), {"--no-count-as-active", "-o", "out.sim"});
        TerminalSession session(heldArguments, _folder);
        ASSERT_TRUE(session.waitForText("tps", std::chrono::seconds(60))) << session.getOutput();
        ASSERT_TRUE(session.holdOutput(std::chrono::seconds(60))) << session.getOutput();
        kill(session.getPid(), SIGINT);
        EXPECT_TRUE(waitForSignalsDelivered(session.getPid(), std::chrono::seconds(60)));
        session.releaseOutput();
        auto exitCode = session.waitForExit(std::chrono::seconds(60));

        EXPECT_EQ(expectedExitCode, exitCode) << session.getOutput();
        EXPECT_NE(std::string::npos, session.getOutput().find("Received SIGINT:")) << session.getOutput();
        EXPECT_NE(std::string::npos, session.getOutput().find("out.sim")) << "the written output is named";
        EXPECT_EQ(_numInputObjects, readOutputWorld()._content._objects.size());
    }

    // The same signal again right after the first, once the first has reached the program: a script's kill sent
    // twice, timeout's copy to the process group. It is the same request: the run stops and writes its output.
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        auto arguments = limited;
        arguments.insert(arguments.end(), {"--plain", "--no-count-as-active", "-o", "out.sim"});
        fs::remove(_folder / "out.sim");
        RedirectedSession session(arguments, _folder);
        ASSERT_TRUE(session.waitForText("world: 60 x 60", std::chrono::seconds(60))) << session.getOutput();
        kill(session.getPid(), signalNumber);
        ASSERT_TRUE(waitForSignalsDelivered(session.getPid(), std::chrono::seconds(60)));
        kill(session.getPid(), signalNumber);
        auto status = session.waitForEnd(std::chrono::seconds(60));

        ASSERT_TRUE(WIFEXITED(status)) << signalNumber << session.getOutput();
        EXPECT_EQ(2, WEXITSTATUS(status)) << session.getOutput();
        auto const& output = session.getOutput();
        auto const signalLine = output.find("Received " + signalNames.at(signalNumber) + ": the run was stopped");
        ASSERT_NE(std::string::npos, signalLine) << output;
        EXPECT_EQ(std::string::npos, output.find("Received ", signalLine + 1)) << "one request, one message: " << output;
        auto written = readOutputWorld();
        EXPECT_GE(written._timestep, StartTimestep);
        EXPECT_EQ(_numInputObjects, written._content._objects.size());
    }

    // A second signal a second and a half after the first, while the program is held at its next line: a new
    // request, which ends the program at once.
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        auto arguments = limited;
        arguments.insert(arguments.end(), {"--plain", "--no-count-as-active", "-o", "out.sim"});
        fs::copy_file(_folder / "in.sim", _folder / "out.sim", fs::copy_options::overwrite_existing);
        RedirectedSession session(arguments, _folder);
        ASSERT_TRUE(session.waitForText("world: 60 x 60", std::chrono::seconds(60))) << session.getOutput();
        session.fillPipe();
        kill(session.getPid(), signalNumber);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        kill(session.getPid(), signalNumber);
        auto status = session.waitForEnd(std::chrono::seconds(60));

        ASSERT_TRUE(WIFSIGNALED(status)) << signalNumber << session.getOutput();
        EXPECT_EQ(signalNumber, WTERMSIG(status));
        EXPECT_EQ(StartTimestep, readOutputWorld()._timestep) << "the file that was there is kept";
    }

    // Started with SIGHUP ignored (nohup): a hang-up goes by, SIGTERM still stops the run.
    fs::remove(_folder / "out.sim");
    auto arguments = limited;
    arguments.insert(arguments.end(), {"--plain", "--no-count-as-active", "-o", "out.sim"});
    RedirectedSession session(arguments, _folder, [] { std::signal(SIGHUP, SIG_IGN); });
    ASSERT_TRUE(session.waitForText("world: 60 x 60", std::chrono::seconds(60))) << session.getOutput();
    kill(session.getPid(), SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(session.getPid(), SIGTERM);
    auto status = session.waitForEnd(std::chrono::seconds(60));
    ASSERT_TRUE(WIFEXITED(status)) << session.getOutput();
    EXPECT_EQ(2, WEXITSTATUS(status)) << session.getOutput();
    EXPECT_NE(std::string::npos, session.getOutput().find("Received SIGTERM:")) << session.getOutput();
    EXPECT_EQ(std::string::npos, session.getOutput().find("SIGHUP")) << session.getOutput();
    EXPECT_GT(readOutputWorld()._timestep, StartTimestep);
}

// A console that has gone is no request to stop: a pipe whose reader left at once, a stderr closed at the start, a
// terminal that hangs up. Each run goes on as asked, writes its output and exits as it would have; what it could
// not print is in the log.
TEST_F(KivoCliProgramTests, aConsoleThatHasGoneEndsNoRunAndWhatItCouldNotPrintIsInTheLog)
{
    writeInputWorld();
    struct RedirectedCase
    {
        std::string name;
        std::vector<std::string> arguments;
        std::function<void()> prepareChild;
        int exitCode;
        std::vector<std::string> logTexts;
    };
    std::vector<RedirectedCase> const cases = {
        {"-t on a pipe whose reader left",
         {"-i", "in.sim", "-o", "out.sim", "-t", "20"},
         pointConsoleAtAPipeWhoseReaderLeft,
         0,
         {"The console's standard output went away (its reader ended): the program goes on", "simulated: 20 time steps", "output: out.sim"}},
        {"stderr closed at the start, a run that fails",
         {"-i", "missing.sim", "-o", "out.sim", "-t", "20"},
         [] { close(STDERR_FILENO); },
         1,
         {"The console's standard error was closed when the program started", "Could not read from input files."}},
        {"an option error with stdout and stderr closed",
         {"-t", "abc"},
         [] {
             close(STDOUT_FILENO);
             close(STDERR_FILENO);
         },
         1,
         {"-t: The value must be a whole number written in decimal digits: abc"}},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        fs::remove(_folder / "out.sim");
        auto arguments = testCase.arguments;
        arguments.emplace_back("--no-count-as-active");

        auto result = runKivoCli(arguments, _folder, testCase.prepareChild);

        EXPECT_EQ(testCase.exitCode, result.exitCode) << result.output;
        auto const log = readLog();
        for (auto const& text : testCase.logTexts) {
            EXPECT_NE(std::string::npos, log.find(text)) << text << " in " << log;
        }
        if (testCase.exitCode == 0) {
            EXPECT_EQ(StartTimestep + 20, readOutputWorld()._timestep);
        } else {
            EXPECT_FALSE(fs::exists(_folder / "out.sim"));
        }
    }

    // A run without a limit, stopped by a signal long after its reader left.
    fs::remove(_folder / "out.sim");
    {
        RedirectedSession session({"--no-count-as-active", "-i", "in.sim", "-o", "out.sim"}, _folder, pointConsoleAtAPipeWhoseReaderLeft);
        ASSERT_TRUE(waitForLogText("world: 60 x 60", std::chrono::seconds(60))) << readLog();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(session.getPid(), SIGTERM);
        auto status = session.waitForEnd(std::chrono::seconds(60));
        ASSERT_TRUE(WIFEXITED(status)) << readLog();
        EXPECT_EQ(0, WEXITSTATUS(status)) << readLog();
        auto const log = readLog();
        auto const signalLine = log.find("Received SIGTERM: the run was stopped");
        ASSERT_NE(std::string::npos, signalLine) << log;
        EXPECT_EQ(std::string::npos, log.find("Received SIGTERM", signalLine + 1)) << "a line that is logged anyway is not logged again: " << log;
        EXPECT_EQ(_numInputObjects, readOutputWorld()._content._objects.size());
    }

    // A terminal that hangs up also sends SIGHUP, which stops the run; its last lines find the terminal gone.
    fs::remove(_folder / "out.sim");
    {
        TerminalSession session({"--no-count-as-active", "-i", "in.sim", "-o", "out.sim"}, _folder);
        ASSERT_TRUE(session.waitForText("time step", std::chrono::seconds(60))) << session.getOutput();
        EXPECT_EQ(0, session.hangUpAndWaitForExit(std::chrono::seconds(60))) << readLog();
        auto const log = readLog();
        EXPECT_NE(std::string::npos, log.find("Received SIGHUP: the run was stopped")) << log;
        auto const gone = log.find("The console's standard output went away (its terminal hung up)");
        ASSERT_NE(std::string::npos, gone) << log;
        EXPECT_NE(std::string::npos, log.find("out.sim", log.find("output", gone))) << "the written output is named: " << log;
        EXPECT_EQ(_numInputObjects, readOutputWorld()._content._objects.size());
    }

    auto demo = runProgram(KIVO_MAKE_DEMO_PATH, {"demo.sim"}, _folder, pointConsoleAtAPipeWhoseReaderLeft);
    EXPECT_EQ(0, demo.exitCode);
    SimulationDesc demoWorld;
    EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(demoWorld, _folder / "demo.sim"));
}

// A standard descriptor closed at the start gets /dev/null before the program opens a file: else the log would take
// its number and be read as keys or receive console text.
TEST_F(KivoCliProgramTests, aStandardDescriptorClosedAtTheStartBecomesNoFileOfTheProgram)
{
    writeInputWorld();
    struct Case
    {
        std::string name;
        std::vector<int> closed;
    };
    for (auto const& testCase : std::vector<Case>{{"stdin", {STDIN_FILENO}}, {"stdin, stdout and stderr", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}}}) {
        SCOPED_TRACE(testCase.name);
        fs::remove(_folder / "log.txt");
        fs::remove(_folder / "out.sim");
        RedirectedSession session({"--no-count-as-active", "-i", "in.sim", "-o", "out.sim"}, _folder, [&] {
            for (int descriptor : testCase.closed) {
                close(descriptor);
            }
        });
        ASSERT_TRUE(waitForLogText("load simulation from", std::chrono::seconds(60))) << readLog();
        for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            auto const target = fs::read_symlink("/proc/" + std::to_string(session.getPid()) + "/fd/" + std::to_string(descriptor)).string();
            if (std::find(testCase.closed.begin(), testCase.closed.end(), descriptor) != testCase.closed.end()) {
                EXPECT_EQ("/dev/null", target) << descriptor;
            } else {
                EXPECT_TRUE(target.starts_with("pipe:")) << descriptor << ": " << target;
            }
        }
        kill(session.getPid(), SIGTERM);
        auto status = session.waitForEnd(std::chrono::seconds(60));
        ASSERT_TRUE(WIFEXITED(status)) << readLog();
        EXPECT_EQ(0, WEXITSTATUS(status)) << readLog();
        EXPECT_EQ(_numInputObjects, readOutputWorld()._content._objects.size());
    }
}

// The message of a signal comes before the output is written, which may still fail, and the outcome of the write
// follows it: on a full disk, the write's error and exit code 1.
TEST_F(KivoCliProgramTests, aSignalSaysThatTheOutputIsBeingWrittenAndThenWhatBecameOfIt)
{
    writeInputWorld();
    struct Case
    {
        std::string name;
        std::function<void()> prepareChild;
        int exitCode;
        std::string outcome;
    };
    std::vector<Case> const cases = {
        {"room for the output", {}, 2, "output: out.sim"},
        {"a full disk", limitFileSizeAsOnAFullDisk, 1, "Could not write to output files."},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        fs::remove(_folder / "out.sim");
        RedirectedSession session({"--plain", "--no-count-as-active", "-i", "in.sim", "-o", "out.sim", "-t", "100000000"}, _folder, testCase.prepareChild);
        ASSERT_TRUE(session.waitForText("world: 60 x 60", std::chrono::seconds(60))) << session.getOutput();
        kill(session.getPid(), SIGTERM);
        auto status = session.waitForEnd(std::chrono::seconds(60));

        ASSERT_TRUE(WIFEXITED(status)) << session.getOutput();
        EXPECT_EQ(testCase.exitCode, WEXITSTATUS(status)) << session.getOutput();
        auto const& output = session.getOutput();
        auto const signalPosition = output.find("Received SIGTERM: the run was stopped; the output file is being written.");
        ASSERT_NE(std::string::npos, signalPosition) << output;
        EXPECT_NE(std::string::npos, output.find(testCase.outcome, signalPosition)) << output;
        EXPECT_EQ(testCase.exitCode == 2, fs::exists(_folder / "out.sim"));
    }
}

TEST_F(KivoCliProgramTests, mcpModeAnswersInitializeOnItsPortAndEndsOnQWithoutOutputFile)
{
    auto reserved = reserveLoopbackPort();
    close(reserved.socket);
    TerminalSession session({"--no-count-as-active", "--mcp", "--mcp-port", std::to_string(reserved.port)}, _folder);
    ASSERT_TRUE(session.waitForText("Press Q to stop the MCP server.", std::chrono::seconds(60))) << session.getOutput();

    httplib::Client client("127.0.0.1", reserved.port);
    auto reply = client.Post(
        "/mcp",
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"test","version":"1"}}})",
        "application/json");
    ASSERT_TRUE(reply) << "no reply on port " << reserved.port;
    EXPECT_EQ(200, reply->status);
    EXPECT_NE(std::string::npos, reply->body.find("\"protocolVersion\"")) << reply->body;

    EXPECT_EQ(0, session.pressQUntilExit(std::chrono::seconds(60))) << session.getOutput();
    EXPECT_NE(std::string::npos, session.getOutput().find("1000 x 500")) << "an empty world without -i";
    EXPECT_FALSE(fs::exists(_folder / "out.sim"));
}

TEST_F(KivoCliProgramTests, mcpModeRunsTheLoadedWorldAndWritesItWithTheViewAfterQ)
{
    writeInputWorld();
    auto reserved = reserveLoopbackPort();
    close(reserved.socket);
    TerminalSession session({"--no-count-as-active", "--mcp", "--mcp-port", std::to_string(reserved.port), "-i", "in.sim", "-o", "out.sim"}, _folder);
    ASSERT_TRUE(session.waitForText("Press Q to stop the MCP server and write the output file.", std::chrono::seconds(60))) << session.getOutput();
    // On a busy machine the first time step may come only after the prompt: Q waits until the world has run.
    ASSERT_TRUE(session.waitUntil([&] { return readTimestepOverMcp(reserved.port) > StartTimestep; }, std::chrono::seconds(60))) << session.getOutput();

    EXPECT_EQ(0, session.pressQUntilExit(std::chrono::seconds(60))) << session.getOutput();
    auto output = readOutputWorld();
    EXPECT_GT(output._timestep, StartTimestep) << "the loaded world runs freely";
    EXPECT_EQ((IntVector2D{60, 60}), output._worldSize);
    EXPECT_EQ((RealVector2D{500, 500}), output._center) << "the view of the input file, not changed by an agent";
    EXPECT_EQ(4.0f, output._zoom);
}

// Also on a terminal: --plain is for log readers and service managers, which take every byte as a line.
TEST_F(KivoCliProgramTests, plainMcpModeWritesLinesOnlyWithoutBannerOrLiveStatus)
{
    writeInputWorld();
    auto reserved = reserveLoopbackPort();
    close(reserved.socket);
    TerminalSession session({"--plain", "--no-count-as-active", "--mcp", "--mcp-port", std::to_string(reserved.port), "-i", "in.sim"}, _folder);
    ASSERT_TRUE(session.waitForText("Press Q to stop the MCP server.", std::chrono::seconds(60))) << session.getOutput();
    ASSERT_TRUE(session.waitUntil([&] { return readTimestepOverMcp(reserved.port) > StartTimestep + 20; }, std::chrono::seconds(60))) << session.getOutput();
    ASSERT_TRUE(session.waitForText("get_time_info", std::chrono::seconds(10))) << session.getOutput();
    EXPECT_EQ(0, session.pressQUntilExit(std::chrono::seconds(60))) << session.getOutput();

    auto const& output = session.getOutput();
    EXPECT_EQ(std::string::npos, output.find("kivo environment")) << output;
    EXPECT_EQ(std::string::npos, output.find("Time step:")) << output;
    EXPECT_EQ(std::string::npos, output.find('\x1b')) << output;
    for (auto position = output.find('\r'); position != std::string::npos; position = output.find('\r', position + 1)) {
        ASSERT_EQ('\n', output[position + 1]) << "a carriage return that rewrites a line at byte " << position << ": " << output;
    }
}

TEST_F(KivoCliProgramTests, mcpModeServesScreenshotsOfTheLoadedWorldWithoutAWindow)
{
    writeInputWorld();
    auto reserved = reserveLoopbackPort();
    close(reserved.socket);
    setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
    setenv("XDG_RUNTIME_DIR", _folder.c_str(), 1);
    TerminalSession session({"--no-count-as-active", "--mcp", "--mcp-port", std::to_string(reserved.port), "-i", "in.sim"}, _folder);
    unsetenv("VK_ICD_FILENAMES");
    unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(session.waitForText("Press Q to stop the MCP server.", std::chrono::seconds(60))) << session.getOutput();

    // Posted from another thread: the terminal must be read meanwhile, or the program blocks on its output.
    auto reply = std::async(std::launch::async, [port = reserved.port] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(120));
        auto result = client.Post(
            "/mcp",
            R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"take_screenshot","arguments":{"center_x":30,"center_y":30,"visible_width":120,"width":320,"format":"png"}}})",
            "application/json");
        return result ? result->body : std::string("no reply");
    });
    ASSERT_TRUE(session.waitUntil([&] { return reply.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, std::chrono::seconds(120)))
        << session.getOutput();
    auto body = reply.get();
    auto replyJson = boost::json::parse(body);
    auto const& result = replyJson.at("result").as_object();
    ASSERT_FALSE(result.at("isError").as_bool()) << body;
    auto screenshot = decodeScreenshot(result);
    ASSERT_TRUE(screenshot.has_value()) << body;
    EXPECT_TRUE(screenshot->isPng());
    EXPECT_EQ(320, screenshot->width);
    EXPECT_EQ(180, screenshot->height) << "the aspect ratio of the view";
    auto centre = screenshot->pixelAt(160, 90);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 0) << "the middle of the picture shows the world";

    EXPECT_EQ(0, session.pressQUntilExit(std::chrono::seconds(60))) << session.getOutput();
}

TEST_F(KivoCliProgramTests, mcpModeOnABusyPortEndsWithItsMessage)
{
    auto reserved = reserveLoopbackPort();

    auto result = runKivoCli({"--plain", "--no-count-as-active", "--mcp", "--mcp-port", std::to_string(reserved.port)}, _folder);
    close(reserved.socket);

    EXPECT_EQ(1, result.exitCode);
    auto message = "The MCP server could not be started because port " + std::to_string(reserved.port) + " is not available.";
    EXPECT_NE(std::string::npos, result.output.find(message)) << result.output;
}

TEST_F(KivoCliProgramTests, exceptionAbortsWithTheWholeLogOnStderr)
{
    writeInputWorld();
    fs::create_directory(_folder / "trace.txt");  // the debug trace file cannot be opened

    auto result = runKivoCli({"--plain", "--no-count-as-active", "-d", "-i", "in.sim", "-o", "out.sim", "-t", "1"}, _folder);

    EXPECT_EQ(1, result.exitCode);
    for (auto const& text : {"The simulation was aborted.", "An exception occurred: ", "Callstack:\n"}) {
        EXPECT_NE(std::string::npos, result.output.find(text)) << text << " in " << result.output;
    }
    EXPECT_FALSE(fs::exists(_folder / "out.sim"));
}
