/*
 * Exercises the process-wide logging service, the call backs registered with it, and the file
 * logger that writes its messages to disk. Messages go in through log() and are observed in three
 * places: a recording call back, the text the service keeps in memory, and the log file. The
 * service outlives each test, so kept messages and the last announced time zone carry over from
 * one test to the next; the tests therefore filter out time zone lines or set a zone of their own.
 * File tests run inside a temporary working folder because the log file names are relative.
 */
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Base/FileLogger.h"
#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "TemporaryFolder.h"

namespace
{
    // Stores the messages in the order of their delivery. It takes no lock, so it depends on the
    // service never calling it from two threads at once.
    class RecordingCallBack : public LoggingCallBack
    {
    public:
        void newLogMessage(LogMessage const& message) override { messages.emplace_back(message); }

        // Whether a time zone line precedes a message depends on what earlier tests logged, so
        // tests that compare exact texts leave those lines out.
        std::vector<std::string> textsWithoutTimeZoneLines() const
        {
            std::vector<std::string> result;
            for (auto const& message : messages) {
                if (message.message.rfind("log timezone is ", 0) != 0) {
                    result.emplace_back(message.message);
                }
            }
            return result;
        }

        std::vector<LogMessage> messages;
    };

    // Sets the process's time zone for the scope.
    class TimeZoneScope
    {
    public:
        explicit TimeZoneScope(char const* zone)
        {
            // The value is copied into a string before setenv runs, because the pointer from
            // getenv may no longer be valid afterwards.
            if (auto previous = std::getenv("TZ")) {
                _previous = previous;
            }
            setenv("TZ", zone, 1);
            // Makes the C library read TZ again; changing the variable alone need not affect later
            // conversions to local time.
            tzset();
        }
        ~TimeZoneScope()
        {
            // A variable that was not set before is removed again rather than set to an empty
            // text, which would be a different state.
            if (_previous) {
                setenv("TZ", _previous->c_str(), 1);
            } else {
                unsetenv("TZ");
            }
            tzset();
        }

    private:
        // Empty if TZ was not set when the scope began.
        std::optional<std::string> _previous;
    };

    // The dot does not match a line break, so a full match also proves that the text is a single
    // line.
    std::regex const LinePattern(R"(\d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2}: .*)");
}

// Registers a fresh recorder around each test. The service is given the recorder's address, so
// TearDown must unregister it before the fixture is destroyed.
class LoggingServiceTests : public ::testing::Test
{
protected:
    void SetUp() override { LoggingService::get()->registerCallBack(&recorder); }
    void TearDown() override { LoggingService::get()->unregisterCallBack(&recorder); }

    RecordingCallBack recorder;
};

TEST_F(LoggingServiceTests, everyLogStartsWithTimeZoneLine)
{
    LoggingService::get()->log(LogPriority::Unimportant, "something");
    auto text = LoggingService::get()->getMessagesAsText();
    auto firstLine = text.substr(0, text.find('\n'));
    EXPECT_TRUE(std::regex_match(firstLine, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2}: log timezone is [+-]\d{4})"))) << firstLine;
}

TEST_F(LoggingServiceTests, changedOffsetLogsNewTimeZoneLineFirst)
{
    // In TZ the sign counts westwards: -05:45 means 5 hours 45 minutes ahead of UTC, which the log
    // writes as +0545.
    TimeZoneScope zone("<+0545>-05:45");  // a zone a test machine is unlikely to be set to
    LoggingService::get()->log(LogPriority::Unimportant, "first");
    LoggingService::get()->log(LogPriority::Unimportant, "second");

    // The zone line, "first" and "second": the second message adds no further zone line because
    // the offset is unchanged.
    ASSERT_EQ(3u, recorder.messages.size());
    EXPECT_EQ("log timezone is +0545", recorder.messages[0].message);
    EXPECT_EQ(LogPriority::Important, recorder.messages[0].priority);
    // The zone line carries the time of the message that caused it, although its priority is its
    // own.
    EXPECT_EQ(recorder.messages[0].time, recorder.messages[1].time);
    EXPECT_EQ("first", recorder.messages[1].message);
    EXPECT_EQ(LogPriority::Unimportant, recorder.messages[1].priority);
    EXPECT_EQ("second", recorder.messages[2].message);
}

