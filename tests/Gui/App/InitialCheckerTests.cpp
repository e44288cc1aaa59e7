/*
 * Runs the start-up check in an empty working folder and reads the message of the exception it
 * throws.
 */
#include <string>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Base/TemporaryFolder.h"
#include "Gui/App/InitialChecker.h"

// The test executable has no "resources" beside it, so only the working folder can supply one.
TEST(InitialCheckerTests, withoutAResourcesFolderNamesBothPlacesItWasLookedFor)
{
    TemporaryFolder folder;
    // Declared after the folder and therefore destroyed before it, so the scope ends while the
    // folder still exists.
    WorkingFolderScope scope(folder.path());
    try {
        InitialChecker::get().check();
        FAIL() << "the check passed without a resources folder";
    } catch (InitialCheckException const& exception) {
        std::string message = exception.what();
        // A find result of 0 means that the message begins with this sentence.
        EXPECT_EQ(0u, message.find("The resource folder has not been found")) << message;
        EXPECT_NE(std::string::npos, message.find((folder.path() / "resources").string() + " in the working folder")) << message;
        EXPECT_NE(std::string::npos, message.find("resources beside the program")) << message;
    }
}
