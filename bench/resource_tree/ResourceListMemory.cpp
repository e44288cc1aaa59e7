#include <cstdint>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "Base/FreedMemory.h"
#include "Network/NetworkResourceService.h"
#include "Network/ReplyParserService.h"
#include "Network/ServerReplyLimits.h"

#include "DeepResourceList.h"
#include "ProcessMemoryStatus.h"

// The resident memory of a server list of 105,000 entries with names of 17 levels, read into records as the
// client reads the reply, and turned into the browser's tree on the threads kivo uses: first on a worker, as a refresh
// builds it; then anew on the main thread after the old tree is freed, as a change of sorting does; then again on a
// worker while the old tree is still shown, as every further refresh does, the old tree freed on a thread of its own.
// Arguments: "shared" or "distinct" folders (default shared), number of entries (default 105,000).
namespace
{
    constexpr double MiB = 1024.0 * 1024.0;

    void report(std::string const& step, double startMiB)
    {
        std::cout << step << ": peak +" << readProcessStatusMiB("VmHWM") - startMiB << " MiB, resident +" << readProcessStatusMiB("VmRSS") - startMiB << " MiB"
                  << std::endl;
    }

    std::vector<NetworkResourceTreeTO> buildOnWorker(std::vector<NetworkResourceRawTO> const& rawTOs)
    {
        std::vector<NetworkResourceTreeTO> result;
        std::thread([&] { result = NetworkResourceService::get().createTreeTOs(rawTOs, {}); }).join();
        return result;
    }
}

int main(int argc, char** argv)
{
    auto folders = argc > 1 && std::string(argv[1]) == "distinct" ? DeepResourceList::Folders::Distinct : DeepResourceList::Folders::Shared;
    auto numEntries = argc > 2 ? std::stoi(argv[2]) : 105'000;

    std::vector<NetworkResourceRawTO> rawTOs;
    {
        auto reply = DeepResourceList::createReply(numEntries, folders);
        std::cout << numEntries << " entries, " << (folders == DeepResourceList::Folders::Distinct ? "distinct" : "shared") << " folders, reply of "
                  << reply.size() / MiB << " MiB" << std::endl;
        FreedMemory::handBack();
        resetPeakResidentMemory();
        auto start = readProcessStatusMiB("VmRSS");
        rawTOs = ReplyParserService::get().parseResourceList(reply, ServerReplyLimits::JsonReplyBudget);
        FreedMemory::handBack();
        report("reply read into records", start);
    }
    FreedMemory::handBack();
    auto start = readProcessStatusMiB("VmRSS");
    resetPeakResidentMemory();
    auto treeTOs = buildOnWorker(rawTOs);
    report("tree of " + std::to_string(treeTOs.size()) + " rows built on a worker", start);

    resetPeakResidentMemory();
    treeTOs = {};
    FreedMemory::handBack();
    treeTOs = NetworkResourceService::get().createTreeTOs(rawTOs, {});
    report("built anew on the main thread after the old one was freed", start);

    for (int build = 1; build <= 3; ++build) {
        resetPeakResidentMemory();
        auto newTreeTOs = buildOnWorker(rawTOs);
        std::swap(treeTOs, newTreeTOs);
        std::thread([oldTreeTOs = std::move(newTreeTOs)]() mutable {
            oldTreeTOs = {};
            FreedMemory::handBack();
        }).join();
        report("built on a worker beside the old one, " + std::to_string(build), start);
    }
    return 0;
}
