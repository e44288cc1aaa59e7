/*
 * Checks how the persister queues, runs and forgets requests, using the peak simulation request as
 * the smallest job that passes the gate of the fake. Most of the concurrent tests close the gate,
 * wait until four workers stand at it, look at the states, and then open it. Waiting for the
 * readers first makes the states definite instead of a matter of timing. Failures are brought
 * about through the fake, and the last test takes the threads away in a separate process.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "PersisterTestSupport.h"
#include "ThreadStartRefusal.h"

TEST_F(PersisterTest, idsCountUpFromOne)
{
    EXPECT_EQ("1", _persister->scheduleGetPeakSimulation(sender(), {}).value);
    EXPECT_EQ("2", _persister->scheduleGetPeakSimulation(sender(), {}).value);
    // An id that was never given out has no state, just like one whose outcome has been fetched or
    // dropped.
    EXPECT_EQ(std::nullopt, _persister->getRequestState(PersisterRequestId{"99"}));
}

TEST_F(PersisterTest, fourWorkersServeRequestsInSchedulingOrder)
{
    _simulation->closeGate();
    std::vector<PersisterRequestId> ids;
    for (int i = 0; i < 5; ++i) {
        ids.emplace_back(_persister->scheduleGetPeakSimulation(sender(), {}));
    }
    // Only now is it certain that four requests have been taken up; before that, some of them
    // could still be queued.
    _simulation->waitForWaitingReaders(4);
    EXPECT_TRUE(_persister->isBusy());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(PersisterRequestStatus::Running, _persister->getRequestState(ids[i]));
    }
    EXPECT_EQ(PersisterRequestStatus::Queued, _persister->getRequestState(ids[4]));

    _simulation->openGate();
    for (auto const& id : ids) {
        EXPECT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    }
    // The fifth request reached the history only after another had left it, so four is the peak
    // although five were served.
    EXPECT_EQ(4, _simulation->getMaxWaiting());
    EXPECT_FALSE(_persister->isBusy());

    _persister->fetchGetPeakSimulationData(ids[0]);
    EXPECT_EQ(std::nullopt, _persister->getRequestState(ids[0]));
    // The inner try checks the message and throws again, because EXPECT_THROW itself sees only the
    // type.
    EXPECT_THROW(
        {
            try {
                _persister->fetchGetPeakSimulationData(ids[0]);
            } catch (std::runtime_error const& error) {
                EXPECT_STREQ("not implemented", error.what());
                throw;
            }
        },
        std::runtime_error);
    // Asking a finished request for an error throws but must not use up its result, which the next
    // line still finds.
    EXPECT_THROW(_persister->fetchError(ids[1]), std::runtime_error);
    EXPECT_TRUE(_persister->fetchPersisterRequestResult(ids[1]));
}

TEST_F(PersisterTest, errorsAreHeldPerSenderInFilingOrder)
{
    _simulation->setFailing(true);
    auto a1 = _persister->scheduleGetPeakSimulation(sender("A"), {});
    // Waiting after each request fixes the order in which the errors are filed; run side by side,
    // they could be filed in any order.
    waitForOutcome(a1);
    auto b = _persister->scheduleGetPeakSimulation(sender("B"), {});
    waitForOutcome(b);
    auto a2 = _persister->scheduleSaveSimulation(sender("A"), {_folder / "x.sim", 4.0f, {}, false, ""});
    waitForOutcome(a2);
    // A failed request has no result to fetch, and the attempt must leave the error in place for
    // the call below.
    EXPECT_THROW(_persister->fetchGetPeakSimulationData(a1), std::runtime_error);

    auto errorsOfA = _persister->fetchAllErrorInfos(SenderId{"A"});
    EXPECT_EQ(
        (std::vector<PersisterErrorInfo>{
            {"No valid data could be obtained from the GPU."},
            {"The simulation could not be saved because no valid data could be obtained from the GPU. GPU worker thread is not reachable."}}),
        errorsOfA);
    // The first call took the errors out, and with them the states of these requests. The error of
    // the other sender is untouched.
    EXPECT_TRUE(_persister->fetchAllErrorInfos(SenderId{"A"}).empty());
    EXPECT_EQ(std::nullopt, _persister->getRequestState(a1));
    EXPECT_EQ(PersisterRequestStatus::Failed, _persister->getRequestState(b));
    EXPECT_EQ("No valid data could be obtained from the GPU.", _persister->fetchError(b).message);
    EXPECT_FALSE(std::filesystem::exists(_folder / "x.sim"));
}

TEST_F(PersisterTest, outcomesDroppedBySenderFlagsLeaveNoState)
{
    auto result = _persister->scheduleGetPeakSimulation(sender("A", false, true), {});
    // With keepResult off, the request goes from running straight to no state, so the wait ends
    // with an empty value and not with Done.
    EXPECT_EQ(std::nullopt, waitForOutcome(result));

    _simulation->setFailing(true);
    auto error = _persister->scheduleGetPeakSimulation(sender("A", true, false), {});
    EXPECT_EQ(std::nullopt, waitForOutcome(error));
    EXPECT_TRUE(_persister->fetchAllErrorInfos(SenderId{"A"}).empty());
}

TEST_F(PersisterTest, shutdownServesPendingRequestsAndRestartServesLaterOnes)
{
    _simulation->closeGate();
    std::vector<PersisterRequestId> ids;
    for (int i = 0; i < 6; ++i) {
        ids.emplace_back(_persister->scheduleGetPeakSimulation(sender(), {}));
    }
    _simulation->waitForWaitingReaders(4);
    // Runs in a thread of its own because shutdown blocks until the requests are served, while
    // this thread still has to open the gate. Four requests are running at this point and two are
    // queued.
    std::thread stopper([&] { _persister->shutdown(); });
    _simulation->openGate();
    stopper.join();

    EXPECT_FALSE(_persister->isBusy());
    for (auto const& id : ids) {
        EXPECT_EQ(PersisterRequestStatus::Done, _persister->getRequestState(id));
    }

    auto later = _persister->scheduleGetPeakSimulation(sender(), {});
    // A stopped persister still accepts requests; they stay queued until a restart provides
    // workers.
    EXPECT_EQ(PersisterRequestStatus::Queued, _persister->getRequestState(later));
    _persister->shutdown();
    _persister->restart();
    EXPECT_EQ(PersisterRequestStatus::Done, waitForOutcome(later));
}

TEST_F(PersisterTest, cancelledRequestsLeaveNoOutcomeAndNoLongerCountAsBusy)
{
    _simulation->closeGate();
    std::vector<PersisterRequestId> ids;
    for (int i = 0; i < 5; ++i) {
        ids.emplace_back(_persister->scheduleGetPeakSimulation(sender(), {}));
    }
    _simulation->waitForWaitingReaders(4);
    // Covers both cases: 0, 1 and 2 are held at the gate, while 4 has not been taken up yet.
    for (auto index : {0, 1, 2, 4}) {
        _persister->cancelRequest(ids[index]);
        EXPECT_EQ(std::nullopt, _persister->getRequestState(ids[index]));
    }
    EXPECT_TRUE(_persister->isBusy()) << "one request still runs for its sender";
    EXPECT_EQ(PersisterRequestStatus::Running, _persister->getRequestState(ids[3]));
    _persister->cancelRequest(ids[3]);
    // The four workers are still at the gate here; cancelled work does not count as busy even
    // though it has not ended.
    EXPECT_FALSE(_persister->isBusy());

    std::thread stopper([&] { _persister->shutdown(); });
    _simulation->openGate();
    stopper.join();
    for (auto const& id : ids) {
        EXPECT_EQ(std::nullopt, _persister->getRequestState(id));
    }
    auto calls = _simulation->getCalls();
    // Four calls for five requests: cancelling cannot recall a running request, but it removes a
    // queued one.
    EXPECT_EQ(4, std::count(calls.begin(), calls.end(), "getStatisticsHistory")) << "the queued request never ran";
}

TEST_F(PersisterTest, destructionJoinsTheWorkers)
{
    auto persister = std::make_shared<_PersisterFacadeImpl>();
    persister->init();
    for (int i = 0; i < 20; ++i) {
        persister->scheduleGetPeakSimulation(sender(), {});
    }
    // Drops the only owner without a shutdown. The count below needs no waiting, because the
    // destructor returns only after all 20 requests were served.
    persister.reset();
    auto calls = _simulation->getCalls();
    EXPECT_EQ(20, std::count(calls.begin(), calls.end(), "getStatisticsHistory"));
}

// Run in a process of its own, which the system then gives no thread: a persister restarted there runs no worker,
// and a request fails at once in words instead of waiting for ever; the persister goes on as before.
TEST_F(PersisterTest, aRequestThatFindsNoWorkerFailsAtOnceInWords)
{
    // In this style the child process starts the test program afresh and runs this test from its
    // setup, instead of forking a process that already has worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto const scheduleWithoutThreads = [this] {
        // The workers started by the setup must be gone first, or one of them would serve the
        // request.
        _persister->shutdown();
        refuseThreadStarts();
        _persister->restart();
        auto const id = _persister->scheduleGetPeakSimulation(sender(), {});
        // Read directly after scheduling and without waiting, since failing at once is what is
        // being tested.
        auto const failedAtOnce = _persister->getRequestState(id) == PersisterRequestStatus::Failed;
        // EXPECT_EXIT matches its pattern against the error output of the child, so the message
        // has to be printed there.
        std::fprintf(stderr, "%s\n", _persister->fetchError(id).message.c_str());
        _persister->shutdown();
        // The exit code carries the verdict to the parent process, where a failed expectation of
        // the child would not be counted.
        std::exit(failedAtOnce ? 0 : 1);
    };
    EXPECT_EXIT(
        scheduleWithoutThreads(),
        ::testing::ExitedWithCode(0),
        "The request could not be carried out: the system gave no thread for it \\(not enough memory or address space");
}
