/*
 * Checks how a TaskProcessor follows its requests by polling. Tests start tasks, set the request
 * states in a fake persister by hand and then call process(), which is when the finish and error
 * handlers run. The fake and the recorded handler calls are shared through the fixture, so a test
 * can compare what the processor asked for with what it passed on.
 */
#include <map>
#include <regex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Persister/Interface/TaskProcessor.h"
#include "PersisterFacadeWithoutRequests.h"

namespace
{
    // Keeps request states and per-sender errors as the persister would.
    class FakePersister : public PersisterFacadeWithoutRequests
    {
    public:
        PersisterRequestId schedule(SenderId const& sender)
        {
            PersisterRequestId id{std::to_string(++_counter)};
            states[id] = PersisterRequestStatus::Queued;
            senders[id] = sender;
            return id;
        }

        // The id must come from schedule(), because at() throws for an unknown one. State and
        // error are set together: the state tells the processor that the request failed, the error
        // entry supplies the text.
        void fail(PersisterRequestId const& id, std::string const& message)
        {
            states[id] = PersisterRequestStatus::Failed;
            errors.emplace_back(senders.at(id), PersisterErrorInfo{message});
        }

        std::optional<PersisterRequestStatus> getRequestState(PersisterRequestId const& id) const override
        {
            auto found = states.find(id);
            return found == states.end() ? std::nullopt : std::optional(found->second);
        }

        std::vector<PersisterErrorInfo> fetchAllErrorInfos(SenderId const& senderId) override
        {
            ++errorFetches;
            std::vector<PersisterErrorInfo> result;
            // Fetching also removes: the sender's entries move to the result in the order they
            // were added, and those of other senders stay. A second fetch returns nothing unless a
            // new failure was added.
            std::erase_if(errors, [&](auto const& entry) {
                if (entry.first == senderId) {
                    result.emplace_back(entry.second);
                    return true;
                }
                return false;
            });
            return result;
        }

        // Only records the id. The state stays as it was, so a test can still let a cancelled
        // request finish.
        void cancelRequest(PersisterRequestId const& id) override { cancelled.emplace_back(id); }

        std::map<PersisterRequestId, PersisterRequestStatus> states;
        std::vector<PersisterRequestId> cancelled;
        std::map<PersisterRequestId, SenderId> senders;
        std::vector<std::pair<SenderId, PersisterErrorInfo>> errors;
        // Counts every fetch, including those that return nothing.
        int errorFetches = 0;

    private:
        int _counter = 0;
    };

    // Each element of errors stands for one call of the error handler and holds all the errors
    // passed in that call.
    struct Calls
    {
        std::vector<std::string> finished;
        std::vector<std::vector<PersisterErrorInfo>> errors;
    };
}

class TaskProcessorTests : public ::testing::Test
{
protected:
    // The handler name is captured by value because the handlers run in a later process(), when
    // this function has long returned. The scheduling function may capture the local result by
    // reference, since it runs within executeTask(). A finished request is recorded as name and
    // id, for example "h:1".
    PersisterRequestId start(std::string const& handlerName)
    {
        PersisterRequestId result;
        processor->executeTask(
            [&](SenderId const& sender) { return result = fakePersister->schedule(sender); },
            [this, handlerName](PersisterRequestId const& id) { calls.finished.emplace_back(handlerName + ":" + id.value); },
            [this](std::vector<PersisterErrorInfo> const& errors) { calls.errors.emplace_back(errors); });
        return result;
    }

    std::shared_ptr<FakePersister> fakePersister = std::make_shared<FakePersister>();
    // Has to be declared after fakePersister, because members are initialised in the order of
    // declaration and this one uses it.
    TaskProcessor processor = _TaskProcessor::createTaskProcessor(fakePersister);
    Calls calls;
};

TEST_F(TaskProcessorTests, freshProcessorDoesNotAskThePersister)
{
    EXPECT_FALSE(processor->pendingTasks());
    processor->process();
    EXPECT_EQ(0, fakePersister->errorFetches);
}

TEST_F(TaskProcessorTests, latestHandlersServeAllPendingRequests)
{
    auto first = start("first");
    auto second = start("second");
    EXPECT_TRUE(processor->pendingTasks());

    // One request is running and the other still queued. Neither counts as finished, so both stay
    // pending.
    fakePersister->states[second] = PersisterRequestStatus::Running;
    processor->process();
    EXPECT_TRUE(calls.finished.empty());
    EXPECT_TRUE(processor->pendingTasks());

    fakePersister->states[first] = PersisterRequestStatus::Done;
    fakePersister->states[second] = PersisterRequestStatus::Done;
    processor->process();
    // The request started with "first" is reported by the handler of "second", since a later task
    // replaces the handlers for everything pending. The order is that of scheduling.
    EXPECT_EQ((std::vector<std::string>{"second:" + first.value, "second:" + second.value}), calls.finished);
    EXPECT_FALSE(processor->pendingTasks());
    EXPECT_TRUE(calls.errors.empty());
}

