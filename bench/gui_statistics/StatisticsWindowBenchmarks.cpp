/*
 * Measures the CPU cost of one statistics window frame over a made-up history of 100,000 samples.
 * A fixture fills the history, gives it to a simulation facade and opens the window in a headless
 * ImGui context; each benchmark iteration then runs one whole ImGui frame. The facade is set as
 * the global instance and the ImGui context is created before the window, and the teardown starts
 * with the window.
 */
#include <memory>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Gui/Windows/Statistics/StatisticsWindow.h"
#include "HeadlessGui.h"

// Frames of the statistics window with a long whole history, laid out by Dear ImGui without a GPU: what a
// frame costs on the main thread before rendering.
namespace
{
    constexpr int NumSamples = 100000;

    StatisticsHistoryData createHistory(std::vector<uint32_t> const& lineageIds)
    {
        StatisticsHistoryData result;
        result.timeline.reserve(NumSamples);
        for (int sample = 0; sample < NumSamples; ++sample) {
            auto time = 10.0 * sample;
            // A sawtooth from 0 to 976 that repeats every 977 samples, so the curves are not flat:
            // sample 1000 gives 23.
            auto wave = static_cast<double>(sample % 977);
            DataPoint point{
                .numCreatures = 100 + wave,
                .numGenomes = 90 + wave,
                .sumNumCells = 800 + wave,
                .sumGenerations = 50.0 * sample,
                .sumGenomeNodes = 400,
                .sumMeanMutationRates = 0.5,
                .energy = 5000 + wave,
                .createdCreatures = 3.0 * sample,
                .accumulatedMutations = 0.1 * sample,
                .accumulatedAttackEnergy = 2.0 * sample,
                .accumulatedMuscleDistance = 4.0 * sample};
            result.timeline.push_back({.time = time, .realTime = 1.7e9 + sample, .customizations = {{1, point}}});
            for (auto lineageId : lineageIds) {
                // The first access by id creates that lineage's timeline. An empty id list skips
                // this loop and leaves only the overall timeline.
                result.lineageTimelines[lineageId].push_back(
                    {.time = time, .realTime = 1.7e9 + sample, .values = LineageDataPoint{.customizationMask = 1, .values = point}});
            }
        }
        return result;
    }

    class StatisticsWindowFrames
    {
    public:
        explicit StatisticsWindowFrames(std::vector<uint32_t> const& lineageIds)
        {
            _facade->newSimulation(0, {64, 32}, SimulationParameters());
            _facade->setStatisticsHistory(createHistory(lineageIds));
            SimulationFacade::setInstance(_facade);

            createHeadlessGuiContext();

            _window = std::make_unique<StatisticsWindow>();
            _window->init();
            _window->setOn(true);
            // One frame up front keeps the window's first-frame work out of the measured loop.
            runFrame();
        }

        ~StatisticsWindowFrames()
        {
            // The window goes first, while the ImGui context and the facade still exist.
            _window.reset();
            ImGui::DestroyContext();
            _facade->closeSimulation();
            SimulationFacade::setInstance(nullptr);
        }

        void runFrame()
        {
            ImGui::GetIO().DeltaTime = 1.0f / 60;
            ImGui::NewFrame();
            _window->process();
            // Ends the frame and builds the draw lists, which nothing here draws.
            ImGui::Render();
        }

    private:
        std::shared_ptr<_SimulationFacadeImpl> _facade = std::make_shared<_SimulationFacadeImpl>();
        std::unique_ptr<StatisticsWindow> _window;
    };

    void BM_StatisticsWindowFrameWithAllLineages(benchmark::State& state)
    {
        StatisticsWindowFrames frames({});
        for (auto _ : state) {
            frames.runFrame();
        }
    }
    BENCHMARK(BM_StatisticsWindowFrameWithAllLineages)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
