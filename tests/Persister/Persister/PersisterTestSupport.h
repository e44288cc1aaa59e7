/*
 * Gives each test its own folder, fake world and running persister, and takes them down again in
 * an order that cannot block. Tests schedule requests on the persister, steer the workers through
 * the fake, and wait for outcomes by polling the request state.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "Persister/Impl/PersisterFacadeImpl.h"

#include "FakeSimulationFacade.h"

// A running persister over a fake simulation facade and a temporary folder per test.
class PersisterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static std::atomic<int> counter = 0;
        // Process id and counter keep parallel test processes and successive tests apart: the
        // first test in process 4711 gets "kivo-persister-4711-0".
        _folder = std::filesystem::temp_directory_path() / ("kivo-persister-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        _simulation = std::make_shared<FakeSimulationFacade>();
        // Set before the persister starts, so that its workers find the fake from the beginning.
        SimulationFacade::setInstance(_simulation);
        _persister = std::make_shared<_PersisterFacadeImpl>();
        _persister->init();
    }

    void TearDown() override
    {
        // Must come before the shutdown, which waits for running requests; with a closed gate it
        // would never return.
        _simulation->openGate();
        _persister->shutdown();
        SimulationFacade::setInstance(nullptr);
        std::error_code error;
        // The error code overload keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(_folder, error);
    }

    // Waits until the request has left the open and in-progress queues.
    std::optional<PersisterRequestStatus> waitForOutcome(PersisterRequestId const& id) const
    {
        // Polls without a time limit. An empty result also ends the loop; it means that the
        // persister holds no state for the id.
        while (true) {
            auto state = _persister->getRequestState(id);
            if (state != PersisterRequestStatus::Queued && state != PersisterRequestStatus::Running) {
                return state;
            }
            std::this_thread::yield();
        }
    }

    std::string waitForError(PersisterRequestId const& id) const
    {
        EXPECT_EQ(PersisterRequestStatus::Failed, waitForOutcome(id));
        return _persister->fetchError(id).message;
    }

    static RequestSender sender(std::string const& name = "test", bool keepResult = true, bool keepErrors = true)
    {
        return RequestSender{SenderId{name}, keepResult, keepErrors};
    }

    std::filesystem::path _folder;
    std::shared_ptr<FakeSimulationFacade> _simulation;
    std::shared_ptr<_PersisterFacadeImpl> _persister;
};