TEST_F(LoggingServiceTests, formatMessageUsesHyphensInTimeOfDay)
{
    TimeZoneScope zone("UTC0");
    // 17 h + 5 min + 42999 ms is 17:05:42.999. The expected 42 shows that the fraction of a second
    // is cut off, not rounded up to 43.
    LogMessage message{
        std::chrono::sys_days{std::chrono::year{2024} / 3 / 9} + std::chrono::hours{17} + std::chrono::minutes{5} + std::chrono::milliseconds{42999},
        LogPriority::Important,
        "Cell ids are not unique."};
    EXPECT_EQ("2024-03-09 17-05-42: Cell ids are not unique.", LoggingService::formatMessage(message));
}

TEST_F(LoggingServiceTests, callBackRegisteredTwiceGetsEveryMessageTwiceUntilUnregistered)
{
    RecordingCallBack twice;
    LoggingService::get()->registerCallBack(&twice);
    LoggingService::get()->registerCallBack(&twice);
    LoggingService::get()->log(LogPriority::Important, "doubled");
    // A single call removes both registrations, so "after" must not arrive even once.
    LoggingService::get()->unregisterCallBack(&twice);
    LoggingService::get()->log(LogPriority::Important, "after");
    LoggingService::get()->unregisterCallBack(&twice);  // not registered any more: ignored

    EXPECT_EQ((std::vector<std::string>{"doubled", "doubled"}), twice.textsWithoutTimeZoneLines());
}

TEST_F(LoggingServiceTests, concurrentLoggingDeliversEveryMessageOnceAndNeverConcurrently)
{
    // Detects overlapping calls by itself. The texts and the counter are plain members, since the
    // calls are expected to come one after another.
    class ExclusiveCallBack : public LoggingCallBack
    {
    public:
        void newLogMessage(LogMessage const& message) override
        {
            // exchange returns the earlier value, so true means that another call has entered and
            // not yet left.
            if (_inside.exchange(true)) {
                overlaps++;
            }
            texts.emplace_back(message.message);
            _inside = false;
        }
        std::vector<std::string> texts;
        int overlaps = 0;

    private:
        std::atomic<bool> _inside = false;
    } callBack;

    LoggingService::get()->registerCallBack(&callBack);
    constexpr int Threads = 8;
    constexpr int MessagesPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < MessagesPerThread; ++i) {
                // Thread and message number make each text unique, so that a repeated delivery can
                // be told from two different messages.
                LoggingService::get()->log(LogPriority::Unimportant, "thread " + std::to_string(t) + " message " + std::to_string(i));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Unregistered only after all threads are joined, so no message is missed and the results can
    // be read without a lock.
    LoggingService::get()->unregisterCallBack(&callBack);

    EXPECT_EQ(0, callBack.overlaps);
    std::multiset<std::string> delivered;
    for (auto const& text : callBack.texts) {
        if (text.rfind("log timezone is ", 0) != 0) {
            delivered.insert(text);
        }
    }
    // The multiset counts deliveries, 8 * 500 = 4000, and the set below counts different texts.
    // Only if both agree was no message lost and none delivered twice.
    EXPECT_EQ(static_cast<size_t>(Threads * MessagesPerThread), delivered.size());
    EXPECT_EQ(delivered.size(), std::set<std::string>(delivered.begin(), delivered.end()).size());
}

// Runs each test in a temporary folder of its own, so that the relative log file names do not
// touch real files.
class FileLoggerTests : public LoggingServiceTests
{
protected:
    TemporaryFolder folder;
    // Declared after the folder because it is initialized with the folder's path; members are
    // destroyed in reverse order, so the scope also ends before the folder object does.
    WorkingFolderScope workingFolder{folder.path()};
};

