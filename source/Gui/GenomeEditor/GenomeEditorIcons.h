#pragma once

// Glyphs of the icon font (Font Awesome 5 Free Solid) used by the genome editor, as UTF-8 texts.
namespace GenomeEditorIcons
{
    inline constexpr char const* FolderOpen = "\xef\x81\xbc";         // U+F07C
    inline constexpr char const* Save = "\xef\x83\x87";               // U+F0C7
    inline constexpr char const* Clone = "\xef\x89\x8d";              // U+F24D
    inline constexpr char const* Copy = "\xef\x83\x85";               // U+F0C5
    inline constexpr char const* Paste = "\xef\x83\xaa";              // U+F0EA
    inline constexpr char const* WindowClose = "\xef\x90\x90";        // U+F410
    inline constexpr char const* Camera = "\xef\x80\xb0";             // U+F030
    inline constexpr char const* Undo = "\xef\x83\xa2";               // U+F0E2
    inline constexpr char const* Syringe = "\xef\x92\x8e";            // U+F48E
    inline constexpr char const* Seedling = "\xef\x93\x98";           // U+F4D8
    inline constexpr char const* Bolt = "\xef\x83\xa7";               // U+F0E7
    inline constexpr char const* Repeat = "\xef\x81\xb9";             // U+F079
    inline constexpr char const* Warning = "\xef\x81\xb1";            // U+F071
    inline constexpr char const* ArrowRight = "\xef\x81\xa1";         // U+F061
    inline constexpr char const* Check = "\xef\x80\x8c";              // U+F00C
    inline constexpr char const* PlusCircle = "\xef\x81\x95";         // U+F055
    inline constexpr char const* PlusSquare = "\xef\x83\xbe";         // U+F0FE
    inline constexpr char const* MinusCircle = "\xef\x81\x96";        // U+F056
    inline constexpr char const* ChevronCircleUp = "\xef\x84\xb9";    // U+F139
    inline constexpr char const* ChevronCircleDown = "\xef\x84\xba";  // U+F13A
    inline constexpr char const* Magic = "\xef\x83\x90";              // U+F0D0
    inline constexpr char const* Palette = "\xef\x94\xbf";            // U+F53F
}
