#include <csignal>
#include <iostream>
#include <string>

#include "Base/Resources.h"

#include "DeepResourceList.h"
#include "TestServer/TestServer.h"

// The project's test stand-in for the community server, serving what the browser benchmark asks of kivo: the list of
// 105,000 entries with names of 17 levels, or one entry whose content is 1,023 MiB long, announced by its length.
// Prints the server address and the file of the authority that issued its certificate (kivo trusts only the bundle
// beside it), then serves until it is ended by a signal. Arguments: "list-shared", "list-distinct", "download" or
// "odd-entries" (entries of types and workspaces that a newer server might send, beside a known one, and a user
// list with a count that is no number).
// The list modes answer with an empty list until SIGUSR1 arrives, so that kivo's memory before any list can be
// measured, and with the deep list from then on; in "odd-entries" SIGUSR1 makes the user list readable.
namespace
{
    constexpr uint64_t MiB = 1024 * 1024;

    std::string downloadListReply()
    {
        return R"([{"id":"big","userName":"ann","simulationName":"big download","description":"1,023 MiB","width":1000,"height":500,)"
               R"("particles":1,"version":"5.0.0","timestamp":"2026-12-01 10:11:12","contentSize":"1072693248","likesByType":{},)"
               R"("numDownloads":0,"workspace":0,"type":0}])";
    }

    // Built in steps: a literal + a temporary string makes GCC 12 report a false -Wrestrict overlap.
    std::string oddEntriesListReply()
    {
        auto entry = [](std::string const& id, int workspace, int type) {
            std::string result = R"({"id":")";
            result += id;
            result += R"(","userName":"ann","simulationName":")";
            result += id;
            result += R"(","description":"","width":10,"height":10,"particles":1,"version":"5.0.0","timestamp":"2026-12-01 10:11:12",)";
            result += R"("contentSize":"10","likesByType":{},"numDownloads":0,"workspace":)";
            result += std::to_string(workspace);
            result += R"(,"type":)";
            result += std::to_string(type);
            result += "}";
            return result;
        };
        std::string result;
        for (auto const& text :
             {entry("type-7", 0, 7), entry("type-minus-1", 0, -1), entry("workspace-minus-1", -1, 0), entry("workspace-9", 9, 1), entry("known", 0, 0)}) {
            result += result.empty() ? "[" : ",";
            result += text;
        }
        result += "]";
        return result;
    }
}

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "list-distinct";
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto folders = mode == "list-shared" ? DeepResourceList::Folders::Shared : DeepResourceList::Folders::Distinct;
    auto deepList = mode == "download" || mode == "odd-entries" ? std::string() : DeepResourceList::createReply(105'000, folders);
    TestServer server;
    if (mode == "odd-entries") {
        server.setReply("/getversionedsimulationlist", {.body = oddEntriesListReply()});
    } else if (mode == "download") {
        server.setReply("/getversionedsimulationlist", {.body = downloadListReply()});
        auto piece = std::string(MiB, 'k');
        server.setReply("/downloadcontent", {.body = piece, .stream = TestReplyStream::Repeated, .repeatCount = 1023});
    } else {
        server.setReply("/getversionedsimulationlist", {.body = "[]"});
    }
    server.setReply(
        "/getuserlist",
        {.body = mode == "odd-entries" ? R"([{"userName":"ann","starsReceived":1,"starsGiven":2,"timestamp":"2026-12-01","online":false,)"
                                         R"("lastDayOnline":true,"timeSpent":"12abc","gpu":""}])"
                                       : "[]"});
    server.setReply("/getactivesimulatorcount", {.body = R"({"activeSimulators": 1, "lastDaySimulators": 1})"});
    server.setReply("/getsimulationpictures", {.body = ""});
    server.setReply("/reportactivesimulator", {.body = R"({"result": true})"});
    server.setReply("/incdownloadcount", {.body = R"({"result": true})"});
    std::cout << server.getAddress() << "\n" << Resources::CaBundleFile.string() << std::endl;

    int signal = 0;
    while (sigwait(&signals, &signal) == 0 && signal == SIGUSR1) {
        if (!deepList.empty()) {
            server.setReply("/getversionedsimulationlist", {.body = deepList});
        } else if (mode == "odd-entries") {
            server.setReply("/getuserlist", {.body = "[]"});
        }
    }
    return 0;
}
