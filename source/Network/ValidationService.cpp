/*
 * Checks a text byte by byte against a fixed set of ASCII characters and stops at the first byte
 * outside it.
 */
#include "ValidationService.h"

#include <mutex>
#include <string_view>

namespace
{
    // The server stores and shows texts without escaping; these are the characters it accepts.
    constexpr std::string_view AllowedPunctuation = "!#&'()*+,-./:;<=>?@[]_`{|}~";
    constexpr std::string_view AllowedWhitespace = "\t\n\r ";

    // Explicit ranges keep the result independent of the locale, unlike std::isalnum.
    bool isAsciiLetterOrDigit(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    }
}

ValidationService& ValidationService::get()
{
    static std::mutex creationMutex;
    std::lock_guard lock(creationMutex);
    static ValidationService instance;
    return instance;
}

bool ValidationService::isStringValidForServer(std::string const& text) const
{
    for (auto c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes from 128 up match none of the three sets, so a text with any non-ASCII UTF-8
        // character is refused. An empty text never gets here and is valid.
        if (!isAsciiLetterOrDigit(byte) && AllowedPunctuation.find(c) == std::string_view::npos && AllowedWhitespace.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}
