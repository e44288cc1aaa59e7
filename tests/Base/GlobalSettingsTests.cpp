/*
 * Checks the settings store: how values are encoded in settings.json, which defaults and log lines
 * follow from missing, mistyped, out-of-range or damaged content, and where the file lies. The
 * fixture points KIVO_SETTINGS_DIR at a temporary folder and records the log, so a test can write
 * through the settings, look at the file on disk and count the messages. The settings object is
 * one for the whole process, so the tests are kept apart by the folder and not by a fresh object.
 * The last test checks only how the folder follows from the environment.
 */
#include <climits>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Base/LoggingService.h"
#include "Base/SettingsFile.h"
#include "TemporaryFolder.h"

namespace
{
    // Sets an environment variable for the scope (empty optional: unset).
    class EnvironmentScope
    {
    public:
        EnvironmentScope(char const* name, std::optional<std::string> const& value)
            : _name(name)
        {
            // The old value is copied before the variable is changed, because setenv and unsetenv
            // may invalidate the text that getenv points to.
            if (auto previous = std::getenv(name)) {
                _previous = previous;
            }
            set(value);
        }
        // A variable that was not set before is unset again, not left as an empty text.
        ~EnvironmentScope() { set(_previous); }

    private:
        void set(std::optional<std::string> const& value)
        {
            if (value) {
                setenv(_name, value->c_str(), 1);
            } else {
                unsetenv(_name);
            }
        }

        // Only the pointer is kept, so the name has to outlive the scope; the tests pass literals.
        char const* _name;
        std::optional<std::string> _previous;
    };

    // Collects the log messages, so that tests can check their number, text and priority.
    class RecordingCallBack : public LoggingCallBack
    {
    public:
        void newLogMessage(LogMessage const& message) override
        {
            // The line about the timezone of the log belongs to no setting and would upset the
            // exact counts of the tests.
            if (message.message.rfind("log timezone is ", 0) != 0) {
                messages.emplace_back(message);
            }
        }
        std::vector<LogMessage> messages;
    };

    // Builds well-formed JSON with one long array: a count of 3 gives {"a": [0,0,0]}. A count
    // below 1 still gives one zero.
    std::string manyValues(int count)
    {
        std::string result = "{\"a\": [0";
        for (int i = 1; i < count; ++i) {
            result += ",0";
        }
        return result + "]}";
    }
}

// Every test works on its own settings folder, never on the user's real one.
class GlobalSettingsTests : public ::testing::Test
{
protected:
    // The service is handed a plain pointer to the recorder, so TearDown takes it back before the
    // members of the fixture are destroyed.
    void SetUp() override { LoggingService::get()->registerCallBack(&recorder); }
    void TearDown() override { LoggingService::get()->unregisterCallBack(&recorder); }

    // Parses the file itself, past the settings object, so that a test sees what is on disk. It
    // throws if the text is no JSON object.
    boost::json::object storedObject() const { return boost::json::parse(readFile(settingsFile)).as_object(); }

    // The order of the members matters: the folder has to exist before the two members below use
    // its path. Destruction runs the other way round, so the variable is restored before the
    // folder goes.
    TemporaryFolder folder;
    EnvironmentScope settingsDir{"KIVO_SETTINGS_DIR", folder.path().string()};
    std::filesystem::path settingsFile = folder.path() / "settings.json";
    GlobalSettings& settings = GlobalSettings::get();
    RecordingCallBack recorder;
};

