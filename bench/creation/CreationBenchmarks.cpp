#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/json.hpp>

#include "Data/DescriptionServices/DescCreationService.h"
#include "Data/DescriptionServices/DescMultiplierService.h"
#include "Data/DescriptionServices/PolygonLattice.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Network/McpArguments.h"

// The largest inputs that the creation tools accept in a world of the largest size (10,000 x 10,000): 10,000
// points per stroke, line or outline, 100 control points per curve, 2,000,000 row crossings per polygon and
// 1,000,000 objects per command. The random multiplier with its overlap check at the same 1,000,000 objects of
// result compares with the rectangle, which builds as many.
namespace
{
    float constexpr WorldExtent = 10000.0f;
    size_t constexpr MaxPoints = 10000;
    size_t constexpr MaxControlPoints = 100;
    size_t constexpr MaxObjects = 1000000;

    DescCreationService::CreationParameters solid()
    {
        return {};
    }

    std::string toPointsJson(std::vector<RealVector2D> const& points)
    {
        boost::json::array array;
        for (auto const& point : points) {
            array.push_back(boost::json::array{point.x, point.y});
        }
        boost::json::object arguments;
        arguments["points"] = std::move(array);
        return boost::json::serialize(arguments);
    }

    // What each call of a tool with points does first: parse and read them.
    std::vector<RealVector2D> readPoints(std::string const& json, size_t maxCount)
    {
        auto arguments = boost::json::parse(json).as_object();
        return McpArguments::getPoints(arguments, "points", 1, maxCount);
    }

    // Back and forth over the same stretch: a million samples that collapse onto a hundred positions.
    std::vector<RealVector2D> retracingLine()
    {
        std::vector<RealVector2D> result;
        for (size_t index = 0; index < MaxPoints; ++index) {
            result.push_back({index % 2 == 0 ? 5000.0f : 5100.0f, 5000.0f});
        }
        return result;
    }

    // 10,000 points whose path is as long as the estimate (length + 1) * 17^2 <= 1,000,000 allows at radius 8.
    std::vector<RealVector2D> longestStroke()
    {
        auto const stepLength = (static_cast<float>(MaxObjects) / (17.0f * 17.0f) - 1.0f) / static_cast<float>(MaxPoints);
        std::vector<RealVector2D> result;
        for (size_t index = 0; index < MaxPoints; ++index) {
            result.push_back({5000.0f + static_cast<float>(index) * stepLength, 5000.0f + (index % 2 == 0 ? 0.0f : 0.2f)});
        }
        return result;
    }

    std::vector<RealVector2D> curveControlPoints()
    {
        std::vector<RealVector2D> result;
        for (size_t index = 0; index < MaxControlPoints; ++index) {
            result.push_back({static_cast<float>(index) * 99.0f, index % 2 == 0 ? 0.0f : WorldExtent - 1});
        }
        return result;
    }

    // Up and down one line over the whole height: every edge crosses every row of the fill, as many as the
    // crossing limit allows, and no point lies inside, so the time is the scan alone.
    std::vector<RealVector2D> zigZagAtCrossingLimit(float distance)
    {
        auto const rows = (WorldExtent - 1) / (0.8660254f * distance);
        auto const numEdges = static_cast<size_t>(2000000.0f / rows);
        std::vector<RealVector2D> result;
        for (size_t index = 0; index < numEdges; ++index) {
            result.push_back({5000.0f + (index % 4 == 1 ? 0.001f : 0.0f), index % 2 == 0 ? 0.0f : WorldExtent - 1});
        }
        return result;
    }

    // The input: 10,000 corners of a zig-zag over the whole world; refused by its crossings.
    std::vector<RealVector2D> zeroAreaZigZag()
    {
        std::vector<RealVector2D> result;
        for (size_t index = 0; index < MaxPoints; ++index) {
            result.push_back({index % 2 == 0 ? 0.0f : WorldExtent - 1, static_cast<float>(index) * (WorldExtent - 1) / static_cast<float>(MaxPoints)});
        }
        return result;
    }

    void rectangle(benchmark::State& state)
    {
        for (auto _ : state) {
            benchmark::DoNotOptimize(DescCreationService::get().createRectangle(solid(), {5000, 5000}, {1000, 1000}, 1));
        }
    }

    void hexagon(benchmark::State& state)
    {
        for (auto _ : state) {
            benchmark::DoNotOptimize(DescCreationService::get().createHexagon(solid(), {5000, 5000}, 577, 1));
        }
    }

    void disc(benchmark::State& state)
    {
        for (auto _ : state) {
            benchmark::DoNotOptimize(DescCreationService::get().createDisc(solid(), {5000, 5000}, 514, 0, 1));
        }
    }

    void freehand(benchmark::State& state)
    {
        auto const json = toPointsJson(longestStroke());
        for (auto _ : state) {
            auto points = readPoints(json, MaxPoints);
            benchmark::DoNotOptimize(DescCreationService::get().createFreehand(solid(), points, 8, {10000, 10000}));
        }
    }

