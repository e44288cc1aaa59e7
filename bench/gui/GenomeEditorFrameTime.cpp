#include <iostream>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/GenomeEditor/GenomeEditorWindow.h"

#include "BenchGuiSession.h"

// The time of one frame of kivo's main loop while the genome editor shows a genome and its preview runs: the real
// start-up with the world paused, the genome opened in a tab of its own, and frames until the preview has grown.
// Run it under an X server of 1280 x 800 (see scripts/bench-genome-editor.sh). Argument: the world file, then
// Google Benchmark's own options.
namespace
{
    // Genes of one node that build nothing: one creature kind per gene.
    GenomeDesc createGenomeOfSeparateGenes(int numGenes)
    {
        GenomeDesc result;
        result._name = std::to_string(numGenes) + " genes";
        result._genes.resize(numGenes);
        for (auto& gene : result._genes) {
            gene._nodes.resize(1);
        }
        return result;
    }

    void BM_MainLoopFrameWithGenomeOpen(benchmark::State& state)
    {
        auto& controller = MainLoopController::get();
        GenomeEditorWindow::get().openTab(createGenomeOfSeparateGenes(static_cast<int>(state.range(0))), true, true, std::nullopt);
        for (int frame = 0; frame < 10; ++frame) {
            controller.process();
        }
        auto const startTimestep = SimulationFacade::get()->getPreviewTimestep();
        for (auto _ : state) {
            controller.process();
        }
        auto const previewTimesteps = SimulationFacade::get()->getPreviewTimestep() - startTimestep;
        state.counters["preview time steps"] = benchmark::Counter(static_cast<double>(previewTimesteps), benchmark::Counter::kIsRate);
    }
    // 40 genes as a person's genome, and the 65,536 one-node genes that the editor takes at most.
    BENCHMARK(BM_MainLoopFrameWithGenomeOpen)->Arg(40)->Arg(65536)->Unit(benchmark::kMillisecond)->MinTime(3);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " <world.sim> [benchmark options]" << std::endl;
        return 1;
    }
    std::string const world = argv[1];
    argv[1] = argv[0];
    --argc;
    ++argv;
    benchmark::Initialize(&argc, argv);
    BenchGuiSession session(world, "kivo-genome-editor-", true);
    SimulationFacade::get()->pauseSimulation();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session.finish();
    return 0;
}