TEST_F(GlobalSettingsTests, valuesOfEveryTypeReadBackAsWritten)
{
    for (bool value : {true, false}) {
        settings.setBool("windows.log.verbose", value);
        // The default is the opposite of the stored value, so a read that falls back to it fails
        // the test.
        EXPECT_EQ(value, settings.getBool("windows.log.verbose", !value));
    }
    for (int value : {0, 1, -1, 123456, INT_MAX, INT_MIN}) {
        settings.setInt("windows.main.width", value);
        EXPECT_EQ(value, settings.getInt("windows.main.width", 7)) << value;
    }
    for (float value : {0.25f, -3.5f, 1234.125f, 0.0f}) {
        settings.setFloat("editors.zoom", value);
        EXPECT_FLOAT_EQ(value, settings.getFloat("editors.zoom", 9.0f)) << value;
    }
    for (std::string value : {"", "plain", "gui.imgui settings\n[Window][Debug]\nPos=60,60\n", "Größe \"quoted\" \\ end"}) {
        settings.setString("dialogs.login.user name", value);
        EXPECT_EQ(value, settings.getString("dialogs.login.user name", "default")) << value;
    }
    using Strings = std::vector<std::string>;
    // An empty vector is not among these values, since an empty list reads back as a list with one
    // empty string.
    for (Strings value : {Strings{"a", "", "b"}, Strings{"single"}, Strings{""}}) {
        settings.setStringVector("browser.paths", value);
        EXPECT_EQ(value, settings.getStringVector("browser.paths", {"default"}));
    }
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(GlobalSettingsTests, storedTextsFollowTheStoreEncodings)
{
    settings.setBool("b.true", true);
    settings.setBool("b.false", false);
    settings.setInt("i.minus one", -1);
    settings.setFloat("f.quarter", 0.25f);
    settings.setStringVector("v.three", {"a", "", "b"});
    settings.setString("s.text", "hello");

    // Only the int is stored as a JSON number; bools, floats, vectors and strings are stored as
    // text.
    auto object = storedObject();
    EXPECT_EQ("1", object.at("b.true").as_string());
    EXPECT_EQ("0", object.at("b.false").as_string());
    EXPECT_EQ(-1, object.at("i.minus one").as_int64());
    EXPECT_EQ("0.250000", object.at("f.quarter").as_string());
    // The elements are joined by a single backslash, so "a", "" and "b" become a, two backslashes
    // and b: the empty element lies between the two.
    EXPECT_EQ("a\\\\b", object.at("v.three").as_string());
    EXPECT_EQ("hello", object.at("s.text").as_string());
    EXPECT_EQ(6u, object.size());

    // Written through a temporary file that is renamed: nothing else is left in the folder.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()));
}

TEST_F(GlobalSettingsTests, missingValuesGiveTheirDefaults)
{
    EXPECT_TRUE(settings.getBool("missing", true));
    EXPECT_FALSE(settings.getBool("missing", false));
    EXPECT_EQ(-5, settings.getInt("missing", -5));
    EXPECT_FLOAT_EQ(0.5f, settings.getFloat("missing", 0.5f));
    EXPECT_FLOAT_EQ(0.0f, settings.getFloat("missing", 0.0000001f)) << "the default reads back from its six-decimal text";
    EXPECT_EQ("fallback", settings.getString("missing", "fallback"));
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), settings.getStringVector("missing", {"x", "y"}));
    // The default goes through the same text as a stored vector: no elements give an empty text,
    // which splits into one empty string.
    EXPECT_EQ((std::vector<std::string>{""}), settings.getStringVector("missing", {}));
    // Reading alone must not create the file.
    EXPECT_FALSE(std::filesystem::exists(settingsFile));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(GlobalSettingsTests, valuesOfAnotherTypeGiveTheDefaultWithALogLine)
{
    settings.setString("text", "12");
    settings.setInt("number", 12);
    settings.setString("word", "yes");
    settings.setString("two digits", "01");
    recorder.messages.clear();
    EXPECT_EQ(3, settings.getInt("text", 3));
    EXPECT_EQ("default", settings.getString("number", "default"));
    EXPECT_TRUE(settings.getBool("number", true));
    // Texts other than "1" give false here and not the default true, and they log nothing. That is
    // why five reads leave only three messages.
    EXPECT_FALSE(settings.getBool("word", true));
    EXPECT_FALSE(settings.getBool("two digits", true));
    std::vector<std::string> messages;
    for (auto const& message : recorder.messages) {
        messages.emplace_back(message.message);
    }
    EXPECT_EQ(
        (std::vector<std::string>{
            "The setting 'text' holds \"12\", which is no whole number; its default 3 is used.",
            "The setting 'number' holds 12, which is no text; its default 'default' is used.",
            "The setting 'number' holds 12, which is no text; its default '1' is used."}),
        messages);
}

// One number stored both as float text and as int, with the result expected for the range 1 to 4
// and the default 0.
struct RangeCase
{
    std::string stored;
    int storedInt;
    float expected;
    bool logged;
};