TEST_F(TaskProcessorTests, failedRequestsReportAllTheirErrorsInOneCall)
{
    auto failing1 = start("h");
    auto failing2 = start("h");
    auto open = start("h");
    fakePersister->fail(failing1, "first failure");
    fakePersister->fail(failing2, "second failure");

    // Errors of another sender stay in the persister.
    auto other = _TaskProcessor::createTaskProcessor(fakePersister);
    PersisterRequestId otherId;
    // This processor has its own sender id, which is what keeps its error apart from those of the
    // fixture's processor.
    other->executeTask([&](SenderId const& sender) { return otherId = fakePersister->schedule(sender); }, [](auto const&) {}, [](auto const&) {});
    fakePersister->fail(otherId, "not ours");

    processor->process();
    EXPECT_TRUE(calls.finished.empty());
    ASSERT_EQ(1u, calls.errors.size());
    EXPECT_EQ((std::vector<PersisterErrorInfo>{{"first failure"}, {"second failure"}}), calls.errors[0]);
    EXPECT_TRUE(processor->pendingTasks()) << "the open request stays pending";
    // The one entry left is "not ours". The two errors reported above have been taken out of the
    // persister.
    EXPECT_EQ(1u, fakePersister->errors.size());

    fakePersister->states[open] = PersisterRequestStatus::Done;
    processor->process();
    EXPECT_EQ(1u, calls.errors.size()) << "no errors: the error handler is not called";
    EXPECT_EQ(1u, calls.finished.size());
}

TEST_F(TaskProcessorTests, cancelledTasksCallNoHandler)
{
    auto first = start("h");
    auto second = start("h");
    processor->cancelTasks();
    EXPECT_EQ((std::vector<PersisterRequestId>{first, second}), fakePersister->cancelled);
    EXPECT_FALSE(processor->pendingTasks());

    // The request finishes after it was cancelled. The processor no longer tracks it, so the poll
    // must not call the handler.
    fakePersister->states[first] = PersisterRequestStatus::Done;
    processor->process();
    EXPECT_TRUE(calls.finished.empty());
}

TEST_F(TaskProcessorTests, unknownRequestIsDroppedSilently)
{
    auto id = start("h");
    // The persister now returns no state at all for this id. The processor must drop it, or it
    // would stay pending for ever.
    fakePersister->states.erase(id);
    processor->process();
    EXPECT_FALSE(processor->pendingTasks());
    EXPECT_TRUE(calls.finished.empty());
    EXPECT_TRUE(calls.errors.empty());
}

TEST_F(TaskProcessorTests, exceptionsPassToTheCaller)
{
    EXPECT_THROW(
        processor->executeTask(
            [](SenderId const&) -> PersisterRequestId { throw std::runtime_error("cannot schedule"); }, [](auto const&) {}, [](auto const&) {}),
        std::runtime_error);
    // Scheduling threw before there was an id, so nothing may have been added to the pending list.
    EXPECT_FALSE(processor->pendingTasks());

    PersisterRequestId id;
    processor->executeTask(
        [&](SenderId const& sender) { return id = fakePersister->schedule(sender); },
        [](PersisterRequestId const&) { throw std::runtime_error("handler failed"); },
        [](auto const&) {});
    fakePersister->states[id] = PersisterRequestStatus::Done;
    EXPECT_THROW(processor->process(), std::runtime_error);
    EXPECT_TRUE(processor->pendingTasks()) << "the pending list stays as before the poll";
}

TEST_F(TaskProcessorTests, sendersAreNumberedProcessors)
{
    start("h");
    // Only one request has been scheduled, so the first entry is the one of the fixture's
    // processor.
    auto firstName = fakePersister->senders.begin()->second.value;
    std::smatch match;
    // Has to be an ASSERT, because the number in match[1] is used further down.
    ASSERT_TRUE(std::regex_match(firstName, match, std::regex("Processor([1-9][0-9]*)"))) << firstName;

    auto next = _TaskProcessor::createTaskProcessor(fakePersister);
    SenderId nextSender;
    next->executeTask(
        [&](SenderId const& sender) {
            nextSender = sender;
            return fakePersister->schedule(sender);
        },
        [](auto const&) {},
        [](auto const&) {});
    // Compared with the previous number and not with a fixed one, since processors created by
    // earlier tests in the same run also count. If the fixture's processor is Processor7, this one
    // must be Processor8.
    EXPECT_EQ("Processor" + std::to_string(std::stoi(match[1]) + 1), nextSender.value);
}
