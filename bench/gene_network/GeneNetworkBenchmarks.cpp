#include <memory>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "Gui/GenomeViews/GeneGraphLayout.h"
#include "Gui/GenomeViews/GeneGraphView.h"
#include "HeadlessGui.h"

// The gene network of a large genome, laid out and drawn by Dear ImGui without a GPU: what the view costs
// on the main thread in every frame in which it is shown.
namespace
{
    constexpr int NumGenes = 200;

    // A binary tree of constructors (gene i builds genes 2i + 1 and 2i + 2), every tenth gene also building
    // itself and every seventh gene building the root again, so that all kinds of edges occur.
    GenomeDesc createGenome()
    {
        GenomeDesc result;
        for (int gene = 0; gene < NumGenes; ++gene) {
            GeneDesc geneDesc;
            geneDesc._name = "Gene number " + std::to_string(gene);
            geneDesc._nodes.resize(4);
            for (int child = 0; child < 2; ++child) {
                auto target = 2 * gene + 1 + child;
                if (target < NumGenes) {
                    geneDesc._nodes[child]._constructor = ConstructorGenomeDesc{._geneIndex = target, ._separation = child == 1};
                }
            }
            if (gene % 10 == 0) {
                geneDesc._nodes[2]._constructor = ConstructorGenomeDesc{._geneIndex = gene};
            }
            if (gene % 7 == 3) {
                geneDesc._nodes[3]._constructor = ConstructorGenomeDesc{._geneIndex = 0};
            }
            result._genes.emplace_back(geneDesc);
        }
        return result;
    }

    class GeneNetworkFrames
    {
    public:
        GeneNetworkFrames()
        {
            createHeadlessGuiContext();
            _editData->genome = createGenome();
            _editData->selectedGeneIndex = 5;
            runFrame();
        }

        ~GeneNetworkFrames() { ImGui::DestroyContext(); }

        void runFrame()
        {
            auto& io = ImGui::GetIO();
            io.DeltaTime = 1.0f / 60;
            io.MousePos = ImVec2(640, 300);  // over the canvas, so that every frame looks for the hovered gene or edge
            ImGui::NewFrame();
            ImGui::SetNextWindowPos({0, 0});
            ImGui::SetNextWindowSize(io.DisplaySize);
            ImGui::Begin("Gene network", nullptr, ImGuiWindowFlags_NoDecoration);
            _view.process(_editData);
            ImGui::End();
            ImGui::Render();
        }

        _GenomeTabEditData const& editData() const { return *_editData; }

    private:
        GenomeTabEditData _editData = std::make_shared<_GenomeTabEditData>();
        GeneGraphView _view;
    };

    void BM_GeneNetworkLayout(benchmark::State& state)
    {
        GeneNetworkFrames frames;
        for (auto _ : state) {
            auto layout = GeneGraphLayoutService::calcLayout(frames.editData().genome, frames.editData().genomeIssues, 1.0f, 16.0f);
            benchmark::DoNotOptimize(layout);
        }
    }

    void BM_GeneNetworkFrame(benchmark::State& state)
    {
        GeneNetworkFrames frames;
        for (auto _ : state) {
            frames.runFrame();
        }
    }
}

BENCHMARK(BM_GeneNetworkLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneNetworkFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