// Ints and floats outside the range a dialog offers move to the nearer end; a missing value or the default
// itself, even outside the range, stays as the caller gave it.
TEST_F(GlobalSettingsTests, valuesOutsideTheirRangeMoveToTheNearerEndWithALogLine)
{
    // The default 0 lies outside the range on purpose. A stored 0 equals it and stays 0 without a
    // message, while -3 moves up to 1 and 1000 down to 4.
    for (auto const& [stored, storedInt, expected, logged] :
         {RangeCase{"2.500000", 2, 2.5f, false},
          RangeCase{"1000.000000", 1000, 4.0f, true},
          RangeCase{"-3.000000", -3, 1.0f, true},
          RangeCase{"1.000000", 1, 1.0f, false},
          RangeCase{"4.000000", 4, 4.0f, false},
          RangeCase{"0.000000", 0, 0.0f, false}}) {
        settings.setString("float", stored);
        settings.setInt("int", storedInt);
        recorder.messages.clear();
        EXPECT_FLOAT_EQ(expected, settings.getFloatInRange("float", 0.0f, 1.0f, 4.0f)) << stored;
        EXPECT_EQ(static_cast<int>(expected), settings.getIntInRange("int", 0, 1, 4)) << storedInt;
        // Two messages, because the float and the int each log their own move.
        ASSERT_EQ(logged ? 2u : 0u, recorder.messages.size()) << stored;
        if (logged) {
            EXPECT_EQ(LogPriority::Important, recorder.messages[0].priority);
        }
    }
    settings.setInt("fps", 0);
    settings.setString("scale", "1000.000000");
    recorder.messages.clear();
    // Here 0 is not the default, which is 40, so unlike in the table above it is moved to the
    // lower end, 20.
    EXPECT_EQ(20, settings.getIntInRange("fps", 40, 20, 100));
    EXPECT_FLOAT_EQ(4.0f, settings.getFloatInRange("scale", 0.0f, 1.0f, 4.0f));
    // A missing value gives the default 0 although the range starts at 1, and adds no third
    // message.
    EXPECT_FLOAT_EQ(0.0f, settings.getFloatInRange("missing", 0.0f, 1.0f, 4.0f));
    ASSERT_EQ(2u, recorder.messages.size());
    EXPECT_EQ("The setting 'fps' holds 0, outside the range 20 to 100; 20 is used.", recorder.messages[0].message);
    EXPECT_EQ("The setting 'scale' holds 1000, outside the range 1 to 4; 4 is used.", recorder.messages[1].message);
}

TEST_F(GlobalSettingsTests, floatTextThatIsNoNumberGivesTheDefaultWithALogLine)
{
    settings.setString("letters", "abc");
    settings.setString("too large", "1e999");
    settings.setString("not finite", "nan");
    // A number at the start is enough: the blanks before it are skipped and the rest is ignored,
    // so this reads as 2.5 and logs nothing.
    settings.setString("leading number", "  2.5 units");
    recorder.messages.clear();
    EXPECT_FLOAT_EQ(1.0f, settings.getFloat("letters", 1.0f));
    EXPECT_FLOAT_EQ(1.0f, settings.getFloat("too large", 1.0f));
    EXPECT_FLOAT_EQ(1.0f, settings.getFloat("not finite", 1.0f));
    EXPECT_FLOAT_EQ(2.5f, settings.getFloat("leading number", 1.0f));
    ASSERT_EQ(3u, recorder.messages.size());
    EXPECT_EQ("The setting 'letters' holds 'abc', which is no number; its default 1.000000 is used.", recorder.messages[0].message);
}

