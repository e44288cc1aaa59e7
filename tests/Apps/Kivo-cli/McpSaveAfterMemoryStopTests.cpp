/*
 * Runs the kivo-cli executable apart from the test and drives it by HTTP tool calls, so that the
 * lack of memory strikes the server while the test process stays uncapped. Both tests write a file
 * of seeds, start a server, load the file, measure what the server then maps and set the limit
 * from that figure, which is why the limit comes after the load. Saved files are read back in the
 * test process and compared with the seeds or an earlier save. The server is a local of the test
 * body, so it is gone before the fixture deletes the folder.
 */
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "Data/Description/SimulationDesc.h"
#include "Engine/Facade/GrowingSeeds.h"
#include "Persister/Interface/SerializerService.h"

// kivo-cli's MCP server in a child process whose address space is capped a little above what it maps with a world of
// growing seeds loaded, as a tester caps a running program (prlimit --pid): the seeds outgrow the cap, the run stops
// with the world kept, and the agent's saves write that world, as kivo-cli's own output file would.
namespace
{
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;

    // Less than the seeds' next growth of their arrays takes, more than a running server needs beside its world.
    constexpr uint64_t HeadroomBytes = 100ull << 20;

    // The port in the zeroed address is 0, which makes the kernel choose an unused one at the
    // bind; getsockname then writes that choice back into the same address, in network byte order.
    int findFreePort()
    {
        auto const probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bind(probe, reinterpret_cast<sockaddr*>(&address), length);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        return ntohs(address.sin_port);
    }

