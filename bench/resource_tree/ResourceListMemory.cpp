#include <cstdint>
#include <iostream>
#include <string>

#include "Base/FreedMemory.h"
#include "Network/NetworkResourceService.h"
#include "Network/ReplyParserService.h"
#include "Network/ServerReplyLimits.h"

#include "DeepResourceList.h"
#include "ProcessMemoryStatus.h"

// The resident memory of a server list of 105,000 entries with names of 17 levels, read into records as the
// client reads the reply, and turned into the browser's tree, once and again as every refresh does it.
// Arguments: "shared" or "distinct" folders (default shared), number of entries (default 105,000).
namespace
{
    constexpr double MiB = 1024.0 * 1024.0;

    void report(std::string const& step, double startMiB)
    {
        std::cout << step << ": peak +" << readProcessStatusMiB("VmHWM") - startMiB << " MiB, resident +" << readProcessStatusMiB("VmRSS") - startMiB << " MiB"
                  << std::endl;
    }
}

int main(int argc, char** argv)
{
    auto folders = argc > 1 && std::string(argv[1]) == "distinct" ? DeepResourceList::Folders::Distinct : DeepResourceList::Folders::Shared;
    auto numEntries = argc > 2 ? std::stoi(argv[2]) : 105'000;

    std::vector<NetworkResourceTreeTO> treeTOs;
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
    for (int build = 1; build <= 4; ++build) {
        resetPeakResidentMemory();
        treeTOs = NetworkResourceService::get().createTreeTOs(rawTOs, {});
        FreedMemory::handBack();
        report("tree of " + std::to_string(treeTOs.size()) + " rows, build " + std::to_string(build), start);
    }
    return 0;
}