// A damaged store is kept beside for the user, and the next write does not destroy it.
TEST_F(GlobalSettingsTests, damagedFileGivesDefaultsIsKeptBesideAndTheNextWriteStartsANewStore)
{
    // The first texts are empty, cut off, not an object at the top or binary; the one with a zero
    // byte needs its length of 11 given, or it would end at once. The 50000 brackets are never
    // closed. The last three are well-formed JSON and still have to be refused, for their depth,
    // their number of values and their size.
    for (std::string damaged :
         {std::string(),
          std::string("{"),
          std::string("{\"a\": \"1\","),
          std::string("[1, 2]"),
          std::string("\"text\""),
          std::string("\0\xff\xfe garbage", 11),
          "{\"a\": " + std::string(50000, '['),
          "{\"a\": " + std::string(70, '[') + std::string(70, ']') + "}",
          manyValues(600'000),
          "{\"a\": \"" + std::string(17 * 1024 * 1024, 'x') + "\"}"}) {
        // Without this the copy kept in the previous round would still hold the name, and the new
        // one would get a numbered name.
        std::filesystem::remove(settingsFile.string() + ".damaged");
        writeFile(settingsFile, damaged);
        recorder.messages.clear();

        // The first of these reads meets the damage and reports it; the four after it must give
        // their defaults silently.
        EXPECT_TRUE(settings.getBool("a", true));
        EXPECT_EQ(4, settings.getInt("a", 4));
        EXPECT_FLOAT_EQ(1.5f, settings.getFloat("a", 1.5f));
        EXPECT_EQ("d", settings.getString("a", "d"));
        EXPECT_EQ((std::vector<std::string>{"v"}), settings.getStringVector("a", {"v"}));
        ASSERT_EQ(1u, recorder.messages.size()) << "the damage is told once: " << damaged.substr(0, 20);
        EXPECT_EQ(LogPriority::Important, recorder.messages[0].priority);
        EXPECT_NE(std::string::npos, recorder.messages[0].message.find("It has been kept as '" + settingsFile.string() + ".damaged'"))
            << recorder.messages[0].message;
        EXPECT_EQ(damaged, readFile(settingsFile.string() + ".damaged"));

        settings.setInt("b", 9);
        auto object = storedObject();
        // The new store holds only the value just written and nothing from the damaged text.
        EXPECT_EQ(1u, object.size());
        EXPECT_EQ(9, settings.getInt("b", 0));
        EXPECT_EQ(damaged, readFile(settingsFile.string() + ".damaged"));
    }
}

// The message says where the text stops being JSON, not in the words of the JSON library ("syntax error").
TEST_F(GlobalSettingsTests, theDamageIsToldWhereTheTextStopsBeingJson)
{
    struct Case
    {
        std::string text;
        std::string reason;
    };
    // The bytes are counted from 0. In the third text the first object fills bytes 0 to 7 and a
    // blank is byte 8, so the second object starts at 9. In the fourth the broken word starts at
    // byte 6.
    for (auto const& [text, reason] : std::vector<Case>{
             {"", "it is empty"},
             {"{\"a\": 1,", "it ends before its JSON value does"},
             {"{\"a\": 1} {\"b\": 2}", "it goes on after its JSON value at byte 9"},
             {"{\"a\": tru}", "it is no valid JSON at byte 6"},
             {"[1, 2]", "it does not hold a JSON object"},
         }) {
        std::filesystem::remove(settingsFile.string() + ".damaged");
        writeFile(settingsFile, text);
        recorder.messages.clear();

        EXPECT_EQ(4, settings.getInt("a", 4));

        ASSERT_EQ(1u, recorder.messages.size()) << text;
        EXPECT_EQ(
            "Could not read the settings file '" + settingsFile.string() + "': " + reason + ". It has been kept as '" + settingsFile.string()
                + ".damaged' and the settings start from their defaults.",
            recorder.messages[0].message);
    }
}

// Each damage keeps its own file, so that the settings kept of an earlier damage are never lost, and the
// message is told once to whoever shows it to the user.
TEST_F(GlobalSettingsTests, everyDamagedFileIsKeptUnderANameOfItsOwnWithOneMessageEach)
{
    // The notice is kept for the whole process, so one left by an earlier test is taken away
    // first.
    SettingsFile::takeDamageNotice();
    std::vector<std::string> const damagedTexts = {"{\"first\": ", "[\"second\"]", "{\"third\""};
    std::vector<std::string> const keptNames = {"settings.json.damaged", "settings.json.damaged-2", "settings.json.damaged-3"};
    for (size_t i = 0; i < damagedTexts.size(); ++i) {
        // Nothing is removed between the rounds, so each kept file finds the earlier names taken
        // and gets the next number.
        writeFile(settingsFile, damagedTexts[i]);
        recorder.messages.clear();
        EXPECT_EQ(4, settings.getInt("a", 4));
        ASSERT_EQ(1u, recorder.messages.size());
        auto const& message = recorder.messages[0].message;
        EXPECT_NE(std::string::npos, message.find("It has been kept as '" + (folder.path() / keptNames[i]).string() + "'")) << message;
        // A reason that brought its own full stop would show up here as a doubled one.
        EXPECT_EQ(std::string::npos, message.find("..")) << message;
        EXPECT_EQ(std::string::npos, message.find(". .")) << message;
        EXPECT_EQ(message, SettingsFile::takeDamageNotice());
        EXPECT_EQ(std::nullopt, SettingsFile::takeDamageNotice()) << "told once";
    }
    // Checked after all rounds, so that a later damage that overwrote an earlier kept file would
    // be noticed.
    for (size_t i = 0; i < damagedTexts.size(); ++i) {
        EXPECT_EQ(damagedTexts[i], readFile(folder.path() / keptNames[i]));
    }
}

TEST_F(GlobalSettingsTests, aChangeOfTheFileOnDiskIsSeenByTheNextRead)
{
    settings.setInt("a", 1);
    EXPECT_EQ(1, settings.getInt("a", 0));
    // Written past the settings object, which must not go on answering with the 1 it has just
    // read. The padding also gives the file another length than before.
    writeFile(settingsFile, "{\"a\": 2, \"padding\": \"x\"}");
    EXPECT_EQ(2, settings.getInt("a", 0));
}

// A settings file kept elsewhere behind a link, as dotfile managers do, stays linked.
TEST_F(GlobalSettingsTests, aLinkedSettingsFileStaysLinkedAndTheFileItNamesIsReplaced)
{
    std::filesystem::create_directory(folder.path() / "dotfiles");
    writeFile(folder.path() / "dotfiles" / "kivo.json", "{\"a\": 1}");
    // The target is relative and so counts from the folder of the link, not from the working
    // directory of the test.
    std::filesystem::create_symlink(std::filesystem::path("dotfiles") / "kivo.json", settingsFile);
    settings.setInt("b", 2);
    EXPECT_TRUE(std::filesystem::is_symlink(settingsFile));
    auto const linked = boost::json::parse(readFile(folder.path() / "dotfiles" / "kivo.json")).as_object();
    // The value that was there before has to survive the write of another one.
    EXPECT_EQ(1, linked.at("a").as_int64());
    EXPECT_EQ(2, linked.at("b").as_int64());
}

TEST_F(GlobalSettingsTests, unwritableStoreLogsOneMessagePerSetterAndChangesNothing)
{
    // A regular file where the settings folder should be: not even root can create the folder.
    writeFile(folder.path() / "blocker", "");
    // Overrides the variable set by the fixture until the end of this test, then puts the
    // fixture's folder back.
    EnvironmentScope blockedDir{"KIVO_SETTINGS_DIR", (folder.path() / "blocker" / "kivo").string()};

    settings.setBool("b", true);
    settings.setInt("i", 1);
    settings.setFloat("f", 1.0f);
    settings.setString("s", "x");
    settings.setStringVector("v", {"x"});

    // One message for each of the five setters, in the order of the calls, so index 1 is the int
    // and index 3 the string.
    ASSERT_EQ(5u, recorder.messages.size());
    for (auto const& message : recorder.messages) {
        EXPECT_EQ(LogPriority::Important, message.priority);
    }
    EXPECT_EQ(0u, recorder.messages[1].message.rfind("Cannot write int value: ", 0)) << recorder.messages[1].message;
    EXPECT_EQ(0u, recorder.messages[3].message.rfind("Cannot write string value: ", 0)) << recorder.messages[3].message;
    // The refused 1 must not linger in memory either: the read gives its default.
    EXPECT_EQ(0, settings.getInt("i", 0));
}

TEST_F(GlobalSettingsTests, switchesAreProcessWideFlags)
{
    settings.setDebugMode(true);
    settings.setInteropEnabled(true);
    // Read through a fresh call of get(), which shows that the flags belong to the process and not
    // to one reference.
    EXPECT_TRUE(GlobalSettings::get().isDebugMode());
    EXPECT_TRUE(GlobalSettings::get().isInteropEnabled());
    // Switching both off again also keeps them from reaching later tests in the same process.
    settings.setDebugMode(false);
    settings.setInteropEnabled(false);
    EXPECT_FALSE(GlobalSettings::get().isDebugMode());
    EXPECT_FALSE(GlobalSettings::get().isInteropEnabled());
}

// Three sources in falling order: KIVO_SETTINGS_DIR is taken as it stands, XDG_CONFIG_HOME gets
// "kivo" appended, and HOME gets ".config/kivo". Each block unsets the sources that would win over
// the one it checks.
TEST(SettingsFileTests, folderFollowsEnvironment)
{
    {
        EnvironmentScope dir("KIVO_SETTINGS_DIR", "/tmp/explicit");
        EnvironmentScope config("XDG_CONFIG_HOME", "/tmp/config");
        EXPECT_EQ(std::filesystem::path("/tmp/explicit"), SettingsFile::getFolder());
        EXPECT_EQ(std::filesystem::path("/tmp/explicit/settings.json"), SettingsFile::getPath());
    }
    {
        EnvironmentScope dir("KIVO_SETTINGS_DIR", std::nullopt);
        EnvironmentScope config("XDG_CONFIG_HOME", "/tmp/config");
        EXPECT_EQ(std::filesystem::path("/tmp/config/kivo"), SettingsFile::getFolder());
    }
    {
        EnvironmentScope dir("KIVO_SETTINGS_DIR", std::nullopt);
        EnvironmentScope config("XDG_CONFIG_HOME", std::nullopt);
        EnvironmentScope home("HOME", "/home/someone");
        EXPECT_EQ(std::filesystem::path("/home/someone/.config/kivo"), SettingsFile::getFolder());
    }
}
