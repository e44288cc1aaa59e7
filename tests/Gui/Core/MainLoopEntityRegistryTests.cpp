/*
 * Checks the order in which the registry calls its entities and the delayed controller its jobs.
 * Both kinds of test write each call into a journal of strings and compare it with the expected
 * sequence. Jobs pass through a waiting stage: one process() call makes them due and the next one
 * runs them.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/MainLoopEntityRegistry.h"

namespace
{
    class RecordingEntity : public MainLoopEntity
    {
    public:
        // The journal is held by reference and the registry gets plain pointers, so the journal
        // and the entities must outlive the calls made on them.
        RecordingEntity(std::string name, std::vector<std::string>& journal, std::function<void()> onInit = {})
            : _name(std::move(name))
            , _journal(journal)
            , _onInit(std::move(onInit))
        {}

        void process() override { _journal.emplace_back("process " + _name); }
        void shutdown() override { _journal.emplace_back("shutdown " + _name); }
        void init() override
        {
            _journal.emplace_back("init " + _name);
            // Calling an empty std::function would throw, and most entities here have no callback.
            if (_onInit) {
                _onInit();
            }
        }

    private:
        std::string _name;
        std::vector<std::string>& _journal;
        std::function<void()> _onInit;
    };
}

TEST(MainLoopEntityRegistryTests, processesAndShutsDownFromTheLastRegisteredToTheFirst)
{
    std::vector<std::string> journal;
    RecordingEntity a("A", journal);
    RecordingEntity b("B", journal);
    RecordingEntity c("C", journal);
    MainLoopEntityRegistry registry;
    registry.add(&a);
    registry.add(&b);
    registry.add(&c);
    registry.processAll();
    registry.shutdownAll();
    EXPECT_EQ(
        (std::vector<std::string>{"init A", "init B", "init C", "process C", "process B", "process A", "shutdown C", "shutdown B", "shutdown A"}), journal);
}

TEST(MainLoopEntityRegistryTests, entityRegisteredFromAnInitEndsUpInFrontOfItsOwner)
{
    std::vector<std::string> journal;
    MainLoopEntityRegistry registry;
    RecordingEntity inner("inner", journal);
    // The callback runs inside add(&owner), so inner is registered while its owner is still being
    // added. Processing goes from last to first, so "owner" before "inner" means that inner stands
    // in front.
    RecordingEntity owner("owner", journal, [&] { registry.add(&inner); });
    registry.add(&owner);
    // Drops the init entries, which add() has already caused, so only the processing order is
    // compared.
    journal.clear();
    registry.processAll();
    EXPECT_EQ((std::vector<std::string>{"process owner", "process inner"}), journal);
}

TEST(DelayedExecutionControllerTests, jobRunsInTheSecondProcessingAfterItWasQueued)
{
    DelayedExecutionController controller;
    std::vector<std::string> journal;
    controller.executeLater([&] { journal.emplace_back("first"); });
    controller.executeLater([&] { journal.emplace_back("second"); });
    controller.process();
    EXPECT_TRUE(journal.empty());
    controller.process();
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), journal);
    // A third call finds nothing left, as each job runs once.
    controller.process();
    EXPECT_EQ(2u, journal.size());
}

TEST(DelayedExecutionControllerTests, jobQueuedByARunningJobWaitsTwoFurtherProcessings)
{
    DelayedExecutionController controller;
    std::vector<std::string> journal;
    controller.executeLater([&] {
        journal.emplace_back("outer");
        // Queued during the second processing, so the third makes it due and the fourth runs it.
        controller.executeLater([&] { journal.emplace_back("inner"); });
    });
    controller.process();
    controller.process();
    EXPECT_EQ((std::vector<std::string>{"outer"}), journal);
    controller.process();
    EXPECT_EQ((std::vector<std::string>{"outer"}), journal);
    controller.process();
    EXPECT_EQ((std::vector<std::string>{"outer", "inner"}), journal);
}

TEST(DelayedExecutionControllerTests, throwingJobDropsTheDueJobsBehindItButKeepsTheWaitingOnes)
{
    DelayedExecutionController controller;
    std::vector<std::string> journal;
    controller.executeLater([] { throw std::runtime_error("job failed"); });
    controller.executeLater([&] { journal.emplace_back("dropped"); });
    controller.process();
    // Queued one processing later than the other two, so it is still waiting when the first job
    // throws.
    controller.executeLater([&] { journal.emplace_back("later"); });
    EXPECT_THROW(controller.process(), std::runtime_error);
    // Only "later" runs here: the job behind the throwing one was due in the same call and is
    // gone.
    controller.process();
    EXPECT_EQ((std::vector<std::string>{"later"}), journal);
}
