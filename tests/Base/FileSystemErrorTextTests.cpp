#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Base/FileSystemErrorText.h"

// No reason of the system is told in its own text: a reason kivo has no words for is named by its code.
TEST(FileSystemErrorTextTests, noReasonOfTheSystemIsToldInTheSystemsText)
{
    for (int errorNumber = 1; errorNumber < 134; ++errorNumber) {
        std::string const systemText = std::strerror(errorNumber);
        for (auto access : {FileSystemErrorText::FileAccess::Read, FileSystemErrorText::FileAccess::Write}) {
            auto const text = FileSystemErrorText::describe(errorNumber, access);
            EXPECT_EQ(std::string::npos, text.find(systemText)) << errorNumber << ": " << text;
            EXPECT_FALSE(text.empty() || text.ends_with(".")) << errorNumber << ": a clause for after a colon, without a full stop";
        }
    }
}