TEST_F(FileLoggerTests, keepsThePreviousRunsLogBesideAndWritesOneFlushedLinePerMessage)
{
    auto const previousLog = std::filesystem::path("log.previous.txt");
    EXPECT_EQ(previousLog, _FileLogger::getPreviousLogFile(Resources::LogFilename));
    // Two generations of logs exist beforehand. Starting a logger must move the newer one to the
    // previous name, replacing the older one, and begin an empty log.
    writeFile(Resources::LogFilename, "log of the previous run\n");
    writeFile(previousLog, "log of the run before\n");
    {
        _FileLogger logger;
        EXPECT_EQ("", readFile(Resources::LogFilename));
        EXPECT_EQ("log of the previous run\n", readFile(previousLog));
        LoggingService::get()->log(LogPriority::Important, "important");
        LoggingService::get()->log(LogPriority::Unimportant, "two\nlines");
        // Flushed line by line: readable while the logger is still open.
        std::string expected;
        // The recorder receives the same messages as the logger, including a time zone line if
        // there is one, so the expected text is right in both cases.
        for (auto const& message : recorder.messages) {
            expected += LoggingService::formatMessage(message) + "\n";
        }
        EXPECT_EQ(expected, readFile(Resources::LogFilename));
    }
    // The logger's scope has ended, so this message must no longer reach the file.
    LoggingService::get()->log(LogPriority::Important, "after the logger is gone");

    auto content = readFile(Resources::LogFilename);
    EXPECT_EQ(std::string::npos, content.find("previous run"));
    EXPECT_EQ(std::string::npos, content.find("after the logger is gone"));
    EXPECT_NE(std::string::npos, content.find(": important\n"));
    EXPECT_NE(std::string::npos, content.find(": two\nlines\n"));

    auto firstLine = content.substr(0, content.find('\n'));
    EXPECT_TRUE(std::regex_match(firstLine, LinePattern)) << firstLine;

    auto memory = LoggingService::get()->getMessagesAsText();
    // Finding the whole content as one piece shows that the file has the same lines in the same
    // order and format, with nothing in between.
    EXPECT_NE(std::string::npos, memory.find(content)) << "the file is a part of the in-memory log";

    {
        // Creating a logger is enough to move the log aside; no message has to be logged.
        _FileLogger nextRun;
    }
    EXPECT_EQ(content, readFile(previousLog)) << "the next run keeps this run's lines as they were written";
}

TEST_F(FileLoggerTests, aLogThatCannotBeKeptAsThePreviousOneIsDeletedAndAFirstRunKeepsNone)
{
    struct Case
    {
        std::string name;
        // Content of the log file before the logger starts, or nothing if no such file exists.
        std::optional<std::string> lastLog;
        bool previousLogIsAFolder;
    };
    for (auto const& [name, lastLog, previousLogIsAFolder] : std::vector<Case>{
             {"first run", std::nullopt, false},
             {"previous log's name taken by a folder", "log of the previous run\n", true},
         }) {
        TemporaryFolder caseFolder;
        // Each case gets its own folder, so files left by one case cannot influence the next.
        WorkingFolderScope caseWorkingFolder{caseFolder.path()};
        auto const previousLog = _FileLogger::getPreviousLogFile(Resources::LogFilename);
        if (lastLog) {
            writeFile(Resources::LogFilename, *lastLog);
        }
        if (previousLogIsAFolder) {
            std::filesystem::create_directory(previousLog);
            // The file inside keeps the folder from being empty, so it can neither be replaced by
            // the old log nor removed as an empty folder. It also shows afterwards that the folder
            // was left alone.
            writeFile(previousLog / "keep", "x");
        }
        {
            _FileLogger logger;
            LoggingService::get()->log(LogPriority::Important, "this run");
        }
        auto content = readFile(Resources::LogFilename);
        EXPECT_NE(std::string::npos, content.find(": this run\n")) << name;
        // Even when the old log could not be kept, its text must not remain in front of the new
        // run's lines.
        EXPECT_EQ(std::string::npos, content.find("previous run")) << name;
        // Holds in both cases: on a first run nothing has that name, and in the other case it is
        // still the folder.
        EXPECT_FALSE(std::filesystem::is_regular_file(previousLog)) << name;
        if (previousLogIsAFolder) {
            EXPECT_EQ("x", readFile(previousLog / "keep")) << name;
        }
    }
}

