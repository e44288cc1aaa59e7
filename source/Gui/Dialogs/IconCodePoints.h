#pragma once

// Code points of the built-in Font Awesome icon font that the account, file, settings and MCP windows draw in
// their labels (UTF-8).
namespace Icons
{
    inline constexpr char const* Camera = "\xef\x80\xb0";    // U+F030
    inline constexpr char const* Caret = "\xef\x83\x9a";     // U+F0DA
    inline constexpr char const* Cog = "\xef\x80\x93";       // U+F013
    inline constexpr char const* Copy = "\xef\x83\x85";      // U+F0C5
    inline constexpr char const* Desktop = "\xef\x84\x88";   // U+F108
    inline constexpr char const* Eraser = "\xef\x84\xad";    // U+F12D
    inline constexpr char const* Eye = "\xef\x81\xae";       // U+F06E
    inline constexpr char const* Folder = "\xef\x81\xbc";    // U+F07C
    inline constexpr char const* Globe = "\xef\x82\xac";     // U+F0AC
    inline constexpr char const* Lock = "\xef\x80\xa3";      // U+F023
    inline constexpr char const* Login = "\xef\x8b\xb6";     // U+F2F6
    inline constexpr char const* Picture = "\xef\x80\xbe";   // U+F03E
    inline constexpr char const* Play = "\xef\x81\x8b";      // U+F04B
    inline constexpr char const* Question = "\xef\x81\x99";  // U+F059
    inline constexpr char const* Replace = "\xef\x8d\xa2";   // U+F362
    inline constexpr char const* Save = "\xef\x83\x87";      // U+F0C7
    inline constexpr char const* Stop = "\xef\x81\x8d";      // U+F04D
    inline constexpr char const* Upload = "\xef\x82\x93";    // U+F093
}
