/*
 * Checks that the text of a failed upload is the first line of the first error alone, and "failed"
 * when there is no error or that line is empty, as in "\nonly details".
 */
#include <gtest/gtest.h>

#include "Apps/Kivo-cli/PeriodicUploader.h"

TEST(PeriodicUploaderTests, failedUploadLineShowsTheFirstLineOfTheFirstError)
{
    struct Case
    {
        std::vector<PersisterErrorInfo> errors;
        std::string expected;
    };
    std::vector<Case> const cases = {
        {{}, "failed"},
        {{{""}, {"second error"}}, "failed"},
        {{{"The server could not be reached."}}, "The server could not be reached."},
        {{{"Storage limit exceeded.\nDetails: 12 MB over"}, {"other"}}, "Storage limit exceeded."},
        {{{"\nonly details"}}, "failed"},
    };
    for (auto const& testCase : cases) {
        EXPECT_EQ(testCase.expected, PeriodicUploader::getFailureText(testCase.errors));
    }
}
