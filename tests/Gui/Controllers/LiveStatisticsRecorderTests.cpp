/*
 * Drives a LiveStatisticsRecorder with invented frame times and a real simulation, so the
 * recording interval is tested without waiting. The frame time decides whether a point is due,
 * while the simulation's time step decides where it goes in the history.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Gui/Controllers/LiveStatisticsRecorder.h"

class LiveStatisticsRecorderTests : public ::testing::Test
{
protected:
    void SetUp() override { _facade->newSimulation(0, {64, 32}, SimulationParameters()); }
    void TearDown() override { _facade->closeSimulation(); }

    size_t numPoints() const { return _recorder.getHistory().getPoints().size(); }

    std::shared_ptr<_SimulationFacadeImpl> _facade = std::make_shared<_SimulationFacadeImpl>();
    LiveStatisticsRecorder _recorder;
    LiveStatisticsRecorder::Clock::time_point const _start{std::chrono::seconds(1000)};
};

TEST_F(LiveStatisticsRecorderTests, recordsAtMostOncePerFiftyMilliseconds)
{
    using std::chrono::milliseconds;
    struct Case
    {
        milliseconds secondFrame;
        size_t expectedPoints;
    };
    for (auto [secondFrame, expectedPoints] : {Case{milliseconds(30), 1}, Case{milliseconds(50), 1}, Case{milliseconds(51), 2}}) {
        // Each case needs its own recorder, since points and the last recording time would carry
        // over. The limit is exclusive: 50 ms after the first point is too early, 51 ms is enough.
        LiveStatisticsRecorder recorder;
        recorder.update(*_facade, _start);
        recorder.update(*_facade, _start + secondFrame);
        EXPECT_EQ(expectedPoints, recorder.getHistory().getPoints().size()) << secondFrame.count();
    }
}

TEST_F(LiveStatisticsRecorderTests, stepsBackWithTheTimeAndStartsAnewWithANewSimulation)
{
    auto frame = _start;
    auto nextFrame = [&] {
        // 60 ms is past the 50 ms limit, so no frame is skipped for coming too early.
        frame += std::chrono::milliseconds(60);
        _recorder.update(*_facade, frame);
    };
    nextFrame();
    _facade->calcTimesteps(3);
    nextFrame();
    _facade->calcTimesteps(2);
    nextFrame();
    EXPECT_EQ(3u, numPoints());
    EXPECT_EQ(5.0, _recorder.getHistory().getPoints().back().time);

    // The points are 0, 3 and 5. Going back to 3 drops 5, keeps the old 3 and adds a new one: 0,
    // 3, 3.
    _facade->setCurrentTimestep(3);
    nextFrame();
    ASSERT_EQ(3u, numPoints());
    EXPECT_EQ(3.0, _recorder.getHistory().getPoints()[1].time);
    EXPECT_EQ(3.0, _recorder.getHistory().getPoints()[2].time);

    _facade->closeSimulation();
    // Starting at 7, later than the last point at 3, shows that the new simulation itself clears
    // the history, not a step back in time.
    _facade->newSimulation(7, {64, 32}, SimulationParameters());
    nextFrame();
    ASSERT_EQ(1u, numPoints());
    EXPECT_EQ(7.0, _recorder.getHistory().getPoints().back().time);
}
