/*
 * Times how NetworkResourceService turns a flat list of named entries into tree rows. Each
 * benchmark creates its entries outside the timed loop and passes them to a common loop that
 * builds the tree anew in each iteration. The cases differ in the number of folders and in whether
 * folders are collapsed.
 */
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Network/NetworkResourceService.h"

// A server list of 100,000 entries, the size of the list that once froze the browser: names spread over
// users' folders and their sub-folders, listed in upload order so that each folder's entries are scattered
// over the whole list.
namespace
{
    int constexpr NumEntries = 100000;

    std::vector<NetworkResourceRawTO> createEntries(int numTopFolders, int numSubfolders)
    {
        std::vector<NetworkResourceRawTO> result;
        result.reserve(NumEntries);
        for (int i = 0; i < NumEntries; ++i) {
            auto rawTO = std::make_shared<_NetworkResourceRawTO>();
            rawTO->id = std::to_string(i);
            // With 1000 top folders and 10 subfolders, entry 12345 becomes "user 345/series 2/run
            // 12345": 12345 % 1000 is 345, and 12345 / 1000 % 10 is 2. Each series then holds 10
            // entries.
            rawTO->resourceName = "user " + std::to_string(i % numTopFolders) + "/series " + std::to_string(i / numTopFolders % numSubfolders) + "/run "
                + std::to_string(i);
            rawTO->numLikesByEmojiType = {{0, i % 7}, {3, i % 3}};
            result.emplace_back(rawTO);
        }
        return result;
    }

    void buildTree(benchmark::State& state, std::vector<NetworkResourceRawTO> const& entries, std::set<FolderPath> const& collapsedFolders)
    {
        for (auto _ : state) {
            auto treeTOs = NetworkResourceService::get().createTreeTOs(entries, collapsedFolders);
            benchmark::DoNotOptimize(treeTOs.data());
        }
        // Lets the library report entries per second beside the time per build.
        state.SetItemsProcessed(state.iterations() * NumEntries);
    }

    void BM_TreeOfScatteredFolders(benchmark::State& state)
    {
        auto entries = createEntries(1000, 10);
        buildTree(state, entries, {});
    }

    void BM_TreeOfOneFolder(benchmark::State& state)
    {
        // A remainder by 1 is 0, so all entries land in "user 0/series 0".
        auto entries = createEntries(1, 1);
        buildTree(state, entries, {});
    }

    void BM_TreeWithAllFoldersCollapsed(benchmark::State& state)
    {
        auto entries = createEntries(1000, 10);
        // The folder paths are computed once, before buildTree starts its timed loop.
        buildTree(state, entries, NetworkResourceService::get().calcFolderPaths(entries, 1));
    }
}

BENCHMARK(BM_TreeOfScatteredFolders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeOfOneFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeWithAllFoldersCollapsed)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