    void line(benchmark::State& state)
    {
        auto const json = toPointsJson(retracingLine());
        for (auto _ : state) {
            auto points = readPoints(json, MaxPoints);
            benchmark::DoNotOptimize(DescCreationService::get().createLine(solid(), points, 1));
        }
    }

    void curve(benchmark::State& state)
    {
        auto const json = toPointsJson(curveControlPoints());
        for (auto _ : state) {
            auto points = readPoints(json, MaxControlPoints);
            benchmark::DoNotOptimize(DescCreationService::get().createCurve(solid(), points, 0.5f));
        }
    }

    void polygonAtCrossingLimit(benchmark::State& state)
    {
        auto const json = toPointsJson(zigZagAtCrossingLimit(0.5f));
        for (auto _ : state) {
            auto points = readPoints(json, MaxPoints);
            PolygonLattice lattice(points, 0.5f);
            benchmark::DoNotOptimize(lattice.countPoints());
            benchmark::DoNotOptimize(DescCreationService::get().createPolygon(solid(), points, 0.5f));
        }
    }

    void polygonRefusedByItsCrossings(benchmark::State& state)
    {
        auto const json = toPointsJson(zeroAreaZigZag());
        for (auto _ : state) {
            auto points = readPoints(json, MaxPoints);
            benchmark::DoNotOptimize(PolygonLattice(points, 0.5f).getNumRowCrossings());
        }
    }

    void polygonOfAMillionObjects(benchmark::State& state)
    {
        // 1,000,000 lattice points at distance 1 fill a square of about 930 x 930.
        std::vector<RealVector2D> square = {{1000, 1000}, {1930, 1000}, {1930, 1930}, {1000, 1930}};
        for (auto _ : state) {
            PolygonLattice lattice(square, 1);
            benchmark::DoNotOptimize(lattice.countPoints());
            benchmark::DoNotOptimize(DescCreationService::get().createPolygon(solid(), square, 1));
        }
    }

    // Nothing when the copies are refused for want of room.
    std::optional<DescMultiplierService::RandomMultiplyResult> multiplyWithOverlapCheck(ContentDesc const& source, int copies, IntVector2D const& worldSize)
    {
        DescMultiplierService::RandomMultiplyParameters parameters;
        parameters._number = copies;
        parameters._maxAngle = 360;
        parameters._overlappingCheck = true;
        parameters._worldSize = worldSize;
        try {
            return DescMultiplierService::get().createRandomCopies(source, parameters);
        } catch (std::invalid_argument const&) {
            return std::nullopt;
        }
    }

    // About 500,000 objects covering a world of 64 x 64, one copy: refused before any attempt, as no copy has
    // room, so the time is that of finding out.
    void randomCopyOfASelectionThatFillsTheWorld(benchmark::State& state)
    {
        auto const source = DescCreationService::get().createRectangle(solid(), {32, 32}, {707, 707}, 64.0f / 707.0f);
        for (auto _ : state) {
            benchmark::DoNotOptimize(multiplyWithOverlapCheck(source, 1, {64, 64}));
        }
    }

    // 500,000 objects over the left half of the world: a copy's objects are free for a long way before one
    // overlaps, so each attempt tests many of them.
    void randomCopyBesideASelectionThatFillsHalfTheWorld(benchmark::State& state)
    {
        auto const source = DescCreationService::get().createRectangle(solid(), {16, 32}, {500, 1000}, 0.064f);
        for (auto _ : state) {
            benchmark::DoNotOptimize(multiplyWithOverlapCheck(source, 1, {64, 64}));
        }
    }

    // 999,999 copies of one object: refused in a world of 64 x 64, which has room for a few thousand; placed
    // one by one in the largest world.
    void randomCopiesOfOneObject(benchmark::State& state)
    {
        ContentDesc source;
        source._objects.emplace_back(ObjectDesc());
        auto const extent = static_cast<int>(state.range(0));
        for (auto _ : state) {
            benchmark::DoNotOptimize(multiplyWithOverlapCheck(source, 999999, {extent, extent}));
        }
    }

    void randomCopiesOfAThousandObjects(benchmark::State& state)
    {
        auto const source = DescCreationService::get().createRectangle(solid(), {5000, 5000}, {40, 25}, 1);
        for (auto _ : state) {
            benchmark::DoNotOptimize(multiplyWithOverlapCheck(source, 999, {10000, 10000}));
        }
    }

    void patternFromImage(benchmark::State& state)
    {
        PictureData picture{.size = {1000, 1000}, .pixels = std::vector<uint8_t>(1000 * 1000 * 3, 200)};
        auto const palette = SimulationParametersDefaults::customizationColors();
        for (auto _ : state) {
            benchmark::DoNotOptimize(DescCreationService::get().createPatternFromImage(picture, {5000, 5000}, palette));
        }
    }
}

BENCHMARK(rectangle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(hexagon)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(disc)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(freehand)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(line)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(curve)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(polygonAtCrossingLimit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(polygonRefusedByItsCrossings)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(polygonOfAMillionObjects)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(patternFromImage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(randomCopyOfASelectionThatFillsTheWorld)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(randomCopyBesideASelectionThatFillsHalfTheWorld)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(randomCopiesOfOneObject)->Arg(64)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(randomCopiesOfAThousandObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