    // RLIMIT_AS limits the same virtual size that VmSize reports, so the result can serve as the
    // base of a cap. For "VmSize:   204800 kB" the seven characters of the label are cut off,
    // stoull skips the blanks and stops before "kB", and 204800 * 1024 gives 209715200 bytes.
    // Without such a line the result is 0.
    uint64_t readAddressSpaceBytes(pid_t pid)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmSize:")) {
                return std::stoull(line.substr(7)) * 1024;
            }
        }
        return 0;
    }

    // Holds a tool's own failure and a failure of the protocol or connection alike, so a test
    // checks one flag and prints one text.
    struct ToolAnswer
    {
        bool isError = true;
        std::string text;
    };

    // Stands for one running server: the constructor returns right after the fork, without waiting
    // until the server listens, and call() bridges that time by trying again. The destructor ends
    // and reaps the process.
    class McpServerProcess
    {
    public:
        McpServerProcess(fs::path const& folder, int port)
            : _port(port)
        {
            _pid = fork();
            if (_pid == 0) {
                // A signal that the parent ignores stays ignored across fork and exec. With
                // SIGTERM ignored, the destructor could wait forever for a child that never ends.
                for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
                    std::signal(signalNumber, SIG_DFL);
                }
                // Each server truncates the same file, so in a test with several servers the file
                // shows the output of the latest one.
                auto const output = open((folder / "server.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(output, STDOUT_FILENO);
                dup2(output, STDERR_FILENO);
                dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
                setenv("KIVO_GPU_THREADS", "4", 1);
                // The child leaves with _exit so that it neither runs the exit handlers it
                // inherited from the test program nor flushes a second copy of its buffered
                // output.
                if (chdir(folder.c_str()) != 0) {
                    _exit(127);
                }
                auto const portText = std::to_string(port);
                // The path is given twice, as the program to run and as its argv[0]. execl returns
                // only when it fails, so the line after it is the failure path; the test then
                // notices through call(), which gets no answer.
                execl(KIVO_CLI_PATH, KIVO_CLI_PATH, "--plain", "--no-count-as-active", "--mcp", "--mcp-port", portText.c_str(), nullptr);
                _exit(127);
            }
        }
        ~McpServerProcess()
        {
            // Waiting after the signal leaves no zombie behind and makes sure that the process is
            // gone before the folder is removed or the next server starts.
            kill(_pid, SIGTERM);
            int status = 0;
            waitpid(_pid, &status, 0);
        }

        pid_t getPid() const { return _pid; }

        ToolAnswer call(std::string const& tool, boost::json::object const& arguments) const
        {
            httplib::Client client("127.0.0.1", _port);
            client.set_read_timeout(std::chrono::seconds(300));
            boost::json::object request{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", {{"name", tool}, {"arguments", arguments}}}};
            // Tries again while no reply comes, which covers the server's start. The count adds up
            // the pauses alone, so it allows 600 tries; the time spent inside a request, up to the
            // read timeout, comes on top.
            for (auto waited = 0ms; waited < 60s; waited += 100ms) {
                if (auto reply = client.Post("/mcp", boost::json::serialize(request), "application/json")) {
                    auto const answer = boost::json::parse(reply->body);
                    // A JSON-RPC error has no "result" member. Its whole body becomes the text, so
                    // that a failed assertion shows what the server said.
                    if (!answer.as_object().contains("result")) {
                        return {true, reply->body};
                    }
                    auto const& result = answer.at("result");
                    return {result.at("isError").as_bool(), std::string(result.at("content").at(0).at("text").as_string())};
                }
                std::this_thread::sleep_for(100ms);
            }
            return {true, "no answer"};
        }

    private:
        pid_t _pid = -1;
        int _port;
    };

    class McpSaveAfterMemoryStopTests : public testing::Test
    {
    protected:
        McpSaveAfterMemoryStopTests()
        {
            // mkdtemp replaces the six X in place, so it needs a writable buffer, and the string
            // holds the real path afterwards.
            std::string pattern = (fs::temp_directory_path() / "kivo-mcp-save-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                throw std::runtime_error("mkdtemp failed");
            }
            _folder = pattern;
            // Set before a server is forked, since the child takes over the environment as it is
            // at that moment.
            setenv("KIVO_SETTINGS_DIR", _folder.c_str(), 1);
        }
        ~McpSaveAfterMemoryStopTests() override
        {
            unsetenv("KIVO_SETTINGS_DIR");
            // With an error code remove_all reports a failure instead of throwing, which a
            // destructor must not do.
            std::error_code error;
            fs::remove_all(_folder, error);
        }

        fs::path _folder;
    };
}

TEST_F(McpSaveAfterMemoryStopTests, aWorldKeptAfterAMemoryStopIsSavedByTheAgentAgainAndAgain)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves its shadow memory beyond any address-space limit that this test could set";
#endif
    SimulationDesc seeds;
    seeds._worldSize = {800, 400};
    seeds._content = createGrowingSeeds(5000, 100, 7.5f);
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(_folder / "seeds.sim", seeds));
    McpServerProcess server(_folder, findFreePort());
    auto const loaded = server.call("load_simulation", {{"file_path", (_folder / "seeds.sim").string()}});
    ASSERT_FALSE(loaded.isError) << loaded.text;
    // Mappings that exist already are not touched; further ones fail once the total passes the
    // soft limit. If the server maps 900 MB, it may grow to 1000 MB.
    rlimit const cap{readAddressSpaceBytes(server.getPid()) + HeadroomBytes, RLIM_INFINITY};
    ASSERT_EQ(0, prlimit(server.getPid(), RLIMIT_AS, &cap, nullptr));

    // The count is an upper bound that the run must not reach: the stop for lack of memory has to
    // come first and makes the answer an error.
    auto const run = server.call("step_forward", {{"count", 5000}});
    ASSERT_TRUE(run.isError) << "the seeds never outgrew the cap: " << run.text;
    ASSERT_NE(std::string::npos, run.text.find("there was not enough memory for the next time step; the world is kept")) << run.text;
    auto const timeInfo = boost::json::parse(server.call("get_time_info", {}).text);
    auto const stoppedAt = timeInfo.at("time_step").to_number<uint64_t>();
    ASSERT_FALSE(timeInfo.at("stopped_for_lack_of_memory").is_null());

    // The second save shows that the first one neither used up nor damaged the world that was
    // kept. Separate names avoid any need to overwrite.
    for (auto const* name : {"first.sim", "second.sim"}) {
        SCOPED_TRACE(name);
        auto const saved = server.call("save_simulation", {{"file_path", (_folder / name).string()}});
        EXPECT_FALSE(saved.isError) << saved.text;
        EXPECT_TRUE(saved.text.starts_with("Saved the simulation to '" + (_folder / name).string() + "'.")) << saved.text;
        SimulationDesc written;
        ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(written, _folder / name));
        EXPECT_EQ(stoppedAt, written._timestep);
        EXPECT_GT(written._content._objects.size(), seeds._content._objects.size()) << "the cells built before the stop are kept";
    }

    // Either outcome is right for the step, as memory may still be short. What matters is that the
    // server takes the call after the stop and the saves.
    auto const step = server.call("step_forward", {{"count", 1}});
    EXPECT_TRUE(!step.isError || step.text.find("there was not enough memory") != std::string::npos) << "answered, not refused as busy: " << step.text;
}