TEST_F(FileLoggerTests, staysSilentWhenOldLogCannotBeDeleted)
{
    // A non-empty folder named like the log file cannot be deleted (also not by root).
    std::filesystem::create_directory(Resources::LogFilename);
    writeFile(Resources::LogFilename / "keep", "x");
    {
        // Neither the constructor nor logging may throw here; the message still has to reach the
        // call backs and the in-memory text.
        _FileLogger logger;
        LoggingService::get()->log(LogPriority::Important, "only in memory");
    }
    EXPECT_TRUE(std::filesystem::is_directory(Resources::LogFilename));
    EXPECT_EQ("x", readFile(Resources::LogFilename / "keep"));
    EXPECT_EQ(std::vector<std::string>{"only in memory"}, recorder.textsWithoutTimeZoneLines());
    EXPECT_NE(std::string::npos, LoggingService::get()->getMessagesAsText().find(": only in memory\n"));
}

// A server that runs for days and echoes megabyte arguments must not grow without bound.
TEST(LoggingServiceBoundsTests, messagesAreCutAndOnlyTheRecentOnesAreKept)
{
    RecordingCallBack recorder;
    LoggingService::get()->registerCallBack(&recorder);
    LoggingService::get()->log(LogPriority::Important, "long " + std::string(10 * LoggingService::MaxMessageBytes, 'x'));
    // The <= logs one message more than the limit, so at least message 0 has to be dropped while
    // the last, numbered MaxKeptMessages, stays.
    for (size_t i = 0; i <= LoggingService::MaxKeptMessages; ++i) {
        LoggingService::get()->log(LogPriority::Unimportant, "bounded message " + std::to_string(i));
    }
    LoggingService::get()->unregisterCallBack(&recorder);

    auto const texts = recorder.textsWithoutTimeZoneLines();
    ASSERT_FALSE(texts.empty());
    // A cut message may be up to three bytes longer than the limit.
    EXPECT_LE(texts.front().size(), LoggingService::MaxMessageBytes + 3);
    EXPECT_EQ(0u, texts.front().rfind("long xxx", 0));

    auto const kept = LoggingService::get()->getMessagesAsText();
    // No message here contains a line break, so line breaks count messages. The total includes the
    // time zone line, which therefore takes one of the places.
    EXPECT_EQ(LoggingService::MaxKeptMessages, static_cast<size_t>(std::count(kept.begin(), kept.end(), '\n')));
    EXPECT_EQ(std::string::npos, kept.find("bounded message 0\n"));
    EXPECT_NE(std::string::npos, kept.find("bounded message " + std::to_string(LoggingService::MaxKeptMessages) + "\n"));
}

// The kept text keeps saying in which offset its times are, also once the line that said it first is gone.
TEST(LoggingServiceBoundsTests, theKeptMessagesStartWithTheTimeZoneOfTheirTimes)
{
    // Fetches the text anew on each call, so it shows the state at that moment.
    auto firstLine = [] {
        auto kept = LoggingService::get()->getMessagesAsText();
        return kept.substr(0, kept.find('\n'));
    };
    // One message more than the limit pushes out everything logged earlier, including an earlier
    // time zone line. The first kept line must name the zone nevertheless.
    for (size_t i = 0; i <= LoggingService::MaxKeptMessages; ++i) {
        LoggingService::get()->log(LogPriority::Unimportant, "before the change " + std::to_string(i));
    }
    EXPECT_TRUE(std::regex_match(firstLine(), std::regex(R"(.*: log timezone is [+-]\d{4})"))) << firstLine();

    {
        TimeZoneScope zone("<+0545>-05:45");
        // Again more than the limit, so that no message from the old zone remains and the first
        // line has to name the new offset.
        for (size_t i = 0; i <= LoggingService::MaxKeptMessages; ++i) {
            LoggingService::get()->log(LogPriority::Unimportant, "after the change " + std::to_string(i));
        }
        EXPECT_TRUE(firstLine().ends_with(": log timezone is +0545")) << firstLine();
        auto kept = LoggingService::get()->getMessagesAsText();
        EXPECT_EQ(LoggingService::MaxKeptMessages, static_cast<size_t>(std::count(kept.begin(), kept.end(), '\n')));
        EXPECT_EQ(std::string::npos, kept.find("before the change"));
    }
    // Back in the machine's zone, so that the tests after this one see a change to that zone.
    LoggingService::get()->log(LogPriority::Unimportant, "back in the machine's time zone");
}
