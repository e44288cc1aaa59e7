/*
 * Checks a table of strings against the server's validity test, pairing each text with the
 * expected verdict.
 */
#include <gtest/gtest.h>

#include "Network/ValidationService.h"

TEST(ValidationServiceTest, onlyAsciiLettersDigitsCommonWhitespaceAndSafePunctuationAreValid)
{
    struct Case
    {
        std::string text;
        bool valid;
    };
    // The NUL case passes its length 3 explicitly; built from the bare literal, the string would
    // end at "a" and count as valid.
    std::vector<Case> cases = {
        {"", true},
        {"Folder/Sub folder/Name_1.2", true},
        {"line one\r\nline two\tend", true},
        {"!#&'()*+,-./:;<=>?@[]_`{|}~", true},
        {"say \"hi\"", false},
        {"$5", false},
        {"100%", false},
        {"a\\b", false},
        {"x^2", false},
        {"\xc3\xa4", false},
        {"\xf0\x9f\x98\x80", false},
        {"a\vb", false},
        {"a\fb", false},
        {"a\x7f", false},
        {std::string("a\0b", 3), false},
        {"\x1b[31m", false},
    };
    for (auto const& [text, valid] : cases) {
        // EXPECT_EQ lets the remaining cases run after a mismatch.
        EXPECT_EQ(valid, ValidationService::get().isStringValidForServer(text)) << text;
    }
}
