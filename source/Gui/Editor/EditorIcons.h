#pragma once

// Glyphs of the built-in icon font (Font Awesome 5 Free Solid) on the buttons of the editing tools, as UTF-8
// texts. Each names what its picture shows.
namespace EditorIcons
{
    inline constexpr char const* VectorSquare = "\xef\x97\x8b";      // U+F5CB select and move
    inline constexpr char const* Wind = "\xef\x9c\xae";              // U+F72E apply forces
    inline constexpr char const* Scissors = "\xef\x83\x84";          // U+F0C4
    inline constexpr char const* Pencil = "\xef\x8c\x83";            // U+F303
    inline constexpr char const* DotInRing = "\xef\x86\x92";         // U+F192 a single object
    inline constexpr char const* Grid = "\xef\x80\x8a";              // U+F00A rectangular network
    inline constexpr char const* Hexagon = "\xef\x9b\x8f";           // U+F6CF hexagonal die outline
    inline constexpr char const* Disc = "\xef\x94\x9f";              // U+F51F
    inline constexpr char const* Line = "\xef\x9c\x95";              // U+F715
    inline constexpr char const* BezierCurve = "\xef\x95\x9b";       // U+F55B
    inline constexpr char const* Polygon = "\xef\x97\xae";           // U+F5EE
    inline constexpr char const* Robot = "\xef\x95\x84";             // U+F544 AI agents (MCP server)
    inline constexpr char const* Picture = "\xef\x80\xbe";           // U+F03E
    inline constexpr char const* Paste = "\xef\x83\xaa";             // U+F0EA
    inline constexpr char const* Ungrouped = "\xef\x89\x88";         // U+F248 selected objects only
    inline constexpr char const* Grouped = "\xef\x89\x87";           // U+F247 entire networks
    inline constexpr char const* Handshake = "\xef\x8a\xb5";         // U+F2B5 glue on contact
    inline constexpr char const* Palette = "\xef\x94\xbf";           // U+F53F
    inline constexpr char const* Magnet = "\xef\x81\xb6";            // U+F076 stickiness
    inline constexpr char const* Anchor = "\xef\x84\xbd";            // U+F13D static
    inline constexpr char const* DoubleArrowRight = "\xef\x84\x81";  // U+F101 uniform velocities
    inline constexpr char const* Wave = "\xef\xa0\xbe";              // U+F83E release stresses
    inline constexpr char const* Link = "\xef\x83\x81";              // U+F0C1 glue
    inline constexpr char const* Clone = "\xef\x89\x8d";             // U+F24D multiply
    inline constexpr char const* Copy = "\xef\x83\x85";              // U+F0C5
    inline constexpr char const* Trash = "\xef\x87\xb8";             // U+F1F8
    inline constexpr char const* Magnifier = "\xef\x80\x82";         // U+F002 inspect
    inline constexpr char const* Sliders = "\xef\x87\x9e";           // U+F1DE transform
    inline constexpr char const* Dice = "\xef\x94\xa2";              // U+F522 random multiplier
}