// After the stop the agent loads the file that it began with. Whether there is the memory for that world or not, no world is
// lost: either the file's world is loaded, or the load is refused and the world that was kept runs on as it was, as a save
// after the answer shows. The caps are those of a tester, a little and a lot above what the server maps with the seeds.
TEST_F(McpSaveAfterMemoryStopTests, aLoadAfterAMemoryStopLoadsTheWorldOrKeepsTheOneThatWasThere)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves its shadow memory beyond any address-space limit that this test could set";
#endif
    SimulationDesc seeds;
    seeds._worldSize = {800, 400};
    seeds._content = createGrowingSeeds(5000, 100, 7.5f);
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(_folder / "seeds.sim", seeds));
    // Uses EXPECT because ASSERT returns without a value, which a lambda with a result does not
    // allow. After a failed read the caller still gets a description.
    auto const readWorld = [&](std::string const& name) {
        SimulationDesc result;
        EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(result, _folder / name)) << name;
        return result;
    };

    // A new server for each headroom, first 100 MB and then 40 MB, so that neither the cap nor the
    // stopped world of one round reaches the next. The folder is shared, hence the overwriting
    // saves.
    for (uint64_t const headroomBytes : {HeadroomBytes, uint64_t{40} << 20}) {
        SCOPED_TRACE(std::to_string(headroomBytes >> 20) + " MB above the loaded seeds");
        McpServerProcess server(_folder, findFreePort());
        ASSERT_FALSE(server.call("load_simulation", {{"file_path", (_folder / "seeds.sim").string()}}).isError);
        rlimit const cap{readAddressSpaceBytes(server.getPid()) + headroomBytes, RLIM_INFINITY};
        ASSERT_EQ(0, prlimit(server.getPid(), RLIMIT_AS, &cap, nullptr));
        auto const run = server.call("step_forward", {{"count", 5000}});
        ASSERT_NE(std::string::npos, run.text.find("there was not enough memory for the next time step; the world is kept")) << run.text;
        // This save before the load is the yardstick for the case in which the load is refused.
        ASSERT_FALSE(server.call("save_simulation", {{"file_path", (_folder / "kept.sim").string()}, {"overwrite", true}}).isError);
        auto const kept = readWorld("kept.sim");

        auto const load = server.call("load_simulation", {{"file_path", (_folder / "seeds.sim").string()}});
        auto const saved = server.call("save_simulation", {{"file_path", (_folder / "after.sim").string()}, {"overwrite", true}});

        ASSERT_FALSE(saved.isError) << saved.text;
        auto const after = readWorld("after.sim");
        // Both operands are lvalues, so the reference binds to one of the two worlds without
        // copying it.
        auto const& expected = load.isError ? kept : seeds;
        if (load.isError) {
            EXPECT_EQ("The simulation could not be loaded: there was not enough memory for it. The world is kept as it was.", load.text);
        }
        EXPECT_EQ(expected._timestep, after._timestep) << load.text;
        EXPECT_EQ(expected._content._objects.size(), after._content._objects.size()) << load.text;
        EXPECT_EQ(expected._worldSize, after._worldSize) << load.text;
    }
}
